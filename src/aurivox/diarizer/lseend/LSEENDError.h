#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the LS-EEND diarizer family (model, inference input, feature provider and
// diarizer). The cases carry no description text of their own: what() is the generic platform
// wording with the case's number, and message() is the payload a caller shows or logs.
class LSEENDError : public std::runtime_error {
public:
    enum class Case {
        initializationFailed,  // the bundle's "config" record is missing or unusable, or a download left no bundle
        inferenceFailed,       // the probability output has a layout that cannot be read
        invalidInputSize,      // an input buffer's element count differs from the model input's
        notInitialized,        // a diarizer operation ran before a model was attached
    };

    static LSEENDError initializationFailed(std::string message) {
        return LSEENDError(Case::initializationFailed, std::move(message));
    }
    static LSEENDError inferenceFailed(std::string message) {
        return LSEENDError(Case::inferenceFailed, std::move(message));
    }
    static LSEENDError invalidInputSize(std::string message) {
        return LSEENDError(Case::invalidInputSize, std::move(message));
    }
    static LSEENDError notInitialized() { return LSEENDError(Case::notInitialized, {}); }

    Case errorCase() const { return case_; }
    // The payload; empty for notInitialized.
    const std::string& message() const { return message_; }

private:
    LSEENDError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

}  // namespace aurivox
