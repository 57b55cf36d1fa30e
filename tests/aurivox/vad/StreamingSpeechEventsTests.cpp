/*
 * Checks the events that a stream of chunks produces as speech starts and ends. A scripted run
 * makes a probe model return chosen probabilities, feeds chunks one at a time, passes each
 * returned state to the next call and collects the events with the index of the chunk that raised
 * them. The table of cases compares these with expected positions and times. Separate tests cover
 * the sample count for odd chunk lengths, the state after a failed step and a stream that ends
 * during speech.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/vad/VadError.h"
#include "aurivox/vad/VadManager.h"
#include "aurivox/vad/VadPrinters.h"
#include "aurivox/vad/VadTestModels.h"

using namespace aurivox;

namespace {

using Kind = VadStreamEvent::Kind;
constexpr float streamingSpeechEventsNan = std::numeric_limits<float>::quiet_NaN();

// The probe model gives each chunk the first context sample as its probability: the initial
// state's for the first chunk, else the previous chunk's sample at 4,032. Filling every chunk
// with the next chunk's probability scripts the whole stream, whatever the chunk lengths.
struct Stream {
    VadManager manager{VadConfig::defaultConfig(), aurivox::testing::vadModel("silero_probe")};

    struct Step {
        std::size_t chunk;
        VadStreamEvent event;
    };

    // The probabilities must not be empty, as the first one seeds the context. A chunk shorter
    // than 4,033 samples has its sample at 4,032 only through padding, so the script relies on the
    // padding carrying on the chunk's value.
    std::vector<Step> run(const std::vector<float>& probabilities, std::size_t length,
                          const VadSegmentationConfig& config, bool returnSeconds = true, int resolution = 1) {
        VadStreamState state = VadManager::makeStreamState();
        // No chunk comes before the first one, so its probability has to be placed in the initial
        // context.
        state.modelState.context.assign(VadState::contextLength, probabilities.front());
        std::vector<Step> events;
        for (std::size_t k = 0; k < probabilities.size(); ++k) {
            // The last chunk has no successor to script, and no later step reads its filling, so 0
            // will do.
            const float next = k + 1 < probabilities.size() ? probabilities[k + 1] : 0.0f;
            const std::vector<float> chunk(length, next);
            const auto result = manager.processStreamingChunk(chunk, state, config, returnSeconds, resolution);
            // NaN is not equal to itself, so an equality check would fail even for the right
            // result.
            if (std::isnan(probabilities[k])) {
                EXPECT_TRUE(std::isnan(result.probability)) << k;
            } else {
                EXPECT_EQ(result.probability, probabilities[k]) << k;
            }
            // The count grows by the length the caller passed, whatever size the model works on.
            EXPECT_EQ(result.state.processedSamples, static_cast<std::int64_t>((k + 1) * length));
            if (result.event) events.push_back({k, *result.event});
            state = result.state;
        }
        // Kept for tests that look at what remains open after the last chunk.
        lastState = state;
        return events;
    }

    VadStreamState lastState;
};

std::vector<float> streamingSpeechEventsRuns(std::initializer_list<std::pair<float, int>> parts) {
    std::vector<float> values;
    for (const auto& [value, count] : parts) values.insert(values.end(), static_cast<std::size_t>(count), value);
    return values;
}

// The chunk is the one whose call returned the event, while the sample index is the edge of the
// speech. For an end the two are far apart, as the silence must last before it is reported.
struct Expected {
    std::size_t chunk;
    Kind kind;
    std::int64_t sampleIndex;
    std::optional<double> time;
};

// The length applies to each chunk of the case, and the resolution is the number of decimals in
// the event times.
struct StreamCase {
    const char* name;
    std::vector<float> probabilities;
    std::size_t length;
    VadSegmentationConfig::Fields fields;
    bool returnSeconds;
    int resolution;
    std::vector<Expected> expected;
};

class StreamingEvents : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamingEvents, FollowTheSpeechStateMachine) {
    const auto& c = GetParam();
    Stream stream;
    const auto events = stream.run(c.probabilities, c.length, VadSegmentationConfig(c.fields), c.returnSeconds,
                                   c.resolution);
    // Must hold before the loop, which reads both lists with the same index.
    ASSERT_EQ(events.size(), c.expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].chunk, c.expected[i].chunk) << i;
        EXPECT_EQ(events[i].event, (VadStreamEvent{c.expected[i].kind, c.expected[i].sampleIndex, c.expected[i].time}))
            << i;
        EXPECT_EQ(events[i].event.isStart(), c.expected[i].kind == Kind::speechStart);
        EXPECT_EQ(events[i].event.isEnd(), c.expected[i].kind == Kind::speechEnd);
    }
}

// A padding of 0 leaves the plain edge of the chunk, which the rounding cases need to land exactly
// on a half.
VadSegmentationConfig::Fields fields(double padding = 0.1, std::optional<float> negativeThreshold = std::nullopt) {
    VadSegmentationConfig::Fields f;
    f.speechPadding = padding;
    f.negativeThreshold = negativeThreshold;
    return f;
}

// A start is placed at the samples so far minus the padding and the length of the chunk. That is
// the caller's length, not 4,096: with chunks of 8,000 and no padding, 16,000 − 8,000 = 8,000. An
// end goes back one chunk from the end of the first low chunk and adds the padding: 40,960 − 4,096
// + 1,600 = 38,464. It is reported once the run has lasted 12,000 samples, which takes three more
// chunks of 4,096. When speech returns in between, the later run counts: 16,384 − 4,096 + 1,600 =
// 13,888.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamingEvents,
    ::testing::Values(
        // The start's position minus the padding is raised to 0.
        StreamCase{"startAtOnce", {0.9f, 0.9f}, 4096, fields(), true, 1, {{0, Kind::speechStart, 0, 0.0}}},
        // 16,384 + 4,096 − 1,600 − 4,096 = 14,784: 0.924 s, shown as 0.9.
        StreamCase{"startInTheFifthChunk", streamingSpeechEventsRuns({{0.0f, 4}, {0.9f, 2}}), 4096, fields(), true, 1,
                   {{4, Kind::speechStart, 14784, 0.9}}},
        StreamCase{"twoDecimals", streamingSpeechEventsRuns({{0.0f, 4}, {0.9f, 1}}), 4096, fields(), true, 2,
                   {{4, Kind::speechStart, 14784, 0.92}}},
        StreamCase{"noSeconds", streamingSpeechEventsRuns({{0.0f, 4}, {0.9f, 1}}), 4096, fields(), false, 1,
                   {{4, Kind::speechStart, 14784, std::nullopt}}},
        // The low run begins with the chunk ending at 40,960; at 53,248 it has lasted 12,288.
        StreamCase{"endAfterMinimumSilence", streamingSpeechEventsRuns({{0.9f, 9}, {0.1f, 5}}), 4096, fields(), true, 3,
                   {{0, Kind::speechStart, 0, 0.0}, {12, Kind::speechEnd, 38464, 2.404}}},
        // Between the thresholds the run goes on; at or above the start threshold it is forgotten.
        StreamCase{"middleKeepsTheRun", {0.9f, 0.1f, 0.75f, 0.1f, 0.1f}, 4096, fields(), true, 1,
                   {{0, Kind::speechStart, 0, 0.0}, {4, Kind::speechEnd, 5696, 0.4}}},
        StreamCase{"speechForgetsTheRun", {0.9f, 0.1f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f}, 4096, fields(), true, 1,
                   {{0, Kind::speechStart, 0, 0.0}, {6, Kind::speechEnd, 13888, 0.9}}},
        StreamCase{"nanChangesNothing", {0.9f, 0.1f, streamingSpeechEventsNan, 0.1f, 0.1f, streamingSpeechEventsNan}, 4096, fields(), true, 1,
                   {{0, Kind::speechStart, 0, 0.0}, {4, Kind::speechEnd, 5696, 0.4}}},
        StreamCase{"lowOutsideSpeech", streamingSpeechEventsRuns({{0.1f, 5}, {0.75f, 2}}), 4096, fields(), true, 1, {}},
        // Halves round away from zero: 8,000 samples are 0.5 s, 4,000 are 0.25 s.
        StreamCase{"halfSecondRoundsUp", {0.0f, 0.9f}, 8000, fields(0.0), true, 0, {{1, Kind::speechStart, 8000, 1.0}}},
        StreamCase{"quarterRoundsUp", {0.0f, 0.9f}, 4000, fields(0.0), true, 1, {{1, Kind::speechStart, 4000, 0.3}}},
        // End threshold 0.5 gives the start threshold 0.65.
        StreamCase{"givenEndThreshold", {0.6f, 0.66f, 0.6f, 0.4f, 0.4f, 0.4f, 0.4f}, 4096, fields(0.1, 0.5f), true, 2,
                   {{1, Kind::speechStart, 2496, 0.16}, {6, Kind::speechEnd, 13888, 0.87}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamingEvents, TheStreamCountsTheCallersSamplesAndCarriesTheModelState) {
    VadManager manager(VadConfig::defaultConfig(), aurivox::testing::vadModel("silero_probe"));
    const auto config = VadSegmentationConfig::defaultConfig();
    VadStreamState state = VadStreamState::initial();
    EXPECT_EQ(state, VadManager::makeStreamState());
    EXPECT_FALSE(state.triggered);
    EXPECT_FALSE(state.tempEndSample);
    // One sample too many, too few samples and none at all: the first is cut to the model's chunk
    // and the second padded, while the empty one must still be accepted.
    for (const std::size_t length : {4097u, 1000u, 0u}) {
        std::vector<float> chunk(length);
        // A ramp gives each sample its own value, so a context taken from the wrong place would
        // show.
        for (std::size_t i = 0; i < length; ++i) chunk[i] = static_cast<float>(i) / 10000.0f;
        const auto result = manager.processStreamingChunk(chunk, state, config, true, 1);
        // The stream must hand on exactly the model state that a single prediction gives from the
        // same input. This has to run before the state is replaced, as both calls must start from
        // the same one.
        EXPECT_EQ(result.state.modelState, manager.processChunk(chunk, state.modelState).outputState);
        state = result.state;
    }
    EXPECT_EQ(state.processedSamples, 5097) << "padding and cutting do not count";
}

TEST(StreamingEvents, AFailedStepThrowsAndTheStateStaysUsable) {
    VadManager broken(VadConfig::defaultConfig(), std::shared_ptr<platform::coreml::MLModel>{});
    VadManager working(VadConfig::defaultConfig(), aurivox::testing::vadModel("silero_probe"));
    VadStreamState state = VadStreamState::initial();
    // The probe reads the context, so the first step reports 0.9 and starts speech although the
    // chunk itself is filled with 0.1.
    state.modelState.context.assign(VadState::contextLength, 0.9f);
    const std::vector<float> chunk(4096, 0.1f);
    const VadStreamState before = state;
    EXPECT_THROW(broken.processStreamingChunk(chunk, state, VadSegmentationConfig(), true, 1), VadError);
    // The new state comes only with the result, so a step that throws leaves the caller's state as
    // it was and the same chunk can be sent again.
    EXPECT_EQ(state, before);
    const auto retried = working.processStreamingChunk(chunk, state, VadSegmentationConfig(), true, 1);
    ASSERT_TRUE(retried.event);
    EXPECT_TRUE(retried.event->isStart());
    EXPECT_TRUE(retried.state.triggered);
}

TEST(StreamingEvents, AStreamThatStopsInsideSpeechGetsNoClosingEvent) {
    Stream stream;
    // The first low chunk ends at 4 × 4,096 = 16,384. One more chunk makes the silence 4,096
    // samples long, short of the 12,000 needed for an end.
    const auto events = stream.run(streamingSpeechEventsRuns({{0.9f, 3}, {0.1f, 2}}), 4096, VadSegmentationConfig());
    ASSERT_EQ(events.size(), 1u);
    // Speech is still open and the start of the silence is remembered, so a caller can tell from
    // the state that the stream stopped inside a segment.
    EXPECT_TRUE(stream.lastState.triggered);
    EXPECT_EQ(stream.lastState.tempEndSample, 16384);
}

}  // namespace
