#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the chunked speaker diarizer. what() (and errorDescription()) is the text shown
// to the user. The speech runtime's aligned-array helpers raise the two cases here; the
// diarizer's own cases join them when the diarizer is built.
class DiarizerError : public std::runtime_error {
public:
    enum class Case {
        memoryAllocationFailed,  // "Failed to allocate ANE-aligned memory."
        invalidArrayBounds,      // "Array bounds exceeded for zero-copy view."
    };

    explicit DiarizerError(Case errorCase);

    static DiarizerError memoryAllocationFailed() { return DiarizerError(Case::memoryAllocationFailed); }
    static DiarizerError invalidArrayBounds() { return DiarizerError(Case::invalidArrayBounds); }

    Case errorCase() const { return case_; }
    std::string errorDescription() const { return what(); }

private:
    Case case_;
};

}  // namespace aurivox
