#include "aurivox/asr/parakeet/slidingwindow/ctc/detail/LogProbFrames.h"

namespace aurivox::detail {

LogProbFrames::LogProbFrames(const platform::coreml::MLMultiArray& array) : array_(array) {
    const auto& shape = array.shape();
    if (shape.size() < 3 || shape[1] <= 0 || shape[2] <= 0) return;
    frames_ = shape[1];
    tokens_ = shape[2];
    // The rows read are the first T × V elements in row-major order; an array holding fewer
    // (its first extent 0) gives fewer whole frames.
    if (frames_ * tokens_ > array.count()) frames_ = array.count() / tokens_;
    if (array.dataType() == platform::coreml::MLMultiArrayDataType::float32 && array.isPacked())
        packed_ = static_cast<const float*>(array.dataPointer());
}

}  // namespace aurivox::detail
