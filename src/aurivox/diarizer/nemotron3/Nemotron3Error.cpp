/*
 * Builds the diarizer's exceptions: a factory picks the case, and the constructor gives the
 * prefixed text to std::runtime_error while keeping the bare message for message().
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Error.h"

#include <utility>

namespace aurivox {
namespace {

std::string describe(Nemotron3Error::Case errorCase, const std::string& message) {
    using Case = Nemotron3Error::Case;
    switch (errorCase) {
        case Case::modelLoadFailed: return "Failed to load Nemotron 3 diarization model: " + message;
        case Case::inferenceFailed: return "Nemotron 3 diarization inference failed: " + message;
        case Case::invalidState: return "Invalid Nemotron 3 diarization state: " + message;
    }
    // Reached only by a value outside the enumerators, which then gets no prefix.
    return message;
}

}  // namespace

// The base class is initialised first, so describe reads the message before the last initialiser
// moves it away.
Nemotron3Error::Nemotron3Error(Case errorCase, std::string message)
    : std::runtime_error(describe(errorCase, message)), case_(errorCase), message_(std::move(message)) {}

Nemotron3Error Nemotron3Error::modelLoadFailed(std::string message) {
    return {Case::modelLoadFailed, std::move(message)};
}
Nemotron3Error Nemotron3Error::inferenceFailed(std::string message) {
    return {Case::inferenceFailed, std::move(message)};
}
Nemotron3Error Nemotron3Error::invalidState(std::string message) { return {Case::invalidState, std::move(message)}; }

}  // namespace aurivox
