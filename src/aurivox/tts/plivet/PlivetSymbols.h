#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace aurivox {

// The Plivet symbol table, by code point: the pad "_" (id 0), then the code points of the
// StyleTTS 2 cleaner's punctuation, letters and IPA letters; 178 entries. A code point listed
// twice keeps its last position, so the apostrophe is 176 and id 174 is never produced; U+0329
// is 175. Built once, on first use from any thread.
class PlivetSymbols {
public:
    static const std::vector<char32_t>& symbols();

    // The ids of the text's code points in order; code points outside the table are skipped.
    static std::vector<std::int32_t> sequence(std::string_view text);

    // [0, a, 0, b, 0, ..., z, 0]: 2n + 1 ids; [0] for none.
    static std::vector<std::int32_t> intersperse(const std::vector<std::int32_t>& ids);
};

}  // namespace aurivox
