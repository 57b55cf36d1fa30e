#include "tn/fr/whitelist.h"

namespace veve::tn::fr::whitelist {
namespace {

// "M" alone is a letter and "no" and "No" are words: each is read only where the abbreviation
// reading (tn/abbreviation_reading.h) finds its place ("M. Dupont", "no 5").
whitelist_table::Table build_whitelist() {
    return {
        {"M.", "monsieur"},
        {"Mme", "madame"},
        {"Mme.", "madame"},
        {"Mlle", "mademoiselle"},
        {"Mlle.", "mademoiselle"},
        {"Dr", "docteur"},
        {"Dr.", "docteur"},
        {"Prof.", "professeur"},
        {"St", "saint"},
        {"St.", "saint"},
        {"Jr.", "junior"},
        {"Sr.", "senior"},
        {"c.-\u00E0-d.", "c'est-a-dire"},
        {"c-\u00E0-d", "c'est-a-dire"},
        {"etc.", "et cetera"},
        {"p.ex.", "par exemple"},
        {"Av.", "avenue"},
        {"Bd.", "boulevard"},
        {"Cie", "compagnie"},
        {"Ste", "societe"},
    };
}

}  // namespace

constinit const Lazy<whitelist_table::Table> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) { return whitelist_table::lookup(span, WHITELIST); }

}  // namespace veve::tn::fr::whitelist
