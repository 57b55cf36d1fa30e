/*
 * Turns texts into fixed-width rows of token ids with matching masks. encode() checks the
 * languages, runs each text through preprocess(), looks every scalar up in the indexer table and
 * builds the mask from the capped lengths. preprocess() is a chain of rules whose order matters,
 * since later rules work on what earlier ones produced. processedLength() runs the same chain
 * without the cap, so its count can be compared with the row width.
 */
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3UnicodeProcessor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "aurivox/tts/supertonic3/Supertonic3Constants.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

// Emoji and pictographs, dropped whole.
constexpr std::array<std::pair<char32_t, char32_t>, 8> droppedRanges{{
    {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF},
    {0x1F700, 0x1F7FF},
    {0x1F800, 0x1F9FF},
    {0x1FA00, 0x1FAFF},
    {0x2600, 0x26FF},
    {0x2700, 0x27BF},
    {0x1F1E6, 0x1F1FF},
}};

bool isDropped(char32_t scalar) {
    // 0x2600 is the lowest start in the table, so ordinary letters and punctuation skip the range
    // search. Both ends of each range are included.
    if (scalar < 0x2600) return false;
    return std::any_of(droppedRanges.begin(), droppedRanges.end(),
                       [&](const auto& range) { return scalar >= range.first && scalar <= range.second; });
}

// The single-scalar replacements, applied one rule after the other. No rule's result is a later
// rule's source, so one pass over the text gives the same as the rules run in turn.
char32_t replaced(char32_t scalar) {
    switch (scalar) {
        case 0x2013:  // en dash
        case 0x2011:  // non-breaking hyphen
        case 0x2014:  // em dash
            return U'-';
        case U'_':
        case U'[':
        case U']':
        case U'|':
        case U'/':
        case U'#':
        case 0x2192:  // rightwards arrow
        case 0x2190:  // leftwards arrow
            return U' ';
        case 0x201C:
        case 0x201D:
            return U'"';
        case 0x2018:
        case 0x2019:
        case 0x00B4:  // acute accent
        case 0x0060:  // grave accent
            return U'\'';
        default:
            return scalar;
    }
}

// Applied to the result of replaced(), not to the scalar as it was read.
bool isDeleted(char32_t scalar) {
    return scalar == 0x2665 || scalar == 0x2606 || scalar == 0x2661 || scalar == 0x00A9 || scalar == U'\\';
}

// Every occurrence of `from`, left to right and not overlapping, replaced once.
void replaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to) {
    std::size_t at = text.find(from);
    if (at == std::u32string::npos) return;
    std::u32string out;
    out.reserve(text.size() + 16);
    std::size_t copied = 0;
    // The search goes on in the source after each match, never in the output, so inserted text is
    // not matched again. For "a@b" with " at ", the match at 1 writes "a" and " at ", `copied`
    // becomes 2, and the rest adds "b".
    while (at != std::u32string::npos) {
        out.append(text, copied, at - copied);
        out.append(to);
        copied = at + from.size();
        at = text.find(from, copied);
    }
    out.append(text, copied, std::u32string::npos);
    text = std::move(out);
}

// A doubled mark made single until none is left.
void collapse(std::u32string& text, char32_t mark) {
    // One pass halves a run, so longer runs need several: four marks become two, then one. Each
    // pass that finds a pair shortens the text, so the loop ends.
    const std::u32string pair(2, mark);
    while (text.find(pair) != std::u32string::npos) replaceAll(text, pair, std::u32string_view(&mark, 1));
}

// The characters a text may end with before it needs a full stop.
bool isClosing(char32_t scalar) {
    switch (scalar) {
        case U'.': case U'!': case U'?': case U';': case U':': case U',': case U'\'': case U'"':
        case 0x201C: case 0x201D: case 0x2018: case 0x2019:
        case U')': case U']': case U'}':
        case 0x2026: case 0x3002: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x300B:
        case 0x203A: case 0x00BB:
            return true;
        default:
            return false;
    }
}

// Runs before preprocess() in both public methods, so only known codes are written into the tags.
void requireLanguage(std::string_view language) {
    if (!Supertonic3Constants::isAvailableLanguage(language)) {
        throw Supertonic3Error::unsupportedLanguage(std::string(language));
    }
}

}  // namespace

std::u32string Supertonic3UnicodeProcessor::preprocess(std::string_view text, std::string_view language) {
    // Decomposing first lets the later rules see plain forms: a full-width exclamation mark
    // becomes "!". It also splits accented letters, so "é" becomes "e" plus a combining mark and
    // counts as two scalars from here on.
    const std::u32string decomposed = Text::scalars(Text::nfkd(text));

    std::u32string cleaned;
    cleaned.reserve(decomposed.size());
    for (const char32_t scalar : decomposed) {
        if (isDropped(scalar)) continue;
        const char32_t kept = replaced(scalar);
        if (!isDeleted(kept)) cleaned.push_back(kept);
    }

    // Extra spaces put in by these rules are harmless, because runs are reduced to one space
    // further down. The comma is part of the pattern, so "e.g." without one is left alone.
    replaceAll(cleaned, U"@", U" at ");
    replaceAll(cleaned, U"e.g.,", U"for example, ");
    replaceAll(cleaned, U"i.e.,", U"that is, ");
    // substr(1) is the mark without its leading space, so "Hello !" becomes "Hello!".
    for (const std::u32string_view spaced : {U" ,", U" .", U" !", U" ?", U" ;", U" :", U" '"}) {
        replaceAll(cleaned, spaced, spaced.substr(1));
    }
    // Curly quotes are already straight by now, so a doubled curly quote is reduced as well.
    collapse(cleaned, U'"');
    collapse(cleaned, U'\'');
    collapse(cleaned, U'`');

    // Every run of white space as one space, then none at either end.
    std::u32string spaced;
    spaced.reserve(cleaned.size() + 1);
    // A space is written only when a further character follows the run, which drops trailing white
    // space. The test for an empty result drops leading white space: "  a \n b " becomes "a b".
    bool inRun = false;
    for (const char32_t scalar : cleaned) {
        if (Text::isWhitespace(scalar)) {
            inRun = true;
            continue;
        }
        if (inRun && !spaced.empty()) spaced.push_back(U' ');
        inRun = false;
        spaced.push_back(scalar);
    }
    // "Hello" becomes "Hello.", but a text that cleaning left empty stays empty and yields just
    // the two tags.
    if (!spaced.empty() && !isClosing(spaced.back())) spaced.push_back(U'.');

    const std::u32string code = Text::scalars(language);
    std::u32string tagged;
    // The 5 is the tags' own marks: "<", ">", "</" and ">". For "Hello." in "en" that makes 6 + 2
    // * 2 + 5 = 15.
    tagged.reserve(spaced.size() + 2 * code.size() + 5);
    tagged.append(U"<").append(code).append(U">").append(spaced).append(U"</").append(code).append(U">");
    return tagged;
}

std::size_t Supertonic3UnicodeProcessor::processedLength(std::string_view text, std::string_view language) const {
    requireLanguage(language);
    // The tags are counted too: "Hello" in "en" gives 15, full stop included.
    return preprocess(text, language).size();
}

Supertonic3UnicodeProcessor::Encoded Supertonic3UnicodeProcessor::encode(
    const std::vector<std::string>& texts, const std::vector<std::string>& languages) const {
    if (texts.size() != languages.size()) {
        throw Supertonic3Error::invalidTensorShape("unicode_processor", std::to_string(texts.size()) + " languages",
                                                   std::to_string(languages.size()));
    }
    std::vector<std::u32string> processed;
    processed.reserve(texts.size());
    // All texts are checked and cleaned before any row is built, so an unsupported code at any
    // index leaves nothing half encoded.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        requireLanguage(languages[i]);
        processed.push_back(preprocess(texts[i], languages[i]));
    }

    constexpr auto positions = static_cast<std::size_t>(Supertonic3Constants::textTFixed);
    Encoded encoded;
    std::vector<std::int64_t> lengths;
    encoded.ids.reserve(processed.size());
    for (const std::u32string& scalars : processed) {
        // The cap cuts from the end of the tagged text, so the closing tag is the first thing
        // lost.
        const std::size_t length = std::min(scalars.size(), positions);
        std::vector<std::int64_t> row(positions, 0);
        for (std::size_t i = 0; i < length; ++i) {
            const auto value = static_cast<std::size_t>(scalars[i]);
            // The bound check keeps scalars above the table's end from reading outside it.
            row[i] = value < indexer_.size() ? indexer_[value] : -1;
        }
        encoded.ids.push_back(std::move(row));
        lengths.push_back(static_cast<std::int64_t>(length));
    }
    // These lengths are already capped, so the ones in each mask cover exactly the positions
    // filled from the text.
    encoded.mask = mask(lengths, Supertonic3Constants::textTFixed);
    return encoded;
}

std::vector<std::vector<std::vector<float>>> Supertonic3UnicodeProcessor::mask(const std::vector<std::int64_t>& lengths,
                                                                               int maxLen) {
    // A negative width would wrap to a huge size in the cast, so it becomes 0 and each row is
    // empty.
    const auto width = static_cast<std::size_t>(std::max(maxLen, 0));
    std::vector<std::vector<std::vector<float>>> masks;
    masks.reserve(lengths.size());
    for (const std::int64_t length : lengths) {
        std::vector<float> row(width, 0.0F);
        // Clamped so the fill stays inside the row: with width 128, a length of 200 gives 128 ones
        // and -3 gives none.
        const auto ones =
            static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(width)));
        std::fill_n(row.begin(), ones, 1.0F);
        // The braces build the list of one around the row, giving the shape [item][1][width].
        masks.push_back({std::move(row)});
    }
    return masks;
}

}  // namespace aurivox
