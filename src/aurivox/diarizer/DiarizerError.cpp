#include "aurivox/diarizer/DiarizerError.h"

namespace aurivox {

namespace {

const char* describe(DiarizerError::Case errorCase) {
    switch (errorCase) {
        case DiarizerError::Case::memoryAllocationFailed: return "Failed to allocate ANE-aligned memory.";
        case DiarizerError::Case::invalidArrayBounds: return "Array bounds exceeded for zero-copy view.";
    }
    return "";
}

}  // namespace

DiarizerError::DiarizerError(Case errorCase) : std::runtime_error(describe(errorCase)), case_(errorCase) {}

}  // namespace aurivox
