/*
 * Chooses how frame values are evaluated: unchanged, or as log-odds after a clamp.
 */
#include "aurivox/diarizer/timeline/DiarizerActivityType.h"

#include <cmath>

namespace aurivox {

namespace {

float identity(float value) { return value; }

float logOdds(float value) {
    constexpr float lowest = 0.000001f;
    constexpr float highest = 0.999999f;
    // Unclamped, 0 would give minus infinity and 1 a division by zero; 0.5 gives log(1) = 0.
    if (value <= lowest) value = lowest;
    if (value > highest) value = highest;
    return std::log(value / (1.0f - value));
}

}  // namespace

DiarizerActivityEvaluation evaluationFunction(DiarizerActivityType type) {
    return type == DiarizerActivityType::logits ? &logOdds : &identity;
}

}  // namespace aurivox
