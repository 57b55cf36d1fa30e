#pragma once

namespace aurivox {

// How frame values are averaged into a segment's activity: as they are (sigmoids) or as
// log-odds (logits).
enum class DiarizerActivityType {
    sigmoids,
    logits,
};

// The function applied to every frame value added to a segment's activity. For logits the
// value is first clamped to [0.000001, 0.999999] so that 0 and 1 give finite log-odds.
using DiarizerActivityEvaluation = float (*)(float);
DiarizerActivityEvaluation evaluationFunction(DiarizerActivityType type);

}  // namespace aurivox
