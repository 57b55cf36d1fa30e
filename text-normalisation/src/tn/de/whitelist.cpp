/*
 * Maps German abbreviations to their spoken words through a fixed table, which parse hands to the
 * shared lookup together with the span.
 */
#include "tn/de/whitelist.h"

namespace veve::tn::de::whitelist {
namespace {

// The point is part of the key, so a form written both ways needs two rows. Spoken words are
// lower-case ASCII, with "ae" for an umlaut.
whitelist_table::Table build_whitelist() {
    return {
        {"Dr.", "doktor"},
        {"Dr", "doktor"},
        {"Hr.", "herr"},
        {"Hr", "herr"},
        {"Fr.", "frau"},
        {"Fr", "frau"},
        {"Prof.", "professor"},
        {"Prof", "professor"},
        {"St.", "sankt"},
        {"St", "sankt"},
        {"Jr.", "junior"},
        {"Sr.", "senior"},
        {"z.B.", "zum beispiel"},
        {"d.h.", "das heisst"},
        {"usw.", "und so weiter"},
        {"etc.", "et cetera"},
        {"bzw.", "beziehungsweise"},
        {"evtl.", "eventuell"},
        {"ca.", "circa"},
        {"Nr.", "nummer"},
        {"Str.", "strasse"},
        {"GmbH", "gesellschaft mit beschraenkter haftung"},
        {"AG", "aktiengesellschaft"},
        {"Abt.", "abteilung"},
        {"Tel.", "telefon"},
    };
}

}  // namespace

// Constant initialisation stores just the builder's address, so no start-up order between source
// files matters.
constinit const Lazy<whitelist_table::Table> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) { return whitelist_table::lookup(span, WHITELIST); }

}  // namespace veve::tn::de::whitelist
