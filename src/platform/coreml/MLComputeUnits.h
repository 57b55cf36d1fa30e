#pragma once

#include <ostream>
#include <string>

namespace platform::coreml {

// Which processors a model may run on. The raw values are the platform's. On Linux every model
// runs on the CPU whatever is chosen; the choice is recorded in the configuration and shows in
// logs by its name.
enum class MLComputeUnits : int {
    cpuOnly = 0,
    cpuAndGPU = 1,
    all = 2,
    cpuAndNeuralEngine = 3,
};

// "cpuOnly", "cpuAndGPU", "all", "cpuAndNeuralEngine".
std::string toString(MLComputeUnits units);
std::ostream& operator<<(std::ostream& out, MLComputeUnits units);

}  // namespace platform::coreml
