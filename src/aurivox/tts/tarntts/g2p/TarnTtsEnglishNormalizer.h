#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace aurivox {

// Raw English text into plain words for the TarnTTS grapheme-to-phoneme converter: typographic
// and East Asian punctuation folded into ASCII, twenty honorific and business abbreviations
// expanded, and numbers, currency amounts, fractions, decimals, percentages and ordinals spelled
// out. The result is still text (letters, spaces, punctuation), not phonemes; runs of spaces are
// left for the phonemiser to collapse. English only, and independent of the package's
// text-normalisation library.
//
// Stateless: every function is pure and may be called from any thread. The tables and compiled
// expressions are built once per process, on first use.
class TarnTtsEnglishNormalizer {
public:
    TarnTtsEnglishNormalizer() = delete;

    // mapPunctuations, expandAbbreviations, then normalizeNumbers: what the converter does to a
    // text before phonemising it.
    static std::string normalize(std::string_view text);

    // Fifteen literal replacements in a fixed order: full-width and ideographic marks to their
    // ASCII forms, curly quotes to straight ones, "⋯", three middle dots (U+00B7 or U+30FB) and
    // "..." to "…".
    static std::string mapPunctuations(std::string_view text);

    // "mrs", "mr", "dr", "st", … "btw" as whole words, in any letter case, to their lower-case
    // expansions; a period after the abbreviation stays ("Dr. Lane" reads "doctor. Lane").
    static std::string expandAbbreviations(std::string_view text);

    // Eight passes in order: digit-group commas dropped, pounds, dollars (with cents), fractions,
    // decimals, percentages, ordinals, then every remaining digit run spelled (numbers from 1001
    // to 2999 read as years). A run too long for a signed 64-bit integer reads as zero.
    static std::string normalizeNumbers(std::string_view text);

    // English cardinal words without "and": 42 "forty-two", 305 "three hundred five",
    // 1234567 "one million, two hundred thirty-four thousand, five hundred sixty-seven";
    // negative values begin with "minus ".
    static std::string cardinalWords(std::int64_t n);

    // The ordinal reading of a token such as "21st": its leading digits as ordinal words; the
    // letters after them are not looked at ("1th" reads "first"). A token whose leading digits do
    // not make an integer comes back unchanged.
    static std::string ordinalWords(std::string_view token);

    // Cardinal words into ordinal words by their last word ("twenty-one" to "twenty-first",
    // "one hundred" to "one hundredth", "twenty" to "twentieth").
    static std::string ordinalize(std::string_view words);
};

}  // namespace aurivox
