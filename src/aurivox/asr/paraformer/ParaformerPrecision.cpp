/*
 * Maps the precision to its raw text and back; the text goes into the load log, so both directions
 * must agree.
 */
#include "aurivox/asr/paraformer/ParaformerPrecision.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view ParaformerPrecision::rawValue() const { return value_ == int8 ? "int8" : "fp16"; }

std::optional<ParaformerPrecision> ParaformerPrecision::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<ParaformerPrecision>(text);
}

}  // namespace aurivox
