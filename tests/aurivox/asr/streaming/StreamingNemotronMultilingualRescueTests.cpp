/*
 * Checks how a streaming recognizer finds stretches of sound that brought no words and decodes
 * them a second time. Audio passes window by window through Probe::updateRescueSpans, which opens,
 * extends and closes a span; a closed span that qualifies is counted and its audio goes to a
 * second pass, which some tests start directly with Probe::rescueDecode. That pass borrows the
 * recognizer of the live stream, so the tests compare model state, tokens and timings before and
 * after it, both on success and after an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using mirelo::testing::thrownBy;
using Manager = StreamingNemotronMultilingualAsrManager;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;

namespace {

// One window is one frame of 0.08 seconds; fourteen of them fill a chunk.
constexpr std::size_t window = 1280;

// Windows of 1280 samples: 'q' silence, 'a' a level of 0.1 that no tone reads (DC).
std::vector<float> windows(const std::string& pattern) {
    // Any letter other than 'a' gives silence, so a pattern reads as one letter per frame.
    std::vector<float> samples;
    for (const char w : pattern) samples.insert(samples.end(), window, w == 'a' ? 0.1f : 0.0f);
    return samples;
}

// Copies the numbers out, so that a snapshot taken before a second pass can't change with the
// array it came from.
std::vector<double> values(const platform::coreml::MLMultiArray& array) {
    std::vector<double> result;
    for (std::int64_t i = 0; i < array.count(); ++i) result.push_back(array.value(i));
    return result;
}

// The token lasts exactly one frame from its start, given in seconds.
TokenTiming timing(const std::string& token, int id, double start) { return {token, id, start, start + 0.08, 1.0f}; }

// Fails its `failAt`-th decoded chunk (counting from 1) after the real decoding of the others.
class FailingRecognizer : public ChunkRecordingRecognizer {
public:
    // With 0 nothing fails, because the number compared with it starts at 1.
    int failAt = 0;

protected:
    void processChunk(std::span<const float> chunk, const std::optional<std::vector<float>>& next) override {
        // Thrown before the base class records the chunk, so a refused chunk is missing from
        // calls. The count then stands still, and a further chunk would be refused as well.
        if (static_cast<int>(calls.size()) + 1 == failAt) throw ASRError::processingFailed("chunk refused");
        ChunkRecordingRecognizer::processChunk(chunk, next);
    }
};

using MultilingualRescue = MultilingualTest;

TEST_F(MultilingualRescue, SpansOpenOnSoundAndCloseAfterTwoQuietWindows) {
    auto recognizer = loaded();
    // One sample short of a window. The level is audible, so only the length explains why no span
    // opens.
    Probe::updateRescueSpans(*recognizer, std::vector<float>(1279, 0.1f), 0);
    EXPECT_EQ(Probe::span(*recognizer), Probe::Span{}) << "less than a window: nothing";

    // 2,600 samples: two windows looked at, the 40 after them not.
    Probe::updateRescueSpans(*recognizer, std::vector<float>(2600, 0.0f), 0);
    EXPECT_EQ(Probe::span(*recognizer).preRollTail, 2 * window);
    // Four quiet windows have now passed, but the pre-roll holds at most three: 3 * 1280 = 3840
    // samples.
    Probe::updateRescueSpans(*recognizer, windows("qq"), 2);
    EXPECT_EQ(Probe::span(*recognizer).preRollTail, 3 * window) << "the last three windows";

    // A lone audible window: a span that closes two windows later, neither counted nor decoded.
    Probe::updateRescueSpans(*recognizer, windows("a"), 4);
    // The span opens at frame 4 and takes the pre-roll with it: three quiet windows and the
    // audible one make 4 * 1280 samples of audio.
    EXPECT_EQ(Probe::span(*recognizer), (Probe::Span{true, false, 4, 4, 1, 3, 0, 4 * window, 3 * window}));
    Probe::updateRescueSpans(*recognizer, windows("qq"), 5);
    EXPECT_EQ(Probe::span(*recognizer), (Probe::Span{false, false, 4, 4, 0, 3, 0, 0, 0})) << "the tail goes too";
    EXPECT_EQ(recognizer->detectedBlankSpanCount(), 0);
    EXPECT_TRUE(recognizer->calls.empty());
}

TEST_F(MultilingualRescue, TwoAudibleWindowsWithoutWordsAreDecodedAgainFromThePreRoll) {
    auto recognizer = loaded();
    const auto audio = windows("qqqqaaqq");
    // The first window is frame 10, so the sound lies in frames 14 and 15, and the quiet frames 16
    // and 17 close the span.
    Probe::updateRescueSpans(*recognizer, audio, 10);
    EXPECT_EQ(recognizer->detectedBlankSpanCount(), 1);
    EXPECT_EQ(recognizer->blankRescueCount(), 0) << "the sound holds no word";
    // Pre-roll (3 windows), the span and the two quiet windows, padded to one chunk, then one
    // chunk of silence.
    ASSERT_EQ(recognizer->calls.size(), 2u);
    // Of the four leading quiet windows the first has already left the pre-roll, so the expected
    // audio starts one window in. Seven windows, 8960 samples, remain and are filled up with
    // zeros.
    std::vector<float> expected(audio.begin() + window, audio.end());
    expected.resize(multilingualChunk, 0.0f);
    EXPECT_EQ(recognizer->calls[0].chunk, expected);
    EXPECT_FALSE(recognizer->calls[0].next);
    EXPECT_EQ(recognizer->calls[1].chunk, silence(multilingualChunk));
    EXPECT_FALSE(Probe::inBlankRescue(*recognizer));
}

// A word already in the stream and whether it keeps a nearby span from being decoded again.
struct Suppression {
    std::string name;
    std::string token;
    // In seconds, written as a frame number times 0.08.
    double start;
    bool suppressed;
};

class MultilingualRescueWords : public MultilingualTest, public ::testing::WithParamInterface<Suppression> {};

// A word counts as belonging to the sound if it starts between one frame before the span and five
// frames after it. For frames 14 and 15 that is 13 to 20, so 12 and 21 are the nearest starts that
// don't suppress.
TEST_P(MultilingualRescueWords, AWordNearTheSpanSuppressesTheSecondPass) {
    const Suppression& c = GetParam();
    auto recognizer = loaded();
    Probe::setStream(*recognizer, {100}, {timing(c.token, 100, c.start)});
    Probe::updateRescueSpans(*recognizer, windows("qqqqaaqq"), 10);  // span frames 14 and 15
    EXPECT_EQ(recognizer->detectedBlankSpanCount(), c.suppressed ? 0 : 1);
    // Counting and decoding go together: a suppressed span does neither.
    EXPECT_EQ(recognizer->calls.empty(), c.suppressed);
}

// The last two cases start inside the span, at frame 14, so only their lack of a letter or digit
// keeps them from suppressing.
INSTANTIATE_TEST_SUITE_P(Cases, MultilingualRescueWords,
                         ::testing::Values(Suppression{"OneFrameBefore", "hello", 13 * 0.08, true},
                                           Suppression{"FiveFramesAfter", "hello", 20 * 0.08, true},
                                           Suppression{"TwoFramesBefore", "hello", 12 * 0.08, false},
                                           Suppression{"SixFramesAfter", "hello", 21 * 0.08, false},
                                           Suppression{"MarkerOnly", "\u2581", 14 * 0.08, false},
                                           Suppression{"Punctuation", "\u2581,", 14 * 0.08, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MultilingualRescue, ASpanPastFifteenSecondsIsDropped) {
    auto recognizer = loaded();
    const std::vector<float> loud(multilingualChunk, 0.1f);
    // Fourteen chunks of 14 frames are 196 frames or 15.68 seconds; thirteen would be 14.56, still
    // under the limit. The frame number advances by 14 each time, so the span runs on without a
    // gap.
    for (int i = 0; i < 14; ++i) Probe::updateRescueSpans(*recognizer, loud, 14 * i);
    const auto open = Probe::span(*recognizer);
    EXPECT_TRUE(open.open);
    EXPECT_TRUE(open.overflowed);
    EXPECT_EQ(open.audio, 0u) << "the audio is let go";
    // An overflowed span stays open until two quiet windows end it, so the rest of the same long
    // sound can't start a fresh span. It is then dropped without being counted.
    Probe::updateRescueSpans(*recognizer, windows("qq"), 196);
    EXPECT_FALSE(Probe::span(*recognizer).open);
    EXPECT_EQ(recognizer->detectedBlankSpanCount(), 0);
    EXPECT_TRUE(recognizer->calls.empty());
}

TEST_F(MultilingualRescue, ASecondPassWithoutWordsIsOnlyLogged) {
    auto recognizer = loaded();
    Probe::setStream(*recognizer, {100, frenchTag}, {timing("\u2581t100", 100, 0.0)});
    LogCapture log;
    // The audio is 0.4 + 0.4 + 0.48 = 1.28 seconds, the same as the 16 frames from 37 to 53. What
    // the pass emitted is taken out again, so the stream keeps just its own two ids.
    Probe::rescueDecode(*recognizer, tones({{frenchTag, 0.4}, {missingToneId, 0.4}, {0, 0.48}}), 37, 53);
    const std::string logged = log.release();
    EXPECT_EQ(Probe::accumulatedTokenIds(*recognizer), (std::vector<int>{100, frenchTag})) << "a tag and no piece";
    EXPECT_EQ(recognizer->getTokenTimings().size(), 1u);
    EXPECT_EQ(recognizer->blankRescueCount(), 0);
    EXPECT_NE(logged.find("Blank-span rescue found no lexical content in a 1.28s span at frame 37"),
              std::string::npos)
        << logged;
}

TEST_F(MultilingualRescue, RescuedWordsAreSplicedByTimeAndTheStreamIsPutBack) {
    auto recognizer = loaded();
    // Real decoding comes first so that the state differs from that of a new stream; otherwise a
    // plain reset would look like a restoration.
    recognizer->process(tones({{100, 0.4}, {0, 1.84}}));  // two chunks: the stream's own state
    ASSERT_EQ(Probe::accumulatedTokenIds(*recognizer), (std::vector<int>{100}));
    // The tag has no timing, so there are three ids but two timings. The splice has to find the
    // right place among the ids too: after the tag and before 300.
    Probe::setStream(*recognizer, {100, frenchTag, 300},
                     {timing("\u2581t100", 100, 0.0), timing("\u2581t300", 300, 2.0)});
    const auto cacheLen = values(*Probe::cacheLen(*recognizer));
    const auto melCache = values(*Probe::melCache(*recognizer));
    const auto h = values(*Probe::hState(*recognizer));
    const auto lastToken = Probe::lastTokenValue(*recognizer);
    const auto base = Probe::absoluteFrameBase(*recognizer);
    const auto chunks = recognizer->chunkCount();
    const auto processed = Probe::processedChunks(*recognizer);
    int callbacks = 0;
    recognizer->setPartialCallback([&](const std::string& text) {
        ++callbacks;
        EXPECT_EQ(text, "t100 t200 t300");
    });

    LogCapture log;
    // The word follows 0.16 seconds of silence, two frames, so it starts at frame 8 + 2 = 10. That
    // is 0.8 seconds, between the words at 0.0 and 2.0. The log gives the length of the audio,
    // 0.16 + 0.32 + 0.16 = 0.64 seconds, and not that of frames 8 to 13.
    Probe::rescueDecode(*recognizer, tones({{0, 0.16}, {200, 0.32}, {0, 0.16}}), 8, 13);
    const std::string logged = log.release();
    EXPECT_EQ(Probe::accumulatedTokenIds(*recognizer), (std::vector<int>{100, frenchTag, 200, 300}));
    const auto timings = recognizer->getTokenTimings();
    ASSERT_EQ(timings.size(), 3u);
    EXPECT_EQ(timings[1].tokenId, 200);
    EXPECT_NEAR(timings[1].startTime, 10 * 0.08, 1e-9) << "on the stream's clock";
    EXPECT_EQ(recognizer->blankRescueCount(), 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NE(logged.find("Blank-span rescue recovered 1 token from a 0.64s span at frame 8"), std::string::npos)
        << logged;

    // The live stream continues from these values, so a leftover from the second pass would alter
    // the decoding of the next chunk.
    EXPECT_EQ(values(*Probe::cacheLen(*recognizer)), cacheLen);
    EXPECT_EQ(values(*Probe::melCache(*recognizer)), melCache);
    EXPECT_EQ(values(*Probe::hState(*recognizer)), h);
    EXPECT_EQ(Probe::lastTokenValue(*recognizer), lastToken);
    EXPECT_EQ(Probe::absoluteFrameBase(*recognizer), base);
    EXPECT_EQ(recognizer->chunkCount(), chunks);
    EXPECT_EQ(Probe::processedChunks(*recognizer), processed);
    EXPECT_FALSE(Probe::inBlankRescue(*recognizer));
}

TEST_F(MultilingualRescue, AWordPastTheSpanEndIsKeptAtTheEnd) {
    auto recognizer = loaded();
    // After 0.4 seconds of silence, five frames, the word would start at frame 15. The span ends
    // at 12, so the start is moved there and the word lasts one frame.
    Probe::rescueDecode(*recognizer, tones({{0, 0.4}, {200, 0.32}, {0, 0.4}}), 10, 12);
    const auto timings = recognizer->getTokenTimings();
    ASSERT_EQ(timings.size(), 1u);
    EXPECT_NEAR(timings[0].startTime, 12 * 0.08, 1e-9);
    EXPECT_NEAR(timings[0].endTime, 13 * 0.08, 1e-9);
}

TEST_F(MultilingualRescue, AFailedPassIsCutBackAndTheStateRestoredBeforeTheError) {
    FailingRecognizer recognizer;
    Probe::install(recognizer, {.folder = multilingualSet()});
    Probe::setStream(recognizer, {100}, {timing("\u2581t100", 100, 0.0)});
    recognizer.failAt = 2;  // the pass's silent chunk, after its first chunk emitted a word
    const auto h = values(*Probe::hState(recognizer));
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::rescueDecode(recognizer, tones({{200, 0.4}, {0, 0.4}}), 20, 30); })
                  .errorDescription(),
              "ASR processing failed: chunk refused");
    // The 0.8 seconds of audio fit into one chunk, so the refused second one is the silence after
    // it.
    ASSERT_EQ(recognizer.calls.size(), 1u);
    // The word from the first chunk had already been emitted when the second threw, so the tokens
    // and timings must be cut back as well as the model state.
    EXPECT_EQ(Probe::accumulatedTokenIds(recognizer), (std::vector<int>{100}));
    EXPECT_EQ(recognizer.getTokenTimings().size(), 1u);
    EXPECT_EQ(values(*Probe::hState(recognizer)), h);
    EXPECT_EQ(Probe::absoluteFrameBase(recognizer), 0);
    EXPECT_FALSE(Probe::inBlankRescue(recognizer));
}

TEST_F(MultilingualRescue, FinishClosesAnOpenSpan) {
    auto recognizer = loaded();
    // Both audible windows are the last of the chunk. No quiet window follows to close the span,
    // which leaves that to finish().
    recognizer->process(windows("qqqqqqqqqqqqaa"));  // one chunk, still audible at its end
    EXPECT_TRUE(Probe::span(*recognizer).open);
    recognizer->finish();
    EXPECT_EQ(recognizer->detectedBlankSpanCount(), 1);
    EXPECT_FALSE(Probe::span(*recognizer).open);
}

TEST(MultilingualRescueText, LexicalContentIsALetterMarkOrDigitOfAnyScript) {
    // The word mark U+2581 is a symbol and doesn't count, while the lone combining accent U+0301
    // and the CJK character U+6771 do.
    for (const auto& [text, lexical] : std::vector<std::pair<std::string, bool>>{
             {"hello", true}, {"\u2581", false}, {"\u2581,", false}, {"", false}, {"7", true},
             {"\u6771", true}, {"\u0301", true}, {"?!", false}})
        EXPECT_EQ(Manager::containsLexicalContent(text), lexical) << text;
}

}  // namespace
