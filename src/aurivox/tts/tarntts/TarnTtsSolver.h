#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace aurivox {

// The pure pieces of the flow-matching loop: the duration rule, the time schedule, the
// frame-to-token map and the update rule. Stateless; any thread.
class TarnTtsSolver {
public:
    // P + ⌈P ÷ Np × Nt ÷ speed⌉ decoder frames, computed in double precision in that order, so the
    // text gets the prompt's frames per token divided by the speed. An estimate beyond the signed
    // 64-bit range (a positive speed extremely close to 0) throws the features-length
    // TarnTtsError::inputTooLong. Counts of at least 1 and a positive speed expected.
    static std::int64_t featuresLength(std::int64_t promptFrames, std::int64_t promptTokenCount,
                                       std::int64_t textTokenCount, double speed);

    // numSteps + 1 times t_j = τ·u ÷ ((τ − 1)·u + 1), u = j ÷ numSteps, rising from 0 to 1; for 4
    // steps and τ = 0.5: 0, 1/7, 1/3, 3/5, 1. numSteps of at least 1 expected.
    static std::vector<double> timeSteps(std::int64_t numSteps, double tShift);

    // The token slot of each of F frames: a = F ÷ T frames per token (integer division), frame f
    // on token f ÷ a for f < a·T and on the pad slot T for the remaining frames. a < 1 throws
    // TarnTtsError::degenerateDuration. T of at least 1 expected.
    static std::vector<std::int64_t> tokensIndex(std::int64_t tokensCount, std::int64_t featuresLength);

    // One step, element by element: x1 = x + (1 − tCur)·v; the last step returns x1, any other
    // (1 − tNext)·(x − tCur·v) + tNext·x1, which equals the Euler step x + (tNext − tCur)·v.
    // x and v of equal length.
    static std::vector<double> anchorEulerUpdate(std::span<const double> x, std::span<const double> v, double tCur,
                                                 double tNext, bool isLast);

    // The same step in single precision, in place over the state, as whole-buffer vector
    // operations; `scratch` holds x1 and has x's length.
    static void anchorEulerUpdate(std::span<float> x, std::span<const float> v, float tCur, float tNext, bool isLast,
                                  std::span<float> scratch);

    // The features-length inputTooLong text: "features length <F> > 1024 frames (shorter text or
    // shorter prompt required)", F given in decimal.
    static std::string featuresLengthText(const std::string& featuresLength);
};

}  // namespace aurivox
