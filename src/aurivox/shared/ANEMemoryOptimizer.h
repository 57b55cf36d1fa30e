#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The diarizers' allocator for model inputs and outputs: aligned arrays (see ANEMemoryUtils)
// whose failures are reported as DiarizerError, a pool of named arrays reused across chunks,
// a padded float copy and zero-copy views.
//
// Threads: the pool is guarded by one lock held for the whole of each pool operation, the
// allocation included. The lock does not cover the arrays' contents: callers sharing a key
// share one array and must not write it at the same time.
class ANEMemoryOptimizer {
public:
    using MLMultiArray = platform::coreml::MLMultiArray;
    using MLMultiArrayDataType = platform::coreml::MLMultiArrayDataType;

    static constexpr std::size_t aneAlignment = 64;
    static constexpr std::int64_t aneTileSize = 16;

    ANEMemoryOptimizer() = default;
    ANEMemoryOptimizer(const ANEMemoryOptimizer&) = delete;
    ANEMemoryOptimizer& operator=(const ANEMemoryOptimizer&) = delete;

    // A zero-filled aligned array. Any failure throws DiarizerError(memoryAllocationFailed).
    std::shared_ptr<MLMultiArray> createAlignedArray(const std::vector<std::int64_t>& shape,
                                                     MLMultiArrayDataType dataType);

    // The pooled array under the key when it has this shape and type (its contents as its last
    // user left them); otherwise a new zero-filled one, which replaces the pooled one.
    // Throws DiarizerError(memoryAllocationFailed), leaving the pool as it was.
    std::shared_ptr<MLMultiArray> getPooledBuffer(const std::string& key, const std::vector<std::int64_t>& shape,
                                                  MLMultiArrayDataType dataType);

    // Puts a new zero-filled array under the key, replacing what was there.
    // Throws DiarizerError(memoryAllocationFailed), leaving the pool as it was.
    void initializePooledBuffer(const std::string& key, const std::vector<std::int64_t>& shape,
                                MLMultiArrayDataType dataType);

    // Empties the pool; arrays live on while callers hold them.
    void clearBufferPool();

    // Copies min(count − offset, source size) floats into the destination's logical elements
    // from offset on and, with pad, sets the logical elements after them to 0; without pad they
    // keep their values. A destination that is not float32, or an offset outside 0 ... count,
    // is left untouched. A contiguous float source is copied in one block (per row on a padded
    // destination); any other range of numbers value by value.
    void optimizedCopy(std::span<const float> from, MLMultiArray& to, std::int64_t offset, bool pad);

    template <std::ranges::input_range Source>
        requires std::is_convertible_v<std::ranges::range_reference_t<Source>, float>
    void optimizedCopy(Source&& from, MLMultiArray& to, std::int64_t offset, bool pad) {
        using Value = std::ranges::range_value_t<Source>;
        if constexpr (std::ranges::contiguous_range<Source> && std::is_same_v<std::remove_cv_t<Value>, float>) {
            optimizedCopy(std::span<const float>(std::ranges::data(from), std::ranges::size(from)), to, offset, pad);
        } else {
            // Only the values that fit are read.
            std::vector<float> values;
            const std::int64_t room = std::max<std::int64_t>(0, to.count() - offset);
            for (auto&& value : from) {
                if (static_cast<std::int64_t>(values.size()) >= room) break;
                values.push_back(static_cast<float>(value));
            }
            optimizedCopy(std::span<const float>(values), to, offset, pad);
        }
    }

    // A view of the given shape with its optimal strides over the source's storage from offset
    // elements on: the source's memory is read as if it had the view shape's layout. The view
    // keeps the source alive. Throws DiarizerError(invalidArrayBounds) when the view would
    // reach past the source's span or the offset is negative.
    std::shared_ptr<MLMultiArray> createZeroCopyView(const std::shared_ptr<MLMultiArray>& source,
                                                     const std::vector<std::int64_t>& shape, std::int64_t offset);

private:
    std::map<std::string, std::shared_ptr<MLMultiArray>> bufferPool_;
    std::mutex bufferLock_;
};

}  // namespace aurivox
