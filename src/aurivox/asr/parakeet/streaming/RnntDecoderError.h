#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the end-of-utterance engine's greedy RNNT decoder. what() (and
// errorDescription()) is "RNNT decoder missing expected output: <name>".
class RnntDecoderError : public std::runtime_error {
public:
    enum class Case {
        missingOutput,  // a model output that was not there or was not a multi-array
    };

    static RnntDecoderError missingOutput(std::string name);

    Case errorCase() const { return case_; }
    // The output's name.
    const std::string& name() const { return name_; }
    std::string errorDescription() const { return what(); }

private:
    RnntDecoderError(Case errorCase, std::string name);

    Case case_;
    std::string name_;
};

}  // namespace aurivox
