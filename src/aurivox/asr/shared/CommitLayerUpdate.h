#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "aurivox/asr/shared/CommitReason.h"

namespace aurivox {

// One state of the punctuation commit layer: the committed text, the ghost text that may still
// change, what to display (committed text directly followed by the ghost text, no separator
// added), why this update was made (absent for a partial text without a mark and for a reset)
// and when.
struct CommitLayerUpdate {
    std::string committedText;
    std::string ghostText;
    std::string totalText;
    std::optional<CommitReason> lastCommitReason;
    std::chrono::system_clock::time_point timestamp;
};

}  // namespace aurivox
