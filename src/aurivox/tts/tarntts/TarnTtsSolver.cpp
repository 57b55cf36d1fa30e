/*
 * Does the arithmetic around the decoder loop, without models or state. featuresLength() fixes the
 * frame count F, tokensIndex() spreads the tokens over those F frames, timeSteps() gives the
 * times, and anchorEulerUpdate() moves the state from one time to the next. The double-precision
 * update spells out the formula that the float one performs in place.
 */
#include "aurivox/tts/tarntts/TarnTtsSolver.h"

#include <cmath>
#include <cstdio>

#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "platform/accelerate/vDSP.h"

namespace aurivox {

namespace vDSP = platform::accelerate::vDSP;

namespace {

// The whole number `value` plus a non-negative `addend`, in decimal digits: exact however large
// the double is.
std::string wholeSum(double value, std::int64_t addend) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", value);
    std::string sum(digits);
    // Infinity and NaN print as words, so they are returned before the digit loop.
    if (!std::isfinite(value)) return sum;
    // The whole addend starts as the carry. For "95" and 17: 5 + 17 = 22 leaves 2 and carries 2, 9
    // + 2 = 11 leaves 1 and carries 1, and the last carry goes in front: "112".
    std::int64_t carry = addend;
    for (auto digit = sum.rbegin(); digit != sum.rend() && carry > 0; ++digit) {
        const std::int64_t total = (*digit - '0') + carry;
        *digit = static_cast<char>('0' + total % 10);
        carry = total / 10;
    }
    return carry > 0 ? std::to_string(carry) + sum : sum;
}

}  // namespace

std::int64_t TarnTtsSolver::featuresLength(std::int64_t promptFrames, std::int64_t promptTokenCount,
                                           std::int64_t textTokenCount, double speed) {
    const double p = static_cast<double>(promptFrames);
    const double generated =
        std::ceil(p / static_cast<double>(promptTokenCount) * static_cast<double>(textTokenCount) / speed);
    // P + the estimate must stay below 2^63. The bound 2^63 − P is rounded to a double, so the test
    // may refuse an estimate within one double of the limit, but never lets a sum wrap.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negation so that NaN is refused too; converting it or an outsized double to an
    // integer would be undefined. With P = 100, Np = 20, Nt = 30 and speed 1.5, the estimate is 5
    // × 30 ÷ 1.5 = 100 and the result 200.
    if (!(generated < limit - p))
        throw TarnTtsError::inputTooLong(featuresLengthText(wholeSum(generated, promptFrames)));
    return promptFrames + static_cast<std::int64_t>(generated);
}

std::vector<double> TarnTtsSolver::timeSteps(std::int64_t numSteps, double tShift) {
    std::vector<double> times(static_cast<std::size_t>(numSteps + 1));
    for (std::int64_t j = 0; j <= numSteps; ++j) {
        const double u = static_cast<double>(j) / static_cast<double>(numSteps);
        // For a positive tShift the divisor lies between 1 and tShift, so it can't reach 0. A
        // tShift below 1 makes the early steps the short ones.
        times[static_cast<std::size_t>(j)] = tShift * u / ((tShift - 1) * u + 1);
    }
    return times;
}

std::vector<std::int64_t> TarnTtsSolver::tokensIndex(std::int64_t tokensCount, std::int64_t featuresLength) {
    const std::int64_t perToken = featuresLength / tokensCount;
    if (perToken < 1) throw TarnTtsError::degenerateDuration(featuresLength, tokensCount);
    // Starting with the pad slot everywhere leaves just the token frames to write. For F = 11 and
    // T = 3, frames 0–8 get tokens 0, 0, 0, 1, 1, 1, 2, 2, 2 and frames 9 and 10 keep slot 3.
    std::vector<std::int64_t> index(static_cast<std::size_t>(featuresLength), tokensCount);
    const std::int64_t spread = perToken * tokensCount;
    for (std::int64_t f = 0; f < spread; ++f) index[static_cast<std::size_t>(f)] = f / perToken;
    return index;
}

std::vector<double> TarnTtsSolver::anchorEulerUpdate(std::span<const double> x, std::span<const double> v, double tCur,
                                                     double tNext, bool isLast) {
    std::vector<double> next(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // With x = 2, v = 1, tCur = 0.25 and tNext = 0.5, x1 is 2.75, the start point 1.75 and
        // their blend 2.25.
        const double x1 = x[i] + (1 - tCur) * v[i];
        next[i] = isLast ? x1 : (1 - tNext) * (x[i] - tCur * v[i]) + tNext * x1;
    }
    return next;
}

void TarnTtsSolver::anchorEulerUpdate(std::span<float> x, std::span<const float> v, float tCur, float tNext,
                                      bool isLast, std::span<float> scratch) {
    const std::size_t count = x.size();
    // x1 has to be taken first, because the next vsma overwrites x with the start point x −
    // tCur·v.
    vDSP::vsma(v.data(), 1 - tCur, x.data(), scratch.data(), count);
    if (isLast) {
        vDSP::mmov(scratch.data(), x.data(), count);
        return;
    }
    vDSP::vsma(v.data(), -tCur, x.data(), x.data(), count);
    vDSP::vsmsma(x.data(), 1 - tNext, scratch.data(), tNext, x.data(), count);
}

std::string TarnTtsSolver::featuresLengthText(const std::string& featuresLength) {
    return "features length " + featuresLength + " > " + std::to_string(TarnTtsConstants::maxFrames) +
           " frames (shorter text or shorter prompt required)";
}

}  // namespace aurivox
