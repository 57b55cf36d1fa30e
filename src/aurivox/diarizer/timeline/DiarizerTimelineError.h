#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace aurivox {

// A prediction array handed to a timeline whose length is not a whole multiple of the slot
// count. what() (and errorDescription()) is the text shown to the user.
class DiarizerTimelineError : public std::runtime_error {
public:
    enum class Case {
        misalignedFinalizedPredictions,  // "The number of finalized predictions (<count>) isn't a multiple ..."
        misalignedTentativePredictions,  // "The number of tentative predictions (<count>) isn't a multiple ..."
    };

    DiarizerTimelineError(Case errorCase, std::int64_t count, std::int64_t numSpeakers);

    static DiarizerTimelineError misalignedFinalizedPredictions(std::int64_t count, std::int64_t numSpeakers) {
        return DiarizerTimelineError(Case::misalignedFinalizedPredictions, count, numSpeakers);
    }
    static DiarizerTimelineError misalignedTentativePredictions(std::int64_t count, std::int64_t numSpeakers) {
        return DiarizerTimelineError(Case::misalignedTentativePredictions, count, numSpeakers);
    }

    Case errorCase() const { return case_; }
    std::int64_t count() const { return count_; }  // the offending array's length
    std::int64_t numSpeakers() const { return numSpeakers_; }
    std::string errorDescription() const { return what(); }

private:
    Case case_;
    std::int64_t count_;
    std::int64_t numSpeakers_;
};

}  // namespace aurivox
