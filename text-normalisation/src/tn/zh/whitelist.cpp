/*
 * Looks up a trimmed span in a fixed table of abbreviations and returns a copy of its spoken form,
 * or nullopt.
 */
#include "tn/zh/whitelist.h"

#include "text.h"

namespace veve::tn::zh::whitelist {
namespace {

// Keys and values view string literals, which outlive the table. Matching is whole, so "Dr." and
// "Dr" each need a row.
Table build_whitelist() {
    return {
        {"Dr.", "boshi"},     {"Dr", "boshi"},    {"Mr.", "xiansheng"}, {"Mr", "xiansheng"},
        {"Mrs.", "taitai"},   {"Mrs", "taitai"},  {"Ms.", "nvshi"},     {"Ms", "nvshi"},
        {"Prof.", "jiaoshou"}, {"St.", "sheng"},  {"Jr.", "xiao"},      {"Sr.", "lao"},
        {"etc.", "deng deng"}, {"vs.", "dui"},    {"vs", "dui"},        {"No.", "hao"},
        {"Inc.", "gongsi"},   {"Ltd.", "youxian gongsi"}, {"Co.", "gongsi"},
    };
}

}  // namespace

constinit const Lazy<Table> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) {
    const auto found = WHITELIST->find(text::trim_view(span));
    if (found == WHITELIST->end()) return std::nullopt;
    return std::string(found->second);
}

}  // namespace veve::tn::zh::whitelist
