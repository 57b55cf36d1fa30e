#pragma once

#include <string>
#include <vector>

#include "aurivox/shared/TokenTiming.h"
#include "platform/foundation/Json.h"

namespace aurivox {

// When one word was spoken, in seconds from the start of the audio. No confidence.
struct WordTiming {
    std::string word;
    double startTime = 0;
    double endTime = 0;

    // Keyed record with the member names as keys, all required (errors as TokenTiming's).
    platform::foundation::Json toJson() const;
    static WordTiming fromJson(const platform::foundation::Json& json);

    bool operator==(const WordTiming&) const = default;
};

// Joins token timings into word timings in one pass. A token beginning with the word-start
// marker "▁" or a space starts a word (without that first character); any other token
// continues the current word, or starts one with its whole text when there is none. Empty,
// "<blank>" and "<pad>" tokens are skipped. A word runs from the start of its first piece to
// the end of its last, is trimmed of spaces and tabs, and is left out when nothing remains.
std::vector<WordTiming> buildWordTimings(const std::vector<TokenTiming>& tokenTimings);

}  // namespace aurivox
