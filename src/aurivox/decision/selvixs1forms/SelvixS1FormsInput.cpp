/*
 * Turns a context and its options into the fixed-size token buffers the model takes. The buffers
 * start as zeros, so writing only the given bytes leaves the padding and the mask of absent
 * options in place.
 */
#include "aurivox/decision/selvixs1forms/SelvixS1FormsInput.h"

#include <algorithm>
#include <cstddef>

#include "aurivox/decision/selvixs1forms/SelvixS1FormsError.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsManager.h"

namespace aurivox {
namespace {

constexpr int minimumOptions = 2;

// Writes the tokens of the first `limit` bytes of `text` at `destination`; true when the
// text is longer than that.
bool encodeBytes(const std::string& text, std::size_t limit, std::int32_t* destination) {
    const std::size_t count = std::min(text.size(), limit);
    // Going through unsigned char keeps tokens within 1 to 256: "A" (65) becomes 66 and byte 0xC3
    // becomes 196. Where char is signed, a direct cast would make bytes above 127 negative or
    // collide with the padding value 0.
    for (std::size_t i = 0; i < count; ++i) destination[i] = static_cast<std::int32_t>(static_cast<unsigned char>(text[i])) + 1;
    return text.size() > limit;
}

}  // namespace

SelvixS1FormsInput::SelvixS1FormsInput(const std::string& context, const std::vector<std::string>& options)
    : contextIds(SelvixS1FormsManager::contextByteLimit, 0),
      optionIds(static_cast<std::size_t>(SelvixS1FormsManager::maximumOptions) * SelvixS1FormsManager::optionByteLimit, 0),
      optionMask(SelvixS1FormsManager::maximumOptions, 0) {
    if (context.empty()) throw SelvixS1FormsError::emptyContext();
    const int count = static_cast<int>(options.size());
    // Checked before any option is written, since a row beyond the maximum would lie outside
    // optionIds.
    if (count < minimumOptions || count > SelvixS1FormsManager::maximumOptions)
        throw SelvixS1FormsError::invalidOptionCount(count);
    contextWasTruncated = encodeBytes(context, SelvixS1FormsManager::contextByteLimit, contextIds.data());
    for (int i = 0; i < count; ++i) {
        const std::string& option = options[static_cast<std::size_t>(i)];
        if (option.empty()) throw SelvixS1FormsError::emptyOption(i);
        // Rows are laid end to end: option 2 starts at 2 * 96 = 192, whatever the lengths of the
        // options before it.
        const std::size_t row = static_cast<std::size_t>(i) * SelvixS1FormsManager::optionByteLimit;
        if (encodeBytes(option, SelvixS1FormsManager::optionByteLimit, optionIds.data() + row))
            truncatedOptionIndices.push_back(i);
        optionMask[static_cast<std::size_t>(i)] = 1;
    }
}

}  // namespace aurivox
