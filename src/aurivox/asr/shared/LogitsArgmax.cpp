/*
 * Picks the highest-scoring class for each requested frame. Contiguous 32-bit floats are searched
 * in place, and other layouts are first copied into a reusable row of floats.
 */
#include "aurivox/asr/shared/LogitsArgmax.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "aurivox/asr/detail/FrameRows.h"

namespace aurivox {
namespace {

using platform::coreml::MLMultiArrayDataType;

// A plain maximum search: only a strictly larger value moves it, so the first of equal
// values stays and a NaN never replaces anything.
int indexOfLargest(const float* values, std::int64_t count) {
    int best = 0;
    // Starting at minus infinity lets negative logits win; a row of only minus infinity or NaN
    // leaves index 0.
    float largest = -std::numeric_limits<float>::infinity();
    for (std::int64_t i = 0; i < count; ++i) {
        if (values[i] > largest) {
            largest = values[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

std::vector<int> LogitsArgmax::argmaxPerFrame(const platform::coreml::MLMultiArray& logits, int frames) {
    std::vector<int> ids;
    // Comes before the shape check, so a request for no frames succeeds with an array of any
    // shape.
    if (frames <= 0) return ids;
    const auto& shape = logits.shape();
    if (shape.size() != 3 || shape[0] < 1 || shape[1] < frames)
        throw std::out_of_range("logits hold fewer frames than asked for");
    const std::int64_t classes = shape[2];
    ids.reserve(static_cast<std::size_t>(frames));
    // In-place reading needs class values next to each other, hence the stride of 1; the frame
    // stride may be larger than the class count, as each row start is computed from it.
    const bool direct = logits.dataType() == MLMultiArrayDataType::float32 && logits.strides()[2] == 1;
    std::vector<float> row(direct ? 0 : static_cast<std::size_t>(classes));
    for (int t = 0; t < frames; ++t) {
        if (direct) {
            const float* start = static_cast<const float*>(logits.dataPointer()) + t * logits.strides()[1];
            ids.push_back(indexOfLargest(start, classes));
        } else {
            detail::FrameRows::copy(logits, t, classes, row.data());
            ids.push_back(indexOfLargest(row.data(), classes));
        }
    }
    return ids;
}

}  // namespace aurivox
