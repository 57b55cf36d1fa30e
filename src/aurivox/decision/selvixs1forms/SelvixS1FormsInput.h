#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aurivox {

// The option chooser's model input: every UTF-8 byte b of a text becomes the token b + 1
// (0 pads). Cuts fall on byte boundaries and may split a character.
struct SelvixS1FormsInput {
    std::vector<std::int32_t> contextIds;  // 224: the first 224 bytes of the context, then zeros
    std::vector<std::int32_t> optionIds;   // 32 rows of 96: option i's first 96 bytes in row i
    std::vector<std::int32_t> optionMask;  // 32: 1 at each given option
    bool contextWasTruncated = false;      // the context had more than 224 bytes
    std::vector<int> truncatedOptionIndices;  // ascending: options of more than 96 bytes

    // Throws SelvixS1FormsError: emptyContext for an empty context (before anything else),
    // invalidOptionCount outside 2 ... 32 options, emptyOption(i) for the first empty option.
    SelvixS1FormsInput(const std::string& context, const std::vector<std::string>& options);
};

}  // namespace aurivox
