#pragma once

#include <cstdint>
#include <string_view>

#include "platform/coreml/MLMultiArray.h"

namespace aurivox::detail {

// Rows of a [1, frames, width] model array read as 32-bit floats, whatever the element type
// and strides: 32-bit floats as stored, 16-bit floats widened, other types through the
// array's element access. Only batch 0 is read. Nothing here takes a lock.
struct FrameRows {
    FrameRows() = delete;

    // Throws ASRError::processingFailed "<what> has shape [..], which cannot hold <rows> rows
    // of <width> values" unless the array has three dimensions, a batch, at least `rows`
    // frames and at least `width` values per frame (exactly `width` when `exactWidth`).
    static void require(const platform::coreml::MLMultiArray& array, std::string_view what, std::int64_t rows,
                        std::int64_t width, bool exactWidth = false);

    // destination[0 ..< width] = array[0, row, 0 ..< width]. The caller has checked the shape.
    static void copy(const platform::coreml::MLMultiArray& array, std::int64_t row, std::int64_t width,
                     float* destination);
};

}  // namespace aurivox::detail
