/*
 * Drives PocketTtsStateEngine against scripted Core ML models that record, inside their own key
 * and value buffers, what each call received. A test builds an engine with makeEngine, fills its
 * state through reset, resetToZero or prefill, runs it, then reads the evidence back with
 * captureSnapshot and position(). The prefill and generate functions share that state, so a
 * counter written by one can be seen by the other. Because records live in index 0 and at fixed
 * strides of the first layer's buffers, patterned data must leave index 0 at zero for the counters
 * to start right.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsStateEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PocketTtsStateTestModels.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "platform/coreml/Float16.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using platform::coreml::Float16;
using mirelo::testing::thrownBy;
using Engine = PocketTtsStateEngine;
using Snapshot = PocketTtsStateEngine::Fp16Snapshot;
using StateError = PocketTtsStateEngine::StateError;

// Half-precision values in one key or value buffer: 512 positions of 1024 values each, 512 x 1024
// = 524288.
constexpr std::int64_t fullBuffer = 524288;
constexpr std::int64_t pocketTtsStateEngineWidth = 1024;
// What the stand-ins record, as make_pockettts_state_models.py scripts them: prefill's call
// counter in k_cache0[0] and its entries (valid_len, position, rows whose first value is not 0,
// first row's first value, last valid row's last value) at 64 x (call + 1); generate's step
// counter in v_cache0[0].
constexpr std::size_t logStride = 64;

std::uint16_t half(float value) { return Float16::fromFloat(value); }
float full(std::uint16_t bits) { return Float16::toFloat(bits); }

// The layer count must match the bundle: here "pocket_state" is opened with 6, the padded one with
// 2 and the rest with 1.
Engine makeEngine(const std::string& bundle, int layers) {
    return Engine(testing::loadPocketTtsStateModels(bundle), layers);
}

// Whole numbers that survive half precision, different in every buffer, 0 at index 0.
Snapshot patterned(int layers, std::int64_t elements, float position) {
    // The position is stored as given, even a NaN, so tests can also build states that the engine
    // must refuse to run on.
    Snapshot snapshot;
    for (int layer = 0; layer < layers; ++layer) {
        for (auto* buffers : {&snapshot.kBuffers, &snapshot.vBuffers}) {
            std::vector<std::uint16_t> values(static_cast<std::size_t>(elements));
            // The size is taken before the push, so it equals the layer number and the salt is
            // layer x 138, plus 1 for values. Layer 1 gets 138 for keys and 139 for values; a
            // mix-up of layers, or of keys with values, therefore shows as a mismatch.
            const auto salt = static_cast<std::int64_t>(buffers->size()) * 37 + layer * 101 + (buffers == &snapshot.vBuffers);
            // The remainder keeps values within -1000 to 1000, where half precision holds each
            // whole number exactly. For layer 1 keys, index 1 gives (7 + 138) % 2001 - 1000 =
            // -855. Index 0 stays 0 because the models count their calls there.
            for (std::int64_t i = 0; i < elements; ++i)
                values[static_cast<std::size_t>(i)] = half(i == 0 ? 0.0F : static_cast<float>((i * 7 + salt) % 2001 - 1000));
            buffers->push_back(std::move(values));
        }
    }
    snapshot.position = position;
    return snapshot;
}

// Row k of a conditioning block: its first value k + 1, its last -(k + 1), 0.5 in between.
std::vector<float> conditioningRows(std::int64_t rows) {
    // The 0.5 filler is neither zero nor a marker, so reading a row's edge from the wrong offset
    // gives a value the log checks reject.
    std::vector<float> flat(static_cast<std::size_t>(rows * pocketTtsStateEngineWidth), 0.5F);
    for (std::int64_t k = 0; k < rows; ++k) {
        flat[static_cast<std::size_t>(k * pocketTtsStateEngineWidth)] = static_cast<float>(k + 1);
        // The last value sits at offset 1023 of the row. Its sign differs from the first value's,
        // so the log tells the start of a chunk from its end: row 299 holds 300 and -300.
        flat[static_cast<std::size_t>(k * pocketTtsStateEngineWidth + pocketTtsStateEngineWidth - 1)] = -static_cast<float>(k + 1);
    }
    return flat;
}

// The prefill calls recorded in a captured k_cache0: one {valid_len, position, filled rows,
// first value, last value} per call.
std::vector<std::vector<float>> prefillLog(const std::vector<std::uint16_t>& keys0) {
    std::vector<std::vector<float>> calls;
    // The counter is itself a half-precision value, so it has to be decoded before it can serve as
    // a count.
    const auto count = static_cast<std::size_t>(full(keys0[0]));
    for (std::size_t c = 0; c < count; ++c) {
        std::vector<float> entry;
        // Entries start one stride in, clear of the counter at index 0: call 0 is read from 64 to
        // 68, call 1 from 128 to 132.
        for (std::size_t q = 0; q < 5; ++q) entry.push_back(full(keys0[logStride * (c + 1) + q]));
        calls.push_back(entry);
    }
    return calls;
}

// Builds the 32 values that generateFrame needs for its sequence and for its noise; a step of 0
// gives a constant vector.
std::vector<float> steps(float first, float step) {
    std::vector<float> values;
    for (int j = 0; j < 32; ++j) values.push_back(first + step * static_cast<float>(j));
    return values;
}

// Checks the error's case here and hands back its text for the caller to compare. A wrong case is
// a non-fatal failure, so the text comparison still runs and reports too.
std::string processingFailure(const auto& work) {
    const auto error = thrownBy<PocketTTSError>(work);
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
    return error.text();
}

TEST(PocketTtsStateEngine, APadded4DStateIsWrittenAndReadThroughItsStrides) {
    auto engine = makeEngine("pocket_state_padded", 2);
    EXPECT_EQ(engine.position(), 0.0F);
    const Snapshot snapshot = patterned(2, fullBuffer, 7);
    // The round trip alone would also pass if writing and reading shared the same wrong stride,
    // which is why a prediction follows it.
    engine.reset(snapshot);
    EXPECT_EQ(engine.position(), 7.0F);
    const Snapshot read = engine.captureSnapshot();
    EXPECT_EQ(read.kBuffers, snapshot.kBuffers);
    EXPECT_EQ(read.vBuffers, snapshot.vBuffers);
    EXPECT_EQ(read.position, 7.0F);

    // The networks see the buffers' logical values: the record lands at logical index 64,
    // which the padded layout keeps 72 values in, and the rest stays as written.
    engine.prefill(conditioningRows(5), 5);
    // Start from the whole written snapshot and change just the six values the model records, so a
    // stray write anywhere else in the buffers fails the comparison.
    Snapshot expected = snapshot;
    auto& keys0 = expected.kBuffers[0];
    keys0[0] = half(1);
    // Five valid rows, starting position 7 from the snapshot, five filled rows, first value 1 and
    // last value -5. The position then ends at 7 + 5 = 12.
    const float entry[] = {5, 7, 5, 1, -5};
    for (std::size_t q = 0; q < 5; ++q) keys0[logStride + q] = half(entry[q]);
    const Snapshot after = engine.captureSnapshot();
    EXPECT_EQ(after.kBuffers, expected.kBuffers);
    EXPECT_EQ(after.vBuffers, expected.vBuffers);
    EXPECT_EQ(after.position, 12.0F);
}

TEST(PocketTtsStateEngine, TheEngineFollowsEachStateBuffersOwnSize) {
    auto engine = makeEngine("pocket_state_half_size", 1);
    // Zeroing expects the full 524288 values. In this error, expected() is the size the engine
    // wants to write and actual() is the size of the model's buffer.
    const auto mismatch = thrownBy<StateError>([&] { engine.resetToZero(); });
    EXPECT_EQ(mismatch.errorCase(), StateError::Case::stateBufferMismatch);
    EXPECT_EQ(mismatch.name(), "k_cache0");
    EXPECT_EQ(mismatch.expected(), 524288);
    EXPECT_EQ(mismatch.actual(), 262144);

    // Capturing takes its length from the buffer itself, so the size that zeroing refuses is read
    // without error, and a snapshot of that same size can be written back.
    const Snapshot captured = engine.captureSnapshot();
    ASSERT_EQ(captured.kBuffers.size(), 1U);
    EXPECT_EQ(captured.kBuffers[0].size(), 262144U);
    EXPECT_EQ(captured.vBuffers[0].size(), 262144U);
    const Snapshot small = patterned(1, 262144, 3);
    engine.reset(small);
    EXPECT_EQ(engine.captureSnapshot().vBuffers, small.vBuffers);
    EXPECT_EQ(engine.position(), 3.0F);
}

TEST(PocketTtsStateEngine, BuffersTheEngineCannotWalkAreAnUnsupportedLayout) {
    for (const std::string bundle : {"pocket_state_float32", "pocket_state_strided_3d"}) {
        SCOPED_TRACE(bundle);
        auto engine = makeEngine(bundle, 1);
        // Zeroing, capturing and restoring must each refuse the layout, and each names the first
        // buffer, k_cache0.
        for (const auto& operation : std::vector<std::function<void()>>{
                 [&] { engine.resetToZero(); }, [&] { engine.captureSnapshot(); },
                 [&] { engine.reset(patterned(1, fullBuffer, 4)); }}) {
            const auto error = thrownBy<StateError>(operation);
            EXPECT_EQ(error.errorCase(), StateError::Case::unsupportedStateLayout);
            EXPECT_EQ(error.name(), "k_cache0");
        }
        // The last operation carried position 4, so a position of 0 shows that a refused reset
        // does not adopt the snapshot's position.
        EXPECT_EQ(engine.position(), 0.0F);
    }
}

TEST(PocketTtsStateEngine, ACapturedSnapshotRestoresTheBuffersAndThePosition) {
    // A voice of three positions, converted to half precision.
    PocketTtsVoiceCacheSnapshot voice;
    voice.cacheSeqLen = 3;
    for (int layer = 0; layer < 6; ++layer) {
        PocketTtsVoiceCacheSnapshot::LayerCache cache;
        // Each position takes 2048 floats per layer, 1024 for keys and 1024 for values. Multiples
        // of 0.25 up to 12.25 are exact in half precision, so the converted values can be compared
        // for equality.
        for (std::int64_t i = 0; i < 3 * 2048; ++i) cache.cache.push_back(static_cast<float>((i + layer) % 50) * 0.25F);
        cache.offset = 3;
        voice.layers.push_back(cache);
    }
    const Snapshot voiceSnapshot = Engine::fp16Snapshot(voice, 6);
    ASSERT_EQ(voiceSnapshot.kBuffers.size(), 6U);
    EXPECT_EQ(voiceSnapshot.position, 3.0F);
    EXPECT_EQ(full(voiceSnapshot.kBuffers[2][1]), 0.75F);             // keys: the first 3,072 floats
    // Index 3072 of layer 2 holds (3072 + 2) % 50 = 24, times 0.25 = 6.0.
    EXPECT_EQ(full(voiceSnapshot.vBuffers[2][0]), 3074 % 50 * 0.25F);  // values: the next 3,072
    EXPECT_EQ(voiceSnapshot.kBuffers[5][3072], 0);                    // past the voice: zero
    EXPECT_EQ(voiceSnapshot.vBuffers[5].size(), 524288U);

    auto engine = makeEngine("pocket_state", 6);
    engine.reset(voiceSnapshot);
    const Snapshot captured = engine.captureSnapshot();
    EXPECT_EQ(captured.kBuffers, voiceSnapshot.kBuffers);
    EXPECT_EQ(captured.vBuffers, voiceSnapshot.vBuffers);

    engine.prefill(conditioningRows(4), 4);
    engine.generateFrame(steps(0, 0), steps(0, 0));
    // Three voice positions, four prefilled rows and one generated frame: 3 + 4 + 1 = 8.
    EXPECT_EQ(engine.position(), 8.0F);
    // Proves that the run changed the state; otherwise the restore below could pass without
    // writing anything.
    EXPECT_NE(engine.captureSnapshot().kBuffers[0], captured.kBuffers[0]);
    engine.reset(captured);
    const Snapshot restored = engine.captureSnapshot();
    EXPECT_EQ(restored.kBuffers, captured.kBuffers);
    EXPECT_EQ(restored.vBuffers, captured.vBuffers);
    EXPECT_EQ(restored.position, 3.0F);

    engine.resetToZero();
    const Snapshot zero = engine.captureSnapshot();
    EXPECT_EQ(zero.position, 0.0F);
    for (const auto& buffer : zero.vBuffers) EXPECT_EQ(buffer, std::vector<std::uint16_t>(524288, 0));
}

TEST(PocketTtsStateEngine, AFailingResetKeepsWhatItWroteAndThePosition) {
    auto engine = makeEngine("pocket_state", 6);
    Snapshot snapshot = patterned(6, fullBuffer, 9);
    // Shortening a buffer in the middle of the order makes the failure come after some buffers
    // were written and before others.
    snapshot.vBuffers[1].resize(1000);
    const auto error = thrownBy<StateError>([&] { engine.reset(snapshot); });
    EXPECT_EQ(error.errorCase(), StateError::Case::stateBufferMismatch);
    EXPECT_EQ(error.name(), "v_cache1");
    // For a snapshot, expected() is the size of the supplied buffer, here the shortened 1000, and
    // actual() is the model's.
    EXPECT_EQ(error.expected(), 1000);
    EXPECT_EQ(error.actual(), 524288);
    EXPECT_EQ(engine.position(), 0.0F);
    const Snapshot after = engine.captureSnapshot();
    // Layer 1's keys were written before its values failed, while layer 2's keys still hold the
    // zeros of a fresh engine. A failed reset is not rolled back, so the buffers may be a mixture
    // that the unchanged position does not describe.
    EXPECT_EQ(after.kBuffers[1], snapshot.kBuffers[1]);
    EXPECT_EQ(after.kBuffers[2], std::vector<std::uint16_t>(524288, 0));
}

TEST(PocketTtsStateEngine, PrefillGoesInChunksOfAtMost256RowsAndAdvancesThePosition) {
    struct Case {
        std::string bundle;
        std::int64_t suppliedRows;  // rows of data behind the 300 rows asked for
        std::vector<std::vector<float>> calls;
        float position;
    };
    // 300 rows split into 256 and 44, so the second call starts with row value 257 and ends with
    // -300. With 290 supplied rows, 34 of its 44 are filled and the last one reads 0. The skewed
    // model adds one extra position per call: 256 + 1 = 257, then 257 + 44 + 1 = 302.
    const std::vector<Case> cases = {
        {"pocket_state", 300, {{256, 0, 256, 1, -256}, {44, 256, 44, 257, -300}}, 300},
        // Rows missing from the data stay zero.
        {"pocket_state", 290, {{256, 0, 256, 1, -256}, {44, 256, 34, 257, 0}}, 300},
        // Without "new_position" the rows advance it; with one, the model's value holds.
        {"pocket_state_no_new_position", 300, {{256, 0, 256, 1, -256}, {44, 256, 44, 257, -300}}, 300},
        {"pocket_state_skewed_position", 300, {{256, 0, 256, 1, -256}, {44, 257, 44, 257, -300}}, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle + " with " + std::to_string(c.suppliedRows) + " rows");
        const int layers = c.bundle == "pocket_state" ? 6 : 1;
        auto engine = makeEngine(c.bundle, layers);
        // Asks for 300 rows whatever the data holds, which is what exposes the zero filling in the
        // 290-row case.
        engine.prefill(conditioningRows(c.suppliedRows), 300);
        EXPECT_EQ(engine.position(), c.position);
        EXPECT_EQ(prefillLog(engine.captureSnapshot().kBuffers[0]), c.calls);
    }
}

TEST(PocketTtsStateEngine, PrefillRunsNothingForNoRowsOrRowsBeyondTheCapacity) {
    auto engine = makeEngine("pocket_state_no_new_position", 1);
    engine.prefill(conditioningRows(2), 0);
    // A negative count is treated like zero: no error, no prediction and no move of the position.
    engine.prefill(conditioningRows(2), -3);
    EXPECT_EQ(engine.position(), 0.0F);
    engine.prefill(conditioningRows(300), 300);
    // 300 + 213 = 513 is one past the capacity. The whole request is checked before its first
    // chunk, so not even the part that would fit is run.
    EXPECT_EQ(processingFailure([&] { engine.prefill(conditioningRows(213), 213); }),
              "PocketTTS KV cache capacity exceeded: position 300, requested 213 additional positions, capacity 512");
    EXPECT_EQ(engine.position(), 300.0F);
    // Both entries come from the 300-row prefill, as 256 + 44; the empty, negative and refused
    // requests left no record.
    EXPECT_EQ(prefillLog(engine.captureSnapshot().kBuffers[0]).size(), 2U);
    engine.prefill(conditioningRows(212), 212);  // filling the cache exactly is allowed
    EXPECT_EQ(engine.position(), 512.0F);
}

TEST(PocketTtsStateEngine, GenerateStepsOnTheStatePrefillLeft) {
    auto engine = makeEngine("pocket_state", 6);
    engine.prefill(conditioningRows(3), 3);
    // Sequence and noise differ, and the model weights noise by 2, so swapped inputs would change
    // the latent.
    const auto sequence = steps(-4, 0.5F);
    const auto noise = steps(1, 0.25F);
    for (int step = 0; step < 2; ++step) {
        const auto [latent, eos] = engine.generateFrame(sequence, noise);
        // The model sees the position before this step advances it. For j = 0, step 0 gives -4 + 2
        // x 1 + 3 + 0 = 1, and step 1 gives -4 + 2 + 4 + 1 = 3.
        const float position = 3.0F + static_cast<float>(step);
        ASSERT_EQ(latent.size(), 32U);
        for (std::size_t j = 0; j < 32; ++j)
            EXPECT_EQ(latent[j], sequence[j] + 2 * noise[j] + position + static_cast<float>(step)) << j;
        EXPECT_EQ(eos, 10 * 1 + position - 100);  // one prefill call seen by the other function
    }
    EXPECT_EQ(engine.position(), 5.0F);
    // Both steps were counted in the same state, so it persists between generateFrame calls.
    EXPECT_EQ(full(engine.captureSnapshot().vBuffers[0][0]), 2.0F);
}

TEST(PocketTtsStateEngine, GenerateAt512FailsBeforeAnyPrediction) {
    auto engine = makeEngine("pocket_state_no_new_position", 1);
    // Position 511 leaves room for exactly one frame, which puts the boundary between the next two
    // calls.
    engine.reset(patterned(1, fullBuffer, 511));
    engine.generateFrame(steps(0, 1), steps(0, 0));
    EXPECT_EQ(engine.position(), 512.0F);
    EXPECT_EQ(processingFailure([&] { engine.generateFrame(steps(0, 1), steps(0, 0)); }),
              "PocketTTS KV cache capacity exceeded: position 512, requested 1 additional position, capacity 512");
    EXPECT_EQ(engine.position(), 512.0F);
    EXPECT_EQ(full(engine.captureSnapshot().vBuffers[0][0]), 1.0F);  // the one step that ran
}

TEST(PocketTtsStateEngine, GenerateOutputsAndInputsTheEngineCannotUseFailAndKeepThePosition) {
    // The prediction itself can run here; the error arises from its outputs, and the position must
    // not advance for a frame that was never returned.
    auto noEos = makeEngine("pocket_state_no_eos", 1);
    const auto missing = thrownBy<StateError>([&] { noEos.generateFrame(steps(0, 1), steps(0, 1)); });
    EXPECT_EQ(missing.errorCase(), StateError::Case::missingOutput);
    EXPECT_EQ(missing.name(), "is_eos");
    EXPECT_EQ(noEos.position(), 0.0F);

    auto shortLatent = makeEngine("pocket_state_short_latent", 1);
    EXPECT_EQ(processingFailure([&] { shortLatent.generateFrame(steps(0, 1), steps(0, 1)); }),
              "pocket_state output latent_final holds 16 values, expected 32");
    EXPECT_EQ(shortLatent.position(), 0.0F);

    auto engine = makeEngine("pocket_state_no_new_position", 1);
    // The sequence length is checked separately from the model's outputs, and the message names
    // both the needed and the received count.
    EXPECT_EQ(processingFailure([&] { engine.generateFrame(std::vector<float>(31), steps(0, 1)); }),
              "pocket_state generate needs 32 sequence values, got 31");
    // reset accepts a NaN position without complaint; prefill and generateFrame are where it is
    // refused. NaN makes ordinary comparisons false, so a plain capacity comparison could not be
    // relied on to catch it.
    Snapshot lost = patterned(1, fullBuffer, std::numeric_limits<float>::quiet_NaN());
    engine.reset(lost);
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { engine.prefill(conditioningRows(1), 1); },
             [&] { engine.generateFrame(steps(0, 1), steps(0, 1)); }})
        EXPECT_EQ(processingFailure(operation), "PocketTTS KV cache position is not a finite number");
}

TEST(PocketTtsStateEngine, VoiceSnapshotsAreCheckedBeforeConversion) {
    // Gives layer i the offset i + 11, deliberately unrelated to seqLen, so the test can tell
    // which of the two becomes the position.
    const auto voice = [](std::size_t layers, std::int64_t seqLen, std::size_t floats) {
        PocketTtsVoiceCacheSnapshot snapshot;
        snapshot.cacheSeqLen = seqLen;
        for (std::size_t i = 0; i < layers; ++i)
            snapshot.layers.push_back({std::vector<float>(floats, 1.0F), static_cast<std::int64_t>(i) + 11});
        return snapshot;
    };
    struct Case {
        PocketTtsVoiceCacheSnapshot snapshot;
        std::string text;
    };
    // Each case breaks one rule and keeps the others: the 513-position voice has the right 513 x
    // 2048 floats, so its length alone is at fault, and 4095 is one short of 2 x 2048 = 4096.
    const std::vector<Case> cases = {
        {voice(5, 1, 2048), "voice snapshot layer count 5 != model layer count 6"},
        {voice(6, 513, 513 * 2048), "voice snapshot seqLen 513 exceeds capacity 512"},
        {voice(6, 2, 4095), "voice snapshot layer 0 has 4095 floats, expected 4096"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processingFailure([&] { Engine::fp16Snapshot(c.snapshot, 6); }), c.text);

    // A voice of no positions is valid and converts to full-size zero buffers. The position is 11,
    // layer 0's offset, and not the sequence length of 0.
    const Snapshot empty = Engine::fp16Snapshot(voice(6, 0, 0), 6);
    EXPECT_EQ(empty.position, 11.0F);
    for (const auto& buffer : empty.kBuffers) EXPECT_EQ(buffer, std::vector<std::uint16_t>(524288, 0));
}

}  // namespace
}  // namespace aurivox
