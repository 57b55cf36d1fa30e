/*
 * Composes the message for a misaligned prediction array and keeps the case and both numbers
 * beside it for callers.
 */
#include "aurivox/diarizer/timeline/DiarizerTimelineError.h"

namespace aurivox {

namespace {

std::string describe(DiarizerTimelineError::Case errorCase, std::int64_t count, std::int64_t numSpeakers) {
    const char* kind =
        errorCase == DiarizerTimelineError::Case::misalignedFinalizedPredictions ? "finalized" : "tentative";
    return std::string("The number of ") + kind + " predictions (" + std::to_string(count) + ") isn't a " +
           "multiple of the speaker count (" + std::to_string(numSpeakers) + ").";
}

}  // namespace

// The base class is initialised before the members, so describe() is given the constructor's
// arguments rather than the fields.
DiarizerTimelineError::DiarizerTimelineError(Case errorCase, std::int64_t count, std::int64_t numSpeakers)
    : std::runtime_error(describe(errorCase, count, numSpeakers)),
      case_(errorCase),
      count_(count),
      numSpeakers_(numSpeakers) {}

}  // namespace aurivox
