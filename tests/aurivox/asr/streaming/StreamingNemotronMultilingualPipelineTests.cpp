/*
 * Checks the streaming multilingual recognizer from its array helpers up to whole streams,
 * comparing exact tokens, frame times and cache contents. The helper tests use arrays whose values
 * reveal the band and frame they came from; the stream tests feed audio in chunks of 1.12 s, which
 * is 14 frames of 80 ms, and swap models in to force a decode path or a failure. The cache length
 * doubles as a count of encoder runs: it starts at 1 and grows by one per run, including a run
 * made ahead for the next chunk. The gate threshold is read once per process, so the tests that
 * set it run in child processes and report through the exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"
#include "support/MultiArrayValues.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using mirelo::testing::ScopedEnv;
using mirelo::testing::thrownBy;
using mirelo::testing::valuesOf;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Manager = StreamingNemotronMultilingualAsrManager;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;

namespace {

// A [1, bands, frames] array whose element (i, j) is 100·i + j + 1 (+ `offset`).
MLMultiArrayPtr numbered(std::int64_t bands, std::int64_t frames, float offset = 0) {
    // Values are written by linear index in row order, so with 2 bands of 3 frames index 3 holds
    // 101, the first frame of band 1. Any misplaced element can be traced to its origin by its
    // value.
    auto array = MLMultiArray::make({1, bands, frames}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < bands; ++i)
        for (std::int64_t j = 0; j < frames; ++j) array->setValue(i * frames + j, 100.0 * i + j + 1 + offset);
    return array;
}

// Frame j of band i of a [1, bands, frames] array.
double at(const MLMultiArray& array, std::int64_t i, std::int64_t j) { return array.value(i * array.shape()[2] + j); }

// One window layout. Band 1 is listed rather than band 0 because its values also show that the
// band offset was applied in both the source and the window.
struct WindowCase {
    std::string name;
    std::int64_t cacheFrames;  // -1: no cache
    std::int64_t chunkFrames;
    std::vector<double> band1;  // band 1 of the [1, 2, 6] window (pre-encode cache 3)
};

class MultilingualBuffers : public MultilingualTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MultilingualBuffers, TheWindowPutsTheCacheFirstAndTheChunkAtThePreEncodeFrame) {
    const WindowCase& c = GetParam();
    // The offset of 1000 keeps the two sources apart: in band 1 the cache starts at 1101 and the
    // chunk at 101. A negative frame count becomes a null cache, which must act like three frames
    // of zeros.
    const auto cache = c.cacheFrames < 0 ? nullptr : numbered(2, c.cacheFrames, 1000);
    const auto chunk = numbered(2, c.chunkFrames);
    // The chunk lands at frame 3 whatever the cache holds. A one-frame cache gives 1101, 0, 0 and
    // then the chunk, so a short cache is aligned to the left and not moved up against the chunk.
    // A chunk of 5 frames is cut to the 3 that fit, and a chunk of 1 leaves zeros behind it.
    const auto window = Probe::prependPure(cache.get(), *chunk, 6, 2, 3);
    ASSERT_EQ(window->shape(), (std::vector<std::int64_t>{1, 2, 6}));
    std::vector<double> band1;
    for (std::int64_t j = 0; j < 6; ++j) band1.push_back(at(*window, 1, j));
    EXPECT_EQ(band1, c.band1);
    EXPECT_EQ(at(*window, 0, 3), 1) << "band 0 too";
}

// The cases cover a missing, a partial and a full cache, and a chunk longer and shorter than the
// three frames left for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultilingualBuffers,
    ::testing::Values(WindowCase{"NoCache", -1, 3, {0, 0, 0, 101, 102, 103}},
                      WindowCase{"ShortCache", 1, 3, {1101, 0, 0, 101, 102, 103}},
                      WindowCase{"FullCache", 3, 3, {1101, 1102, 1103, 101, 102, 103}},
                      WindowCase{"LongChunk", 3, 5, {1101, 1102, 1103, 101, 102, 103}},
                      WindowCase{"ShortChunk", -1, 1, {0, 0, 0, 101, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MultilingualTest, TheMelCacheIsTheChunksLastFramesInOrder) {
    // Of 5 frames the last 3 are kept, so band 0 gives 3, 4, 5 and band 1 gives 103, 104, 105.
    const auto longer = Probe::extractPure(*numbered(2, 5), 2, 3);
    EXPECT_EQ(valuesOf(*longer), (std::vector<double>{3, 4, 5, 103, 104, 105}));
    // With fewer frames than the cache can hold, the result shrinks to the frames there are
    // instead of being padded. The window builder is what fills the gap with zeros later.
    const auto shorter = Probe::extractPure(*numbered(2, 2), 2, 3);
    EXPECT_EQ(shorter->shape(), (std::vector<std::int64_t>{1, 2, 2}));
    EXPECT_EQ(valuesOf(*shorter), (std::vector<double>{1, 2, 101, 102}));
    EXPECT_EQ(thrownBy<ASRError>([] { Probe::extractPure(*numbered(3, 2), 2, 3); }).kind(),
              ASRError::Kind::processingFailed)
        << "bands other than the configuration's";
}

// Frames must be located through the strides the source array reports, since neither source here
// is stored in packed order. The fill helpers write into an array the caller owns, while the
// extract helpers return a new one; both must read the same elements.
TEST_F(MultilingualTest, StepsAreReadThroughTheSourcesStrides) {
    auto recognizer = loaded();
    // A transposed view: storage [T = 3][D = 4], seen as [1, D, T].
    std::vector<float> storage(12);
    // The value 10·d + t names channel and frame, so frame 2 must come out as 2, 12, 22, 32.
    for (int t = 0; t < 3; ++t)
        for (int d = 0; d < 4; ++d) storage[t * 4 + d] = static_cast<float>(10 * d + t);
    // With strides 1 for D and 4 for T, element (d, t) sits at d + 4·t. Reading by shape alone
    // would take (1, 0) from index 3 and return 30 instead of 10.
    const auto encoded = MLMultiArray::make(storage.data(), {1, 4, 3}, MLMultiArrayDataType::float32, {12, 1, 4});
    auto step = MLMultiArray::make({1, 4, 1}, MLMultiArrayDataType::float32);
    Probe::fillEncoderStep(*recognizer, *step, *encoded, 2);
    EXPECT_EQ(valuesOf(*step), (std::vector<double>{2, 12, 22, 32}));
    EXPECT_EQ(valuesOf(*Probe::extractEncoderStep(*recognizer, *encoded, 1)), (std::vector<double>{1, 11, 21, 31}));

    // Projected output [1, T = 2, P = 3], padded rows of 5.
    std::vector<float> rows{1, 2, 3, -1, -1, 4, 5, 6, -1, -1};
    // The row stride is 5 although a row has 3 values, so frame 1 starts at index 5 and reads 4,
    // 5, 6. Taking the width as the stride would start at index 3 and pick up the -1 padding.
    const auto projected = MLMultiArray::make(rows.data(), {1, 2, 3}, MLMultiArrayDataType::float32, {10, 5, 1});
    auto projStep = MLMultiArray::make({1, 1, 3}, MLMultiArrayDataType::float32);
    Probe::fillEncoderProjStep(*recognizer, *projStep, *projected, 1);
    EXPECT_EQ(valuesOf(*projStep), (std::vector<double>{4, 5, 6}));
    const auto made = Probe::extractEncoderProjStep(*recognizer, *projected, 0);
    EXPECT_EQ(made->shape(), (std::vector<std::int64_t>{1, 1, 3}));
    EXPECT_EQ(valuesOf(*made), (std::vector<double>{1, 2, 3}));

    // Only the first of several decoder steps.
    const auto slice = Probe::sliceDecoderOutput(*recognizer, *numbered(3, 4));
    EXPECT_EQ(slice->shape(), (std::vector<std::int64_t>{1, 3, 1}));
    EXPECT_EQ(valuesOf(*slice), (std::vector<double>{1, 101, 201}));
}

// A token's start is (base + frame) · 0.08 s and its end is one frame later. Four appends leave
// three timings because the language tag is dropped, while an id without a vocabulary piece is
// still kept, with an empty text.
TEST_F(MultilingualTest, TokenTimesCountEightyMillisecondFramesFromTheBase) {
    auto recognizer = loaded();
    Probe::setFrameBase(*recognizer, 100);
    Probe::appendTokenTiming(*recognizer, 200, 3);
    Probe::appendTokenTiming(*recognizer, 200, 3);
    Probe::appendTokenTiming(*recognizer, englishTag, 3);  // a tag: no time
    Probe::appendTokenTiming(*recognizer, 5000, 0);  // beyond the vocabulary
    const auto timings = recognizer->getTokenTimings();
    ASSERT_EQ(timings.size(), 3u);
    // Base 100 plus frame 3 is frame 103, and 103 · 0.08 = 8.24 s.
    EXPECT_DOUBLE_EQ(timings[0].startTime, 103 * 0.08);
    EXPECT_DOUBLE_EQ(timings[0].endTime, 103 * 0.08 + 0.08);
    EXPECT_NEAR(timings[0].startTime, 8.24, 1e-12);
    EXPECT_NEAR(timings[0].endTime, 8.32, 1e-12);
    EXPECT_EQ(timings[0].token, "\u2581t200");
    EXPECT_EQ(timings[0].confidence, 1.0f);
    EXPECT_EQ(timings[1].startTime, timings[0].startTime) << "one frame, one time";
    EXPECT_EQ(timings[2].token, "") << "no piece for the id";
    EXPECT_EQ(timings[2].tokenId, 5000);
    EXPECT_DOUBLE_EQ(timings[2].startTime, 8.0);
}

// A value without content stands for an unset variable, and a threshold of 0 means the gate is
// off.
struct GateSetting {
    std::optional<std::string> value;
    double threshold;
};

// The entire string has to parse and the result has to lie strictly between 0 and 1, otherwise the
// threshold falls back to 0. A leading space or a trailing letter is therefore enough to switch
// the gate off, as are the bounds 0 and 1 themselves. Reading goes through a passed-in
// environment, so the value cached for the process is not involved.
TEST(MultilingualGate, TheThresholdMustBeAWholeNumberStrictlyBetweenZeroAndOne) {
    using platform::foundation::FixedEnvironment;
    const std::vector<GateSetting> cases{{std::nullopt, 0}, {"1", 0},   {"0", 0},      {"-0.5", 0},  {" 0.01", 0},
                                         {"abc", 0},        {"", 0},    {"0.01x", 0},  {"0.01", 0.01f}, {"0.5", 0.5f}};
    for (const auto& c : cases) {
        const FixedEnvironment environment =
            c.value ? FixedEnvironment{{"AURIVOX_VAD_RMS_THRESHOLD", *c.value}} : FixedEnvironment{};
        // The table holds 0.01f widened to double, so casting back restores the identical float
        // and an exact comparison is possible.
        EXPECT_EQ(Probe::readThreshold(environment), static_cast<float>(c.threshold))
            << c.value.value_or("(unset)");
    }
    // The hangover accepts whole positive integers, with an optional plus sign, and falls back to
    // 2 for the rest. Zero and negative numbers are refused too, and so is "4 " because of its
    // trailing space.
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> hangovers{
        {std::nullopt, 2}, {"1", 1}, {"0", 2}, {"-3", 2}, {"", 2}, {"abc", 2}, {"+4", 4}, {"4 ", 2}};
    for (const auto& [value, chunks] : hangovers) {
        const FixedEnvironment environment =
            value ? FixedEnvironment{{"AURIVOX_VAD_HANGOVER_CHUNKS", *value}} : FixedEnvironment{};
        EXPECT_EQ(Probe::readHangover(environment), chunks) << value.value_or("(unset)");
    }
}


// A quiet chunk is still decoded until the run of quiet chunks reaches the hangover. With the
// default of 2 the first quiet chunk is decoded and the second and third are skipped; with 1 all
// three are skipped; with 4 none is, since the run only gets to 3. Speech sets the run back to 0.
TEST_F(MultilingualTest, QuietChunksAreSkippedAfterTheHangoverInAFreshProcess) {
    // The threadsafe style starts the test binary again for the child instead of only forking, so
    // the child begins with a threshold that has not been read yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [this](const char* hangover, const std::vector<bool>& expectDecoded) {
        // The variables have to be set before the recognizer is loaded and before the first
        // threshold query, because the first read fixes the value for the process.
        setenv("AURIVOX_VAD_RMS_THRESHOLD", "0.01", 1);
        if (hangover) setenv("AURIVOX_VAD_HANGOVER_CHUNKS", hangover, 1);
        auto recognizer = loaded();
        const auto speech = tones({{200, 1.12}});
        const std::vector<std::vector<float>> sequence{speech, silence(multilingualChunk), silence(multilingualChunk),
                                                       silence(multilingualChunk), speech};
        // The expected length of the quiet run after each chunk. It keeps counting past the
        // hangover, whether or not the chunk was skipped.
        const std::vector<std::int64_t> lows{0, 1, 2, 3, 0};
        bool ok = Probe::threshold() == 0.01f;
        std::int64_t base = 0, skipped = 0;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            // A chunk counts as decoded if the processed count moved by one, so skipping is
            // observed from outside and not taken from the skip counter that is checked below.
            const std::int64_t processed = Probe::processedChunks(*recognizer);
            Probe::processChunk(*recognizer, sequence[i]);
            const bool decoded = Probe::processedChunks(*recognizer) == processed + 1;
            ok = ok && decoded == expectDecoded[i] && Probe::vadConsecutiveLowChunks(*recognizer) == lows[i];
            // The frame base advances by 14 for skipped chunks as well. Otherwise the speech after
            // a pause would get times that are too early by 1.12 s per skipped chunk.
            base += 14;
            skipped += decoded ? 0 : 1;
            ok = ok && Probe::absoluteFrameBase(*recognizer) == base && recognizer->vadSkipCount() == skipped;
        }
        // The chunk count includes skipped chunks, unlike the processed count.
        ok = ok && recognizer->chunkCount() == 5;
        // An empty chunk is quiet too and moves the clock by nothing.
        Probe::processChunk(*recognizer, {});
        // The last chunk was speech, so the empty one is the first of a new quiet run and shares
        // the fate of the first silence, at index 1: skipped with a hangover of 1, not skipped
        // with 2 or 4.
        ok = ok && recognizer->vadSkipCount() == skipped + (expectDecoded[1] ? 0 : 1);
        setenv("AURIVOX_VAD_RMS_THRESHOLD", "0", 1);  // read once: a later change does not matter
        ok = ok && Probe::threshold() == 0.01f;
        // Failed expectations inside the child would not reach the parent, so the checks are
        // gathered in one flag and handed over as the exit code.
        std::exit(ok ? 0 : 1);
    };
    // Each call gets a child process of its own, so the variables set for one hangover do not
    // reach the next.
    EXPECT_EXIT(run(nullptr, {true, true, false, false, true}), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run("1", {true, false, false, false, true}), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run("+4", {true, true, true, true, true}), ::testing::ExitedWithCode(0), "");
}

TEST_F(MultilingualTest, WithoutAThresholdNoChunkIsGated) {
    // The threshold comes from the environment this process was started with, so the test can only
    // make its claim when that leaves the gate off.
    if (Probe::threshold() > 0) GTEST_SKIP() << "the process runs with a gate";
    auto recognizer = loaded();
    for (int i = 0; i < 4; ++i) Probe::processChunk(*recognizer, silence(multilingualChunk));
    EXPECT_EQ(recognizer->vadSkipCount(), 0);
    // With the gate off the quiet run is not even counted: four silent chunks leave it at 0 and
    // all four are decoded.
    EXPECT_EQ(Probe::vadConsecutiveLowChunks(*recognizer), 0);
    EXPECT_EQ(Probe::processedChunks(*recognizer), 4);
}

// A snapshot of the decoded tokens and of the encoder and mel caches after a run, held as plain
// values so that two recognizers can be compared after one of them is gone.
struct RunResult {
    std::vector<int> ids;
    std::vector<TokenTiming> timings;
    std::vector<double> cacheChannel, cacheTime, cacheLen, melCache;
};

class MultilingualPrefetch : public MultilingualTest {
protected:
    std::vector<float> speech() {
        // The parts add up to 5.04 s, or four and a half chunks. Tones, silences and a language
        // tag cross the chunk borders at different places, so a cache passed on wrongly has a
        // chance to show.
        return tones({{200, 0.4}, {0, 0.4}, {300, 0.8}, {germanTag, 0.24}, {400, 0.6}, {0, 0.5}, {500, 0.5},
                      {250, 1.0}, {0, 0.6}});
    }
    // The audio must contain at least one chunk that gets decoded, since the mel cache is null
    // before that and is dereferenced here.
    RunResult run(Manager& recognizer, const std::vector<float>& audio) {
        recognizer.process(audio);
        return {Probe::accumulatedTokenIds(recognizer), recognizer.getTokenTimings(),
                valuesOf(*Probe::cacheChannel(recognizer)), valuesOf(*Probe::cacheTime(recognizer)),
                valuesOf(*Probe::cacheLen(recognizer)), valuesOf(*Probe::melCache(recognizer))};
    }
};

// Encoding the next chunk while the current one is decoded may change the timing of the work but
// not its result. Tokens, start times and caches are therefore compared for exact equality.
TEST_F(MultilingualPrefetch, EncodingAheadGivesWhatEncodingInTurnGives) {
    const auto audio = speech();
    auto ahead = loaded();
    const RunResult on = run(*ahead, audio);
    RunResult off;
    {
        // The variable stays set over both loading and running, so the comparison holds whichever
        // of the two consults it.
        const ScopedEnv disabled("AURIVOX_DISABLE_TRIPLE_STAGE", "");
        auto inTurn = loaded();
        off = run(*inTurn, audio);
    }
    // Two empty runs would also be equal, so the comparison is only worth something once tokens
    // exist.
    ASSERT_FALSE(on.ids.empty());
    EXPECT_EQ(on.ids, off.ids);
    ASSERT_EQ(on.timings.size(), off.timings.size());
    for (std::size_t i = 0; i < on.timings.size(); ++i) {
        EXPECT_EQ(on.timings[i].tokenId, off.timings[i].tokenId);
        EXPECT_EQ(on.timings[i].startTime, off.timings[i].startTime);
    }
    EXPECT_EQ(on.cacheChannel, off.cacheChannel);
    EXPECT_EQ(on.cacheTime, off.cacheTime);
    EXPECT_EQ(on.cacheLen, off.cacheLen);
    EXPECT_EQ(on.melCache, off.melCache);
}

// The cache length shows who encoded what. It goes from 1 to 2 for chunk 1 and to 3 for chunk 2
// encoded ahead; processing chunk 2 then takes the held result and leaves it at 3. A second
// encoder run for the same chunk would give 4.
TEST_F(MultilingualPrefetch, ANextChunkIsHeldAndTakenOver) {
    const auto chunks = chunksOf(speech());
    auto recognizer = loaded();
    Probe::processChunkWithNext(*recognizer, chunks[0], chunks[1]);
    EXPECT_TRUE(Probe::holdsPrefetch(*recognizer));
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*recognizer)), (std::vector<double>{3})) << "the caches stand after chunk 2";
    Probe::processChunkWithNext(*recognizer, chunks[1], std::nullopt);
    EXPECT_FALSE(Probe::holdsPrefetch(*recognizer)) << "no next chunk, nothing held";
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*recognizer)), (std::vector<double>{3})) << "chunk 2 ran no encoder";

    {
        const ScopedEnv disabled("AURIVOX_DISABLE_TRIPLE_STAGE", "");
        auto off = loaded();
        Probe::processChunkWithNext(*off, chunks[0], chunks[1]);
        EXPECT_FALSE(Probe::holdsPrefetch(*off));
    }
    auto stateful = loaded({.encoder = multilingualVariant("encoder_stateful")});
    ASSERT_TRUE(Probe::hasEncoderState(*stateful));
    Probe::processChunkWithNext(*stateful, chunks[0], chunks[1]);
    EXPECT_FALSE(Probe::holdsPrefetch(*stateful)) << "a stateful encoder is never encoded ahead";
    // One encoder run, from 1 to 2: the next chunk was offered but not encoded.
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*stateful)), (std::vector<double>{2}));
}

// Which decode path runs depends on the models present and on the vocabulary bias. A path's use is
// shown by its tokens, or by putting in a model that is bound to fail and seeing whether its error
// appears.
TEST_F(MultilingualTest, PathsAreChosenFromTheLoadedModels) {
    const auto audio = tones({{200, 0.4}, {0, 0.4}, {300, 0.8}, {0, 0.64}});
    auto reference = loaded({.bare = false});
    reference->process(audio);
    const auto expected = Probe::accumulatedTokenIds(*reference);
    ASSERT_EQ(expected, (std::vector<int>{200, 300}));

    // The arg-max model alone decodes the same.
    auto argmax = loaded({.fused = false, .bare = false});
    Probe::putModel(*argmax, "decoderJointArgmax", multilingualVariant("decoder_joint_argmax"));
    argmax->process(audio);
    EXPECT_EQ(Probe::accumulatedTokenIds(*argmax), expected);

    // With a bias the merged model is preferred to the arg-max one; the broken merged model shows it.
    auto biased = loaded({.fused = false, .bare = false});
    Probe::putModel(*biased, "decoderJointArgmax", multilingualVariant("decoder_joint_argmax"));
    Probe::putModel(*biased, "decoderJoint", nemotronVariant("decoder_joint_no_logits"));
    // Tone 300 starts at 0.8 s, inside the first chunk, so both tokens are out after it. The
    // second chunk holds the rest of that tone and silence and adds nothing, which is why the same
    // list is expected again below.
    Probe::processChunk(*biased, chunksOf(audio)[0]);
    EXPECT_EQ(Probe::accumulatedTokenIds(*biased), expected) << "B2 without a bias";
    Probe::setVocabularyBias(*biased, true);
    // The failure proves that the merged model was picked, since the arg-max model next to it
    // worked a moment ago. The failed chunk is rolled back, so the same chunk can be passed in
    // again afterwards.
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunk(*biased, chunksOf(audio)[1]); }).errorDescription(),
              "ASR processing failed: Fused decoder_joint failed");
    // An empty path takes the merged model out.
    Probe::putModel(*biased, "decoderJoint", {});
    Probe::processChunk(*biased, chunksOf(audio)[1]);  // only B2 left: taken even with a bias
    EXPECT_EQ(Probe::accumulatedTokenIds(*biased), expected);

    // The projected-frame model needs a projection, which this encoder does not give.
    auto projected = loaded({.bare = false});
    Probe::putModel(*projected, "decoderJointNoEncProj", multilingualVariant("decoder_joint_noencproj"));
    projected->process(audio);
    EXPECT_EQ(Probe::accumulatedTokenIds(*projected), expected);
}

// One combination of models and the error it must give. A non-empty model name is installed in its
// slot of a recognizer loaded without decode models.
struct FailureCase {
    std::string name;
    bool fused;
    std::string decoder, joint, fusedPart;
    std::string message;
};

class MultilingualPathFailures : public MultilingualTest, public ::testing::WithParamInterface<FailureCase> {};

// A chunk that fails during decoding must undo what its encoder run changed: the cache length is
// back at 1, the mel cache is null again and the frame base has not moved. The chunk count is the
// exception, as it goes up to 1 for a failed chunk too.
TEST_P(MultilingualPathFailures, AMissingOutputNamesItsStage) {
    const FailureCase& c = GetParam();
    auto recognizer = loaded({.fused = false, .bare = false});
    if (!c.decoder.empty()) Probe::putModel(*recognizer, "decoder", nemotronVariant(c.decoder));
    if (!c.joint.empty()) Probe::putModel(*recognizer, "joint", nemotronVariant(c.joint));
    if (!c.fusedPart.empty()) Probe::putModel(*recognizer, "decoderJoint", nemotronVariant(c.fusedPart));
    const auto chunk = tones({{200, 1.12}});
    const auto error = thrownBy<ASRError>([&] { Probe::processChunk(*recognizer, chunk); });
    EXPECT_EQ(error.errorDescription(), "ASR processing failed: " + c.message);
    EXPECT_EQ(Probe::processedChunks(*recognizer), 0);
    EXPECT_EQ(Probe::absoluteFrameBase(*recognizer), 0);
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*recognizer)), (std::vector<double>{1})) << "the caches are put back";
    EXPECT_EQ(Probe::melCache(*recognizer), nullptr);
    EXPECT_EQ(recognizer->chunkCount(), 1);
}

// The path is chosen before a model is run, so a decoder on its own gives the "no path" message
// and not "Decoder failed". To reach a stage, the ones before it must work: the Joint case borrows
// the regular decoder through a relative path, and the Decoder case supplies a joint so that the
// bare path is eligible.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultilingualPathFailures,
    ::testing::Values(
        FailureCase{"NoPath", false, "", "", "", "No decode path: need a fused decoder_joint (B1/B3/B2) or bare decoder+joint"},
        FailureCase{"DecoderOnly", false, "decoder_no_out", "", "",
                    "No decode path: need a fused decoder_joint (B1/B3/B2) or bare decoder+joint"},
        FailureCase{"Fused", true, "", "", "decoder_joint_no_logits", "Fused decoder_joint failed"},
        FailureCase{"Decoder", false, "decoder_no_out", "joint_greedy", "", "Decoder failed"},
        FailureCase{"Joint", false, "../../multilingual/latin_1120ms/decoder", "joint_no_logits", "", "Joint failed"}),
    [](const auto& info) { return info.param.name; });

// A joint that emits at every step would never leave a frame by itself, so the cap of ten has to
// end it. Tokens of one frame share a start time, which lets the test count them.
TEST_F(MultilingualTest, AFrameGivesAtMostTenTokens) {
    auto recognizer = loaded({.fused = false});
    Probe::putModel(*recognizer, "joint", nemotronVariant("joint_greedy"));  // a tone emits at every step
    Probe::processChunk(*recognizer, tones({{200, 0.16}, {0, 0.96}}));
    const auto timings = recognizer->getTokenTimings();
    ASSERT_FALSE(timings.empty());
    // Every frame that emits runs into the cap, so the total is a multiple of ten.
    EXPECT_EQ(timings.size() % 10, 0u);
    std::size_t first = 0;
    while (first < timings.size() && timings[first].startTime == timings[0].startTime) ++first;
    EXPECT_EQ(first, 10u);
}

// The failing chunk is one whose encoder result was already held from the call before. The
// rollback must restore that held result along with the caches, the last token and the token list;
// otherwise the retry would encode the chunk from caches that are already past it.
TEST_F(MultilingualTest, AFailedChunkLeavesTheStreamAsItWasSoARetryMatchesACleanRun) {
    const auto chunks = chunksOf(tones({{200, 0.4}, {0, 0.8}, {300, 0.5}, {frenchTag, 0.3}, {400, 0.5}, {0, 0.86}}));
    ASSERT_EQ(chunks.size(), 3u);
    auto clean = loaded({.bare = false});
    for (std::size_t i = 0; i < chunks.size(); ++i)
        Probe::processChunkWithNext(*clean, chunks[i], i + 1 < chunks.size() ? std::optional(chunks[i + 1]) : std::nullopt);

    auto retried = loaded({.bare = false});
    Probe::processChunkWithNext(*retried, chunks[0], chunks[1]);
    ASSERT_TRUE(Probe::holdsPrefetch(*retried));
    // Taken after chunk 1 and before the failure, these values are what the rollback has to bring
    // back.
    const auto ids = Probe::accumulatedTokenIds(*retried);
    const auto cacheLen = valuesOf(*Probe::cacheLen(*retried));
    const auto lastToken = Probe::lastTokenValue(*retried);
    Probe::putModel(*retried, "decoderJoint", nemotronVariant("decoder_joint_no_logits"));
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunkWithNext(*retried, chunks[1], chunks[2]); }).kind(),
              ASRError::Kind::processingFailed);
    EXPECT_EQ(Probe::accumulatedTokenIds(*retried), ids);
    EXPECT_TRUE(Probe::holdsPrefetch(*retried)) << "the held result is put back";
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*retried)), cacheLen);
    EXPECT_EQ(Probe::lastTokenValue(*retried), lastToken);
    // The French tag sounds from 1.7 s to 2.0 s, inside the second chunk, so no language may be
    // known until the retry has succeeded.
    EXPECT_EQ(retried->detectedLanguage(), std::nullopt);

    Probe::putModel(*retried, "decoderJoint", multilingualSet() / "decoder_joint.mlmodelc");
    Probe::processChunkWithNext(*retried, chunks[1], chunks[2]);
    Probe::processChunkWithNext(*retried, chunks[2], std::nullopt);
    EXPECT_EQ(Probe::accumulatedTokenIds(*retried), Probe::accumulatedTokenIds(*clean));
    const auto expected = clean->getTokenTimings();
    const auto got = retried->getTokenTimings();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tokenId, expected[i].tokenId);
        EXPECT_EQ(got[i].startTime, expected[i].startTime);
    }
    EXPECT_EQ(retried->detectedLanguage(), "fr");
    // Three chunks of 14 frames. The failed attempt adds nothing, or every later time would be
    // shifted by 1.12 s.
    EXPECT_EQ(Probe::absoluteFrameBase(*retried), 42);
}

// When the encoder also gives projected frames and the matching model is loaded, decoding reads
// the projection. The step buffers are a matter of reuse and must not alter the tokens.
TEST_F(MultilingualTest, AProjectingEncoderFeedsTheProjectedFramePath) {
    const auto audio = tones({{200, 0.4}, {0, 0.4}, {300, 0.8}, {0, 0.64}});
    const std::vector<int> expected{200, 300};
    // With step buffers and without: the same tokens.
    for (const bool buffers : {true, false}) {
        auto recognizer = loaded({.encoder = multilingualVariant("encoder_proj"), .fused = false, .bare = false});
        Probe::setStepBuffers(*recognizer, buffers);
        Probe::putModel(*recognizer, "decoderJointNoEncProj", multilingualVariant("decoder_joint_noencproj"));
        Probe::setVocabularyBias(*recognizer, true);  // still B3+B1, whose scores the bias could steer
        recognizer->process(audio);
        EXPECT_EQ(Probe::accumulatedTokenIds(*recognizer), expected) << buffers;
    }
    // A projection without the projected-frame model: the next path in order.
    auto merged = loaded({.encoder = multilingualVariant("encoder_proj"), .bare = false});
    merged->process(audio);
    EXPECT_EQ(Probe::accumulatedTokenIds(*merged), expected);

    // A projection of another width is refused before anything is read.
    auto narrow = loaded({.encoder = multilingualVariant("encoder_proj_narrow"), .bare = false});
    // The projection must have shape [1, 14, 640]; a width of 320 is an error that names the
    // output and both shapes.
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunk(*narrow, chunksOf(audio)[0]); }).errorDescription(),
              "ASR processing failed: Nemotron multilingual encoder output `encoder_proj` has shape [1, 14, 320], "
              "expected [1, 14, 640]");
    // The length is still 1, so the refused encoder output left no trace in the caches.
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*narrow)), (std::vector<double>{1}));
}

// Each recognizer here has a single decode path, so the broken model cannot be passed over for
// another and its own message must come out.
TEST_F(MultilingualTest, TheFusedModelsNameTheirMissingOutputs) {
    const auto chunk = tones({{200, 1.12}});
    auto argmax = loaded({.fused = false, .bare = false});
    Probe::putModel(*argmax, "decoderJointArgmax", multilingualVariant("decoder_joint_argmax_no_token"));
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunk(*argmax, chunk); }).errorDescription(),
              "ASR processing failed: Triple-fused decoder_joint_argmax failed");
    auto projected = loaded({.encoder = multilingualVariant("encoder_proj"), .fused = false, .bare = false});
    Probe::putModel(*projected, "decoderJointNoEncProj", multilingualVariant("decoder_joint_noencproj_no_logits"));
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunk(*projected, chunk); }).errorDescription(),
              "ASR processing failed: B3+B1 fused decoder_joint_noencproj failed");
}

// Encoding ahead is optional work: if it fails or gives an incomplete result, nothing is held, the
// current chunk still completes and the next one is encoded in its turn.
TEST_F(MultilingualPrefetch, AMissingCacheOutputOrAFailedPrefetchHoldsNothing) {
    const auto chunks = chunksOf(speech());
    auto clean = loaded();
    // The baseline gets no next chunk, so it never encodes ahead.
    for (std::size_t i = 0; i < 3; ++i) Probe::processChunkWithNext(*clean, chunks[i], std::nullopt);

    // No "cache_time_out": the prefetch gives no result and the main encoder keeps the old time cache.
    auto noTime = loaded({.encoder = multilingualVariant("encoder_no_time")});
    const auto timeCache = valuesOf(*Probe::cacheTime(*noTime));
    Probe::processChunkWithNext(*noTime, chunks[0], chunks[1]);
    EXPECT_FALSE(Probe::holdsPrefetch(*noTime));
    EXPECT_EQ(valuesOf(*Probe::cacheTime(*noTime)), timeCache);
    // Only the main encoder's run counts, from 1 to 2. The incomplete result for the next chunk
    // did not advance the caches.
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*noTime)), (std::vector<double>{2}));
    EXPECT_EQ(Probe::processedChunks(*noTime), 1);

    // A prefetch that fails: the chunk completes, the next encodes itself.
    auto broken = loaded();
    Probe::breakPrefetchFrontEnd(*broken);
    std::vector<std::string> partials;
    broken->setPartialCallback([&](const std::string& text) { partials.push_back(text); });
    for (std::size_t i = 0; i < 3; ++i)
        Probe::processChunkWithNext(*broken, chunks[i], i + 1 < 3 ? std::optional(chunks[i + 1]) : std::nullopt);
    EXPECT_FALSE(Probe::holdsPrefetch(*broken));
    EXPECT_EQ(Probe::processedChunks(*broken), 3);
    EXPECT_EQ(Probe::absoluteFrameBase(*broken), 42);
    // Partial texts must still be delivered when encoding ahead fails.
    EXPECT_FALSE(partials.empty());
    EXPECT_EQ(Probe::accumulatedTokenIds(*broken), Probe::accumulatedTokenIds(*clean));
    const auto expected = clean->getTokenTimings();
    const auto got = broken->getTokenTimings();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].startTime, expected[i].startTime);
    EXPECT_EQ(valuesOf(*Probe::cacheLen(*broken)), valuesOf(*Probe::cacheLen(*clean)));
}

// A stateful encoder carries its history inside the model state, so restoring the cache arrays is
// not enough. This encoder's output depends on that state, so a state left over from the failed
// attempt would change the tokens of the retry. Tone 300 starts at 1.2 s, which gives the second
// chunk a token of its own to compare.
TEST_F(MultilingualTest, AFailedChunkPutsAStatefulEncodersStateBack) {
    const auto chunks = chunksOf(tones({{200, 0.4}, {0, 0.8}, {300, 0.5}, {0, 0.54}}));
    auto clean = loaded({.encoder = multilingualVariant("encoder_state_echo"), .bare = false});
    for (const auto& chunk : chunks) Probe::processChunk(*clean, chunk);

    auto retried = loaded({.encoder = multilingualVariant("encoder_state_echo"), .bare = false});
    Probe::processChunk(*retried, chunks[0]);
    Probe::putModel(*retried, "decoderJoint", nemotronVariant("decoder_joint_no_logits"));
    EXPECT_THROW(Probe::processChunk(*retried, chunks[1]), ASRError);
    Probe::putModel(*retried, "decoderJoint", multilingualSet() / "decoder_joint.mlmodelc");
    Probe::processChunk(*retried, chunks[1]);
    EXPECT_EQ(Probe::accumulatedTokenIds(*retried), Probe::accumulatedTokenIds(*clean))
        << "the encoder saw its state after chunk 1 again";
}

TEST_F(MultilingualTest, SpeechWithPausesGivesTokensOnlyWithinTheSpeech) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    namespace tools = mirelo::testing::AudioTools;
    const auto file = temp.path() / "pauses.wav";
    // The threadsafe child runs the test body again from the start, so it makes and decodes its
    // own audio before it reaches the gate settings.
    tools::speakWithPauses(file, {"one two three four", "the quick brown fox"}, 4.5);
    // Made louder: the tone-coded encoder lights a channel only for a strong band.
    std::vector<float> audio = tools::decodeFirstChannel(file, 16000);
    for (float& sample : audio) sample *= 40.0f;
    const auto run = [&] {
        // The hangover is removed so that the default of 2 applies whatever the process inherited.
        // The threshold equals the level used for the loud windows below, so gate and check judge
        // the same amplified samples by the same measure.
        setenv("AURIVOX_VAD_RMS_THRESHOLD", "0.01", 1);
        unsetenv("AURIVOX_VAD_HANGOVER_CHUNKS");
        // The loud 80 ms windows of the audio.
        std::vector<bool> loud;
        // 1280 samples at 16 kHz are 80 ms, one encoder frame, so a window's index can be compared
        // directly with a token's frame.
        for (std::size_t at = 0; at < audio.size(); at += 1280) {
            double sum = 0;
            // The last window may be shorter. Its sum is divided by its real length, so a short
            // tail is not taken for a quieter one.
            const std::size_t end = std::min(audio.size(), at + 1280);
            for (std::size_t i = at; i < end; ++i) sum += double(audio[i]) * audio[i];
            loud.push_back(std::sqrt(sum / double(end - at)) >= 0.01);
        }
        auto recognizer = loaded();
        recognizer->process(audio);
        const auto [text, timings] = recognizer->finishWithTokenTimings();
        // At least one chunk must have been skipped, which takes two quiet chunks in a row.
        // Without this the test could pass on audio that never engaged the gate.
        bool ok = !timings.empty() && recognizer->vadSkipCount() >= 1;
        for (const auto& timing : timings) {
            // Within two frames of a loud window (the encoder pools a little before and after).
            const auto frame = static_cast<std::int64_t>(std::llround(timing.startTime / 0.08));
            bool near = false;
            // The bounds are tested before the index is cast, because near the start f is negative
            // (frame 0 begins at -2) and would turn into a huge unsigned index.
            for (std::int64_t f = frame - 2; f <= frame + 2; ++f)
                near = near || (f >= 0 && f < static_cast<std::int64_t>(loud.size()) && loud[static_cast<std::size_t>(f)]);
            if (!near) std::fprintf(stderr, "token %d at %.2f s lies in a pause\n", timing.tokenId, timing.startTime);
            ok = ok && near;
        }
        std::fprintf(stderr, "tokens %zu, skipped %lld of %lld chunks\n", timings.size(),
                     static_cast<long long>(recognizer->vadSkipCount()), static_cast<long long>(recognizer->chunkCount()));
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
