#include "itn/fr/electronic.h"

#include "itn/fr/cardinal.h"
#include "itn/numbers_with_points.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::itn::fr::electronic {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> WORDS{{
    {"point", "."},  {"tiret", "-"},  {"sous-tiret", "_"}, {"underscore", "_"}, {"zero", "0"}, {"z\u00e9ro", "0"},
    {"un", "1"},     {"une", "1"},    {"deux", "2"},       {"trois", "3"},      {"quatre", "4"}, {"cinq", "5"},
    {"six", "6"},    {"sept", "7"},   {"huit", "8"},       {"neuf", "9"},
}};

// The words of one side, each with its written form and whether the map knew it.
struct Piece {
    std::string written;
    bool known;
};

std::vector<Piece> convert(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    std::vector<Piece> pieces;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "tiret" && i + 2 < words.size() && words[i + 1] == "du" && words[i + 2] == "bas") {
            pieces.push_back({"_", true});
            i += 2;
            continue;
        }
        const auto row = std::find_if(WORDS.begin(), WORDS.end(), [&](const auto& r) { return r.first == words[i]; });
        if (row != WORDS.end()) {
            pieces.push_back({std::string(row->second), true});
        } else {
            pieces.push_back({words[i], false});
        }
    }
    return pieces;
}

std::string joined(const std::vector<Piece>& pieces) {
    std::string out;
    for (const Piece& piece : pieces) out += piece.written;
    return out;
}

// Two words outside the map side by side are a sentence around the address, not part of it
// ("écris à jean point dupont" is no local part).
bool reads_as_words(const std::vector<Piece>& pieces) {
    for (size_t i = 1; i < pieces.size(); ++i)
        if (!pieces[i - 1].known && !pieces[i].known) return true;
    return false;
}

// The value of one part of a number with points: "zéro" is zero.
std::optional<int128> part_value(std::string_view words) {
    if (words == "z\u00e9ro" || words == "zero") return 0;
    return cardinal::words_to_number(words);
}

}  // namespace

std::string convert_email_part(std::string_view text) { return joined(convert(text)); }

std::optional<std::string> parse(std::string_view span) {
    // The words an address needs, looked for before the span is lower-cased: most spans hold none.
    if (!text::lowercase_may_hold(span, {" arobase ", " at "})) return std::nullopt;
    const std::string t = text::lowercase(text::trim(span));
    size_t at = t.find(" arobase ");
    size_t width = 9;
    if (at == std::string::npos) {
        at = t.find(" at ");
        width = 4;
    }
    if (at == std::string::npos) return std::nullopt;
    const std::vector<Piece> local = convert(text::trim(std::string_view(t).substr(0, at)));
    const std::vector<Piece> domain = convert(text::trim(std::string_view(t).substr(at + width)));
    // The domain names its top level after a dot; a side reading as plain words is no address.
    const bool dotted = std::any_of(domain.begin(), domain.end(), [](const Piece& p) { return p.known && p.written == "."; });
    if (!dotted || reads_as_words(local) || reads_as_words(domain)) return std::nullopt;
    const std::string left = joined(local);
    const std::string right = joined(domain);
    if (left.empty() || right.empty()) return std::nullopt;
    return text::concat({left, "@", right});
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    // A span without the words of either reading is told at once.
    if (!text::lowercase_may_hold(span, {"point", " arobase ", " at "})) return std::nullopt;
    if (!text::lowercase_may_hold(span, {"point"})) return parse(span);
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim_view(span)));
    if (auto numbers = numbers_with_points::read(words, "point", part_value)) return numbers;
    return parse(span);
}

}  // namespace veve::itn::fr::electronic
