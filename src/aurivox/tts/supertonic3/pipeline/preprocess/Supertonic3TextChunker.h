#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// Cuts a text into chunks short enough for one pass of the Supertonic-3 models, preferring the
// largest natural unit that fits: paragraphs, then sentences packed together, then the parts
// between commas packed together, then words packed together. Lengths are characters (extended
// grapheme clusters). A single word longer than the limit is a chunk of its own, never cut; a
// paragraph break always ends a chunk. Stateless; any thread.
class Supertonic3TextChunker {
public:
    // The chunks in reading order; none for a text of white space and line breaks only.
    static std::vector<std::string> chunk(std::string_view text, int maxLen);

    // The chunks of chunk(text, maxLen), each whose `measure` exceeds `limit` cut again with
    // smaller limits, the largest limit under which every piece fits, so no text is left out.
    // A piece that cannot be cut further (a single word) and still exceeds it throws
    // Supertonic3Error::textTooLong with its measure and the limit.
    using Measure = std::function<std::size_t(const std::string& chunk)>;
    static std::vector<std::string> chunk(std::string_view text, int maxLen, const Measure& measure,
                                          std::size_t limit);

private:
    static std::vector<std::string> splitParagraphs(std::string_view text);
    static std::vector<std::string> splitSentences(std::string_view text);
    static void packSentences(std::string_view text, int maxLen, std::vector<std::string>& chunks);
    static void packCommas(std::string_view text, int maxLen, std::vector<std::string>& chunks);
    static void packWords(std::string_view text, int maxLen, std::vector<std::string>& chunks);
    // One chunk whose measure exceeds the limit, cut into pieces that fit.
    static std::vector<std::string> recut(const std::string& chunk, const Measure& measure, std::size_t limit);
};

}  // namespace aurivox
