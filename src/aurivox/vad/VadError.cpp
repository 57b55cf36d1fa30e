/*
 * Builds the detector's three kinds of error: each factory passes its case to the private
 * constructor, where describe() makes the what() text.
 */
#include "aurivox/vad/VadError.h"

#include <utility>

namespace aurivox {
namespace {

std::string describe(VadError::Case errorCase, const std::string& message) {
    switch (errorCase) {
        case VadError::Case::modelProcessingFailed: return "Model processing failed: " + message;
        case VadError::Case::notInitialized: return "VAD system not initialized";
        case VadError::Case::modelLoadingFailed: return "Failed to load VAD model";
    }
    // Reached only by a value outside the enumerators; every named case returns above.
    return {};
}

}  // namespace

// The base class is initialised before the members, so describe() reads the message before it is
// moved into message_.
VadError::VadError(Case errorCase, std::string message)
    : std::runtime_error(describe(errorCase, message)), case_(errorCase), message_(std::move(message)) {}

VadError VadError::modelProcessingFailed(const std::string& message) {
    return VadError(Case::modelProcessingFailed, message);
}

VadError VadError::notInitialized() { return VadError(Case::notInitialized, {}); }

VadError VadError::modelLoadingFailed() { return VadError(Case::modelLoadingFailed, {}); }

}  // namespace aurivox
