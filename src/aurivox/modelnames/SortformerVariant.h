#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "aurivox/modelnames/SortformerModelPrecision.h"

namespace aurivox {
struct SortformerConfig;
}

namespace aurivox::ModelNames::Sortformer {

// The streaming Sortformer models: fast, balanced and high-context windows in two model
// versions each, and the efficient window of version 2.1.
class Variant {
public:
    enum Case : std::uint8_t {
        fastV2,
        fastV2_1,
        balancedV2,
        balancedV2_1,
        highContextV2,
        highContextV2_1,
        efficientV2_1,
    };

    constexpr Variant(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    static constexpr std::array<Case, 7> allCases{fastV2,        fastV2_1,        balancedV2,   balancedV2_1,
                                                  highContextV2, highContextV2_1, efficientV2_1};

    // The model's stem: "Sortformer_v2", "SortformerNvidiaLow_v2.1", ...
    std::string_view name() const;
    // "<precision subdirectory>/<name>.mlmodelc"; without a precision, the fp16 one.
    std::string fileName() const;
    std::string fileName(ModelPrecision precision) const;

    // The complete settings the variant's model was exported for, at fp16.
    SortformerConfig defaultConfiguration() const;
    // Whether a configuration fits the variant's model: the same window in encoder input
    // frames ((chunkLen + chunkLeftContext + chunkRightContext) x subsamplingFactor), the
    // same fifoLen, and a speaker cache of 188. Arithmetic that overflows 64 bits never fits.
    bool isCompatible(const SortformerConfig& config) const;

private:
    Case value_;
};

}  // namespace aurivox::ModelNames::Sortformer

template <>
struct std::hash<aurivox::ModelNames::Sortformer::Variant> {
    std::size_t operator()(aurivox::ModelNames::Sortformer::Variant v) const noexcept {
        return std::hash<int>{}(static_cast<int>(v));
    }
};
