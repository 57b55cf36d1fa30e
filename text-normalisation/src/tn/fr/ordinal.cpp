#include "tn/fr/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/mod.h"

#include <array>
#include <cstdint>

namespace veve::tn::fr::ordinal {
namespace {

// The ordinal is made on the singular of the last word: "deux centieme", "quatre-vingtieme",
// "deux millionieme". "trois" is the only number word that ends in an "s" of its own.
std::string ieme_form(int64_t value) {
    std::string words = number_to_words(value);
    if (words.ends_with('s') && !words.ends_with("trois")) words.pop_back();
    if (words.ends_with("cinq")) return words.replace(words.size() - 4, 4, "cinquieme");
    if (words.ends_with("neuf")) return words.replace(words.size() - 4, 4, "neuvieme");
    if (words.ends_with('e')) words.pop_back();
    words += "ieme";
    return words;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const Ending* ending = nullptr;
    for (const Ending& candidate : ENDINGS) {
        if (text.ends_with(candidate.text)) {
            ending = &candidate;
            break;
        }
    }
    if (!ending) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(text.substr(0, text.size() - ending->text.size()));
    if (!value || *value == 0) return std::nullopt;
    if (*value == 1) return ending->feminine ? "premiere" : "premier";
    if (*value == 2 && ending->text == "nd") return "second";
    if (*value == 2 && ending->text == "nde") return "seconde";
    return ieme_form(*value);
}

}  // namespace veve::tn::fr::ordinal
