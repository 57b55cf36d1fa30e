#include "aurivox/shared/MLMultiArrayExtensions.h"

namespace aurivox {

using platform::coreml::MLMultiArray;

void prefetchToNeuralEngine(const MLMultiArray& array) {
    if (array.count() < 1) return;
    [[maybe_unused]] volatile double first = array.value(0);
    [[maybe_unused]] volatile double last = array.value(array.count() - 1);
}

}  // namespace aurivox
