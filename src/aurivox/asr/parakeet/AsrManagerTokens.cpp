// Decoded tokens to a confidence and timings, and the run two windows both decoded.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/SequenceMatcher.h"
#include "aurivox/shared/ASRConstants.h"

namespace aurivox {

namespace {

constexpr double frameSeconds = ASRConstants::secondsPerEncoderFrame;

// A signed decimal with an optional sign and digits only; none otherwise or out of range.
std::optional<std::int64_t> parsedDelay(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    // std::from_chars reads a minus sign but not a plus, so the plus is removed by hand. The check
    // below then rejects "+-5", which would otherwise parse as -5.
    const bool plus = digits.front() == '+';
    if (plus) digits.remove_prefix(1);
    if (digits.empty() || (plus && digits.front() == '-')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Comparing end with the end of the text rejects trailing characters: "12x" parses 12 but
    // stops early.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// max(0, frame - delay) without leaving the 64-bit range: a delay far below zero saturates.
std::int64_t shiftedFrame(std::int64_t frame, std::int64_t delay) {
    std::int64_t shifted = 0;
    // With frame 10 and delay 1 the result is 9, and with frame 0 and delay 1 it is 0. An overflow
    // from a positive delay saturates at the minimum, which the last line also lifts to 0.
    if (__builtin_sub_overflow(frame, delay, &shifted))
        shifted = delay < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return std::max<std::int64_t>(0, shifted);
}

}  // namespace

float AsrManager::calculateConfidence(int tokenCount, bool isEmpty, const std::vector<float>& tokenConfidences) const {
    if (isEmpty) return ASRConstants::minConfidence;
    // Past this check tokenCount equals a non-zero size, so the division below cannot be by zero.
    // A mismatch gives a neutral 0.5 instead of a mean over the wrong tokens.
    if (tokenConfidences.empty() || static_cast<int>(tokenConfidences.size()) != tokenCount) {
        logger_.warning("Expected token confidences but got none - this should not happen");
        return 0.5f;
    }
    float sum = 0;
    for (const float confidence : tokenConfidences) sum += confidence;
    const float mean = std::min(sum / static_cast<float>(tokenCount), ASRConstants::maxConfidence);
    return mean < ASRConstants::minConfidence ? ASRConstants::minConfidence : mean;
}

// Turns frames into seconds, in time order. Ids, frames and confidences must have equal lengths,
// or the result is empty.
std::vector<TokenTiming> AsrManager::createTokenTimings(const std::vector<int>& tokenIds,
                                                        const std::vector<int>& timestamps,
                                                        const std::vector<float>& confidences,
                                                        const std::vector<int>& tokenDurations) const {
    const std::size_t n = tokenIds.size();
    if (n == 0 || timestamps.size() != n || confidences.size() != n) return {};
    const bool hasDurations = !tokenDurations.empty();
    struct Entry {
        int id;
        int timestamp;
        float confidence;
        int duration;
    };
    std::vector<Entry> entries;
    // A shorter duration list also shortens the result: 5 tokens with 3 durations give 3 timings.
    // Without durations, each token is kept with 0, and its end comes from its neighbour.
    const std::size_t m = hasDurations ? std::min(n, tokenDurations.size()) : n;
    for (std::size_t i = 0; i < m; ++i)
        entries.push_back({tokenIds[i], timestamps[i], confidences[i], hasDurations ? tokenDurations[i] : 0});
    // Whole entries are sorted, so an id keeps its own confidence and duration. Stability
    // preserves decoding order for tokens on the same frame.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.timestamp < b.timestamp; });

    // An unset or unreadable value means a delay of one frame.
    const std::int64_t delay = parsedDelay(environment_->value("TDT_EMISSION_DELAY_FRAMES")).value_or(1);
    std::shared_ptr<const Vocabulary> vocabulary;
    {
        // The lock covers just the pointer copy. The shared pointer keeps this vocabulary alive
        // through the loop even if the member is replaced meanwhile.
        const std::lock_guard lock(mutex_);
        vocabulary = vocabulary_;
    }
    std::vector<TokenTiming> timings;
    timings.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const double start = static_cast<double>(shiftedFrame(entry.timestamp, delay)) * frameSeconds;
        double end;
        if (hasDurations && entry.duration > 0) {
            end = start + std::max(entry.duration * frameSeconds, frameSeconds);
        } else if (i + 1 < entries.size()) {
            // A token lasts until the next one starts, but at least one frame. With delay 1,
            // frames 5 and 9 start at 4 and 8, so the first ends at 8. Two tokens on frame 5 both
            // run from 4 to 5.
            const double next = static_cast<double>(shiftedFrame(entries[i + 1].timestamp, delay)) * frameSeconds;
            end = std::max(next, start + frameSeconds);
        } else {
            end = start + frameSeconds;
        }
        end = std::max(end, start + 0.001);
        // An id absent from the vocabulary still gets a timing, under a name such as "token_17".
        const auto piece = vocabulary->find(entry.id);
        timings.push_back({piece != vocabulary->end() ? normalizedTimingToken(piece->second)
                                                      : "token_" + std::to_string(entry.id),
                           entry.id, start, end, entry.confidence});
    }
    return timings;
}

// Returns what is left of current and how many tokens were taken off its front. A repeated
// punctuation mark goes first, then an overlap at the join is tried, and a repeat slightly further
// in is looked for only when that fails.
std::pair<std::vector<int>, int> AsrManager::removeDuplicateTokenSequence(
    const std::vector<int>& previous, const std::vector<int>& current, int maxOverlap,
    const std::optional<std::vector<int>>& previousTimestamps, const std::optional<std::vector<int>>& currentTimestamps,
    int frameTolerance, const std::optional<std::unordered_set<int>>& punctuationTokens) const {
    const auto& defaults = ASRConstants::punctuationTokens();
    // Passing an empty set turns the punctuation step off, while passing none selects the
    // defaults.
    const std::unordered_set<int> punctuation =
        punctuationTokens ? *punctuationTokens : std::unordered_set<int>(defaults.begin(), defaults.end());

    std::vector<int> rest = current;
    // The times travel as a plain vector beside a pointer saying whether they exist: GCC 12 at -O3
    // cannot follow an erase through a copied optional<vector> and warns of uninitialised reads.
    std::vector<int> restTimes = currentTimestamps.value_or(std::vector<int>{});
    int dropped = 0;
    if (!previous.empty() && !rest.empty() && previous.back() == rest.front() && punctuation.contains(rest.front())) {
        rest.erase(rest.begin());
        // The times must shrink along with the ids. If the lengths differed, timed would mark
        // every time as unknown and matching would fall back to ids alone.
        if (!restTimes.empty()) restTimes.erase(restTimes.begin());
        dropped = 1;
    }

    const auto timed = [](const std::vector<int>& ids, const std::vector<int>* times) {
        std::vector<TimedToken> tokens;
        const bool known = times && times->size() == ids.size();
        // -1 stands for an unknown time, used for the entire list when its times are absent or of
        // another length.
        for (std::size_t i = 0; i < ids.size(); ++i) tokens.push_back({ids[i], known ? (*times)[i] : -1});
        return tokens;
    };
    const std::vector<TimedToken> left = timed(previous, previousTimestamps ? &*previousTimestamps : nullptr);
    const std::vector<TimedToken> right = timed(rest, currentTimestamps ? &restTimes : nullptr);
    const auto matches = [frameTolerance](const TimedToken& a, const TimedToken& b) {
        if (a.id != b.id) return false;
        // With a tolerance of 2, the same id at frames 40 and 42 matches, and at 40 and 43 it does
        // not. If either time is unknown, equal ids are enough.
        if (a.timestamp >= 0 && b.timestamp >= 0) return std::abs(a.timestamp - b.timestamp) <= frameTolerance;
        return true;
    };
    const auto without = [&rest](int count) {
        return std::vector<int>(rest.begin() + std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(rest.size())),
                                rest.end());
    };

    // With previous ending in 4 5 6 and current starting with 5 6 7, the overlap is 2 and 7
    // remains.
    if (const auto overlap = SequenceMatcher::findSuffixPrefixMatch(left, right, maxOverlap, matches)) {
        logger_.debug("Found exact suffix-prefix overlap of length " + std::to_string(overlap->length));
        return {without(overlap->length), overlap->length + dropped};
    }
    const int boundary = config_.tdtConfig().boundarySearchFrames;
    const int searchLength = std::min(15, static_cast<int>(previous.size()));
    if (const auto repeat = SequenceMatcher::findBoundedSubstringMatch(left, right, searchLength, boundary, matches)) {
        // Tokens ahead of the repeat are removed with it. A repeat of length 3 starting at index 2
        // takes off 5, and the returned count is 6 if a punctuation mark was dropped before.
        const int removed = repeat->rightStartIndex + repeat->length;
        logger_.debug("Found duplicate sequence length=" + std::to_string(repeat->length) +
                      " at currStart=" + std::to_string(repeat->rightStartIndex) +
                      " (boundarySearch=" + std::to_string(boundary) + ")");
        return {without(removed), removed + dropped};
    }
    // With no overlap, the count is 1 if the punctuation step removed a token, otherwise 0.
    return {rest, dropped};
}

}  // namespace aurivox
