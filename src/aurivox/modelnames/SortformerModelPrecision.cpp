/*
 * Maps the two precision cases to their text and folder; a value other than palettized reads as
 * fp16.
 */
#include "aurivox/modelnames/SortformerModelPrecision.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox::ModelNames::Sortformer {

std::string_view ModelPrecision::rawValue() const { return value_ == palettized ? "palettized" : "fp16"; }

std::optional<ModelPrecision> ModelPrecision::fromRawValue(std::string_view text) {
    return aurivox::detail::caseByRawValue<ModelPrecision>(text);
}

// Carries no trailing slash, so callers add "/" before the model name.
std::string_view ModelPrecision::subdirectory() const { return value_ == palettized ? "v3/palettized" : "v3/fp16"; }

}  // namespace aurivox::ModelNames::Sortformer
