#pragma once

#include <optional>
#include <string>

#include "aurivox/tts/supertonic3/Supertonic3Quantization.h"

namespace aurivox {

// Which vector-estimator model the Supertonic-3 engine loads:
// - dynamic(q): one quantized model for any latent length, on CPU and GPU;
// - aneBucketed(q): three fixed-length quantized models (128, 256 and 512 latent steps), the
//   smallest that fits chosen per chunk, on CPU and Neural Engine;
// - fp16Dynamic: the repository's half-precision model for any length, on the engine's units.
// (CPU only, in the first two, when the engine runs CPU only.) Equal when case and quantization
// agree. Pure; any thread.
class Supertonic3VectorEstimator {
public:
    enum class Kind {
        dynamic,
        aneBucketed,
        fp16Dynamic,
    };

    static Supertonic3VectorEstimator dynamic(Supertonic3Quantization quantization) {
        return {Kind::dynamic, quantization};
    }
    static Supertonic3VectorEstimator aneBucketed(Supertonic3Quantization quantization) {
        return {Kind::aneBucketed, quantization};
    }
    static Supertonic3VectorEstimator fp16Dynamic() { return {Kind::fp16Dynamic, std::nullopt}; }
    // aneBucketed(int4).
    static Supertonic3VectorEstimator defaultOption() { return aneBucketed(Supertonic3Quantization::int4); }

    Kind kind() const { return kind_; }
    // The payload of dynamic and aneBucketed; none for fp16Dynamic.
    std::optional<Supertonic3Quantization> quantization() const { return quantization_; }

    // The variant text handed to the downloader: "dyn-<q>", "ane-<q>", none for fp16Dynamic.
    std::optional<std::string> downloadVariant() const;

    bool operator==(const Supertonic3VectorEstimator& other) const {
        return kind_ == other.kind_ && quantization_ == other.quantization_;
    }

private:
    Supertonic3VectorEstimator(Kind kind, std::optional<Supertonic3Quantization> quantization)
        : kind_(kind), quantization_(quantization) {}

    Kind kind_;
    std::optional<Supertonic3Quantization> quantization_;
};

}  // namespace aurivox
