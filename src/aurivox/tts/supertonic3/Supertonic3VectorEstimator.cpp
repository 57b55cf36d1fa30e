/*
 * Builds the downloader's variant text from kind and quantization.
 */
#include "aurivox/tts/supertonic3/Supertonic3VectorEstimator.h"

namespace aurivox {

std::optional<std::string> Supertonic3VectorEstimator::downloadVariant() const {
    switch (kind_) {
        // The dereference relies on the factory functions, which set a quantization for this kind
        // and aneBucketed.
        case Kind::dynamic: return "dyn-" + std::string(quantization_->rawValue());
        case Kind::aneBucketed: return "ane-" + std::string(quantization_->rawValue());
        case Kind::fp16Dynamic: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace aurivox
