/*
 * Lowercases and trims a span, looks it up whole in a fixed title table, and returns the written
 * form or nothing.
 */
#include "itn/fr/whitelist.h"

#include "text.h"

namespace veve::itn::fr::whitelist {
namespace {

// Keys and values are views of string literals, so the map owns no text and its entries stay valid
// for the whole program.
std::unordered_map<std::string_view, std::string_view> build_whitelist() {
    return {
        {"docteur", "D\u02B3"},
        {"docteures", "D\u02B3\u1D49\u02E2"},
        {"monsieur", "M."},
        {"messieurs", "MM."},
        {"madame", "M\u1D50\u1D49"},
        {"mesdames", "M\u1D50\u1D49\u02E2"},
        {"mademoiselle", "M\u02E1\u02E1\u1D49"},
        {"mademoiselles", "M\u02E1\u02E1\u1D49\u02E2"},
    };
}

}  // namespace

constinit const Lazy<std::unordered_map<std::string_view, std::string_view>> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::lowercase(span);
    const auto found = WHITELIST->find(text::trim_view(lowered));
    if (found == WHITELIST->end()) return std::nullopt;
    return std::string(found->second);
}

}  // namespace veve::itn::fr::whitelist
