/*
 * Turns a compute-unit choice into text, with the stream operator going through toString so both
 * always agree.
 */
#include "platform/coreml/MLComputeUnits.h"

namespace platform::coreml {

std::string toString(MLComputeUnits units) {
    switch (units) {
        case MLComputeUnits::cpuOnly: return "cpuOnly";
        case MLComputeUnits::cpuAndGPU: return "cpuAndGPU";
        case MLComputeUnits::all: return "all";
        case MLComputeUnits::cpuAndNeuralEngine: return "cpuAndNeuralEngine";
    }
    // Reached only by a value outside the enumerators, such as a cast 7, which gives
    // "MLComputeUnits(7)".
    return "MLComputeUnits(" + std::to_string(static_cast<int>(units)) + ")";
}

std::ostream& operator<<(std::ostream& out, MLComputeUnits units) { return out << toString(units); }

}  // namespace platform::coreml
