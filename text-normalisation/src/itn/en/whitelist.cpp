/*
 * Swaps fixed spoken phrases for their written forms, using one table that is shared by both entry
 * points. parse looks for each phrase as whole words inside the span and carries its rewrites
 * forward from row to row, while parse_whole_phrase compares the trimmed span with each phrase as
 * a whole. Both pass a match through the same capital rule unless the row is for whole spans only.
 */
#include "itn/en/whitelist.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

namespace veve::itn::en::whitelist {
namespace {

using platform::foundation::Text;

// The spoken forms must be lower-case ASCII, since they are compared with lowered text, and their
// words are parted by single spaces, so a doubled space in the input does not match.
std::vector<Replacement> build_replacements() {
    return {
        {"l g a eleven fifty", "LGA 1150", false}, {"p c i e x eight", "PCIe x8", true},
        {"s and p five hundred", "S&P 500", false}, {"seven eleven", "7-eleven", false},
        {"cat five e", "CAT5e", true},              {"c u d n n", "cuDNN", true},
        {"r t x", "RTX", true},                     {"for example", "e.g.", false},
        {"doctor", "dr.", false},                   {"misses", "mrs.", false},
        {"mister", "mr.", false},                   {"saint", "st.", false},
    };
}

// The scalar that ends just before `at`, or nothing at the start.
std::optional<char32_t> scalar_before(std::string_view text, size_t at) {
    if (at == 0) return std::nullopt;
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) to the lead byte, so a letter
    // such as "é" is decoded from both of its bytes and not from the last one.
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::u32string scalars = Text::scalars(text.substr(start, at - start));
    if (scalars.empty()) return std::nullopt;
    return scalars.front();
}

// The scalar that starts at `at`, or nothing at the end.
std::optional<char32_t> scalar_at(std::string_view text, size_t at) {
    if (at >= text.size()) return std::nullopt;
    // Four bytes hold the longest UTF-8 scalar. Only the first scalar is used, so it does not
    // matter if the slice cuts a later one short.
    const std::u32string scalars = Text::scalars(text.substr(at, 4));
    if (scalars.empty()) return std::nullopt;
    return scalars.front();
}

// No scalar, as at either end of the text, counts as a word boundary.
bool is_word_character(std::optional<char32_t> scalar) { return scalar && Text::isAlphanumeric(*scalar); }

// The first occurrence of the lower-case ASCII phrase in the text, ignoring ASCII case, that
// stands as whole words: no letter or digit right before or after it.
std::optional<size_t> find_phrase(std::string_view text, std::string_view phrase) {
    if (phrase.empty() || text.size() < phrase.size()) return std::nullopt;
    for (size_t at = 0; at + phrase.size() <= text.size(); ++at) {
        if (!text::equals_ignoring_ascii_case(text.substr(at, phrase.size()), phrase)) continue;
        // A hit inside a longer word is skipped and the search goes on: "saint" is passed over in
        // "saints" but still found later in the same text.
        if (is_word_character(scalar_before(text, at)) || is_word_character(scalar_at(text, at + phrase.size())))
            continue;
        return at;
    }
    return std::nullopt;
}

// The written form, with its first character upper-cased when the spoken form began with an
// upper-case letter.
std::string replacement(std::string_view written, std::string_view spokenAsWritten) {
    const std::vector<std::string> first = Text::characters(spokenAsWritten.substr(0, 4));
    const std::u32string scalars = Text::scalars(spokenAsWritten.substr(0, 4));
    if (first.empty() || scalars.empty() || !Text::isLetter(scalars.front()) || !Text::isUppercase(first.front()))
        return std::string(written);
    const std::vector<std::string> characters = Text::characters(written);
    if (characters.empty()) return std::string(written);
    // Only the first character changes, so "Mister" gives "Mr."; a form that starts with a digit,
    // such as "7-eleven", stays as it is.
    return Text::uppercased(characters.front()) + std::string(written.substr(characters.front().size()));
}

}  // namespace

constinit const Lazy<std::vector<Replacement>> REPLACEMENTS{&build_replacements};

std::optional<std::string> parse(std::string_view span) {
    const std::string lower = text::lowercase(span);
    const std::string trimmedLower = text::trim(lower);
    std::string working(span);
    bool applied = false;
    for (const Replacement& pair : *REPLACEMENTS) {
        if (pair.whole_span_only) {
            // A whole-span row returns its written form at once, without the capital rule.
            if (trimmedLower == pair.spoken) return std::string(pair.written);
            continue;
        }
        if (!find_phrase(lower, pair.spoken)) continue;
        applied = true;
        // The phrase is looked up again in working because earlier rewrites may have changed the
        // length of the text, so an offset found in lower need not fit.
        const std::optional<size_t> at = find_phrase(working, pair.spoken);
        if (!at) continue;
        working = working.substr(0, *at) + replacement(pair.written, std::string_view(working).substr(*at)) +
                  working.substr(*at + pair.spoken.size());
    }
    if (!applied) return std::nullopt;
    return working;
}

std::optional<std::string> parse_whole_phrase(std::string_view span) {
    const std::string trimmed = text::trim(span);
    const std::string lower = text::lowercase(trimmed);
    for (const Replacement& pair : *REPLACEMENTS) {
        if (lower != pair.spoken) continue;
        if (pair.whole_span_only) return std::string(pair.written);
        return replacement(pair.written, trimmed);
    }
    return std::nullopt;
}

}  // namespace veve::itn::en::whitelist
