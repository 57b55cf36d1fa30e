#include "aurivox/asr/paraformer/ParaformerPrecision.h"

namespace aurivox {

std::string_view ParaformerPrecision::rawValue() const { return value_ == int8 ? "int8" : "fp16"; }

std::optional<ParaformerPrecision> ParaformerPrecision::fromRawValue(std::string_view text) {
    for (const Case value : allCases) {
        if (ParaformerPrecision(value).rawValue() == text) return ParaformerPrecision(value);
    }
    return std::nullopt;
}

}  // namespace aurivox
