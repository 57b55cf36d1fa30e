#include "aurivox/modelnames/SortformerModelPrecision.h"

namespace aurivox::ModelNames::Sortformer {

std::string_view ModelPrecision::rawValue() const { return value_ == palettized ? "palettized" : "fp16"; }

std::optional<ModelPrecision> ModelPrecision::fromRawValue(std::string_view text) {
    for (const Case value : allCases) {
        if (ModelPrecision(value).rawValue() == text) return ModelPrecision(value);
    }
    return std::nullopt;
}

std::string_view ModelPrecision::subdirectory() const { return value_ == palettized ? "v3/palettized" : "v3/fp16"; }

}  // namespace aurivox::ModelNames::Sortformer
