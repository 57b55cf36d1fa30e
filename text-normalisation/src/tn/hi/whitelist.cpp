/*
 * Reads fixed Hindi abbreviations: build() supplies the pairs, and parse passes the span and the
 * lazy table to the shared lookup.
 */
#include "tn/hi/whitelist.h"

namespace veve::tn::hi::whitelist {
namespace {

// Spellings with and without the full stop need a row each: "Dr" has its own, while "Prof" has
// none.
whitelist_table::Table build() {
    return {
        {"Dr.", "daaktor"},     {"Dr", "daaktor"},   {"Mr.", "shri"},       {"Mr", "shri"},
        {"Mrs.", "shreemati"},  {"Mrs", "shreemati"}, {"Ms.", "sushri"},     {"Ms", "sushri"},
        {"Shri", "shri"},       {"Smt.", "shreemati"}, {"Prof.", "pradhyaapak"}, {"St.", "sant"},
        {"Jr.", "kanishth"},    {"Sr.", "varishth"}, {"etc.", "ityaadi"},   {"vs.", "banam"},
        {"vs", "banam"},        {"No.", "sankhya"},  {"Km", "kilometre"},   {"Rs.", "rupaye"},
        {"Rs", "rupaye"},
    };
}

}  // namespace

constinit const Lazy<whitelist_table::Table> WHITELIST{&build};

std::optional<std::string> parse(std::string_view span) { return whitelist_table::lookup(span, WHITELIST); }

}  // namespace veve::tn::hi::whitelist
