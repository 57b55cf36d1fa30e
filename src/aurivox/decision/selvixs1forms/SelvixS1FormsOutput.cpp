/*
 * Checks one model answer and turns it into the choice among the given options. The size check
 * comes first because the later slicing at n relies on it; then the values are tested, cut to the
 * real options and put through a softmax computed here. A failed check throws before any field is
 * assigned.
 */
#include "aurivox/decision/selvixs1forms/SelvixS1FormsOutput.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "aurivox/decision/selvixs1forms/SelvixS1FormsError.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsManager.h"

namespace aurivox {
namespace {

bool allFinite(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

}  // namespace

SelvixS1FormsOutput::SelvixS1FormsOutput(const std::vector<float>& logitValues,
                                         const std::vector<float>& probabilityValues, int optionCount) {
    constexpr auto slots = static_cast<std::size_t>(SelvixS1FormsManager::maximumOptions);
    if (optionCount < 2 || optionCount > SelvixS1FormsManager::maximumOptions || logitValues.size() != slots ||
        probabilityValues.size() != slots)
        throw SelvixS1FormsError::invalidOutput("Unexpected output size");
    // Has to precede the range test: comparisons with NaN are false, so a NaN would pass it
    // unnoticed.
    if (!allFinite(logitValues) || !allFinite(probabilityValues))
        throw SelvixS1FormsError::invalidOutput("Model outputs contain a nonfinite value");
    if (std::any_of(probabilityValues.begin(), probabilityValues.end(), [](float p) { return p < 0.0f || p > 1.0f; }))
        throw SelvixS1FormsError::invalidOutput("Probabilities must be between zero and one");
    const auto n = static_cast<std::size_t>(optionCount);
    // With 3 options, slots 3 to 31 must be exactly 0. Padded logits only need to be finite.
    if (std::any_of(probabilityValues.begin() + static_cast<std::ptrdiff_t>(n), probabilityValues.end(),
                    [](float p) { return p != 0.0f; }))
        throw SelvixS1FormsError::invalidOutput("Padded options received probability mass");

    logits.assign(logitValues.begin(), logitValues.begin() + static_cast<std::ptrdiff_t>(n));
    rawProbabilities.assign(probabilityValues.begin(), probabilityValues.begin() + static_cast<std::ptrdiff_t>(n));
    // Subtracting the largest logit keeps exp() from overflowing and the sum at 1 or more. Logits
    // 1000 and 999 become 1 and about 0.368, giving about 0.731 and 0.269.
    const double largest = *std::max_element(logits.begin(), logits.end());
    std::vector<double> exponentials(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        exponentials[i] = std::exp(static_cast<double>(logits[i]) - largest);
        sum += exponentials[i];
    }
    probabilities.resize(n);
    for (std::size_t i = 0; i < n; ++i) probabilities[i] = static_cast<float>(exponentials[i] / sum);
    // Compares the values after rounding to float, so logits 0 and 1e-9 both give 0.5 and index 0
    // wins.
    selectedIndex = static_cast<int>(std::max_element(probabilities.begin(), probabilities.end()) - probabilities.begin());
}

}  // namespace aurivox
