/*
 * Checks flow decoding, Mimi decoding and the loading of the Mimi start state by exact numbers
 * instead of by ear or by tolerance. The flow tests hand a transformer output and a seeded
 * generator to flowDecode, then compare both the 32 latent values and the place where the
 * generator stands afterwards. The Mimi tests discover the keys from the model, load a MimiState
 * for those keys and pass both to runMimiDecoder, which swaps new arrays into that state, so
 * frames depend on the order of the calls. Failure tests compare the full message text and then
 * look at what the failed call left in the state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/LogLines.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsDecoderTestModels.h"
#include "aurivox/tts/pockettts/PocketTtsTestModels.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerFlow.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerMimi.h"
#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelError.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

// Flow and Mimi decoding against the stand-ins of make_pockettts_decoder_models.py: the fused
// flow decoder returns latent_init + the first 32 transformer values, so a zero transformer
// output gives back the noise; the Mimi decoder advances every state by its step and adds the
// counter state to the audio.
namespace aurivox::PocketTtsSynthesizer {
namespace {

using aurivox::testing::loadPocketTtsDecoderModel;
using aurivox::testing::pocketTtsDecoderList;
using aurivox::testing::pocketTtsDecoderPack;
using mirelo::testing::TempDir;
using mirelo::testing::thrownBy;
using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModelError;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using platform::foundation::FileIO;

// [1, 1, n] of the given type with value i = start + i / 4 (exact in half precision too).
MLMultiArrayPtr ramp(std::int64_t n, float start, MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    auto array = MLMultiArray::make({1, 1, n}, type);
    for (std::int64_t i = 0; i < n; ++i) array->setValue(i, start + static_cast<float>(i) * 0.25F);
    return array;
}

// Reads through value(i) and not through the raw storage, so float16 and float32 arrays can be
// compared as the same kind of vector.
std::vector<float> valuesOf(const MLMultiArray& array) {
    std::vector<float> values;
    for (std::int64_t i = 0; i < array.count(); ++i) values.push_back(static_cast<float>(array.value(i)));
    return values;
}

// Cuts the list down to its first n values. The resize would pad with zeros if n were larger than
// the array, so callers keep n at or below the element count.
std::vector<float> leading(const MLMultiArray& array, std::int64_t n) {
    auto values = valuesOf(array);
    values.resize(static_cast<std::size_t>(n));
    return values;
}

// Gives the generator state to expect after a known number of draws. Comparing whole generators
// shows how many draws a call used, which its output alone would not.
SeededRNG afterDraws(std::uint64_t seed, int draws) {
    SeededRNG rng(seed);
    for (int i = 0; i < draws; ++i) rng.nextUnitStep();
    return rng;
}

TEST(PocketTtsFlowDecode, NoiseMatchesTheFloat32ReferenceAndRepeatsBitForBitPerSeed) {
    const auto model = loadPocketTtsDecoderModel("flow_decoder_fused");
    // With a transformer output of zeros, whatever the model returns is the scaled noise itself,
    // so the listed values can be compared directly.
    const auto zeros = MLMultiArray::make({1, 1, 1024}, MLMultiArrayDataType::float32);
    for (const auto& c : pocketTtsDecoderList().at("noise")) {
        // The seed is listed as text and parsed as an unsigned 64-bit integer, so large seeds keep
        // all their digits.
        const auto seed = std::stoull(c.at("seed").get<std::string>());
        const auto temperature = c.at("temperature").get<float>();
        const auto expected = c.at("values").get<std::vector<float>>();
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", temperature " << temperature);

        SeededRNG rng(seed);
        const auto first = flowDecode(*zeros, temperature, *model, rng);
        ASSERT_EQ(first.size(), 32U);
        // Bit for bit: the single-precision functions, not double ones rounded afterwards.
        for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(first[i], expected[i]) << "value " << i;
        // Two draws a value, and the caller's generator goes on from there.
        EXPECT_EQ(rng, afterDraws(seed, 64));

        // A fresh generator with the same seed has to give the same bytes; memcmp also tells 0.0
        // from -0.0, which == does not. The last call goes on with the used generator, at draw 65,
        // and therefore has to give other noise. It would fail if flowDecode started the generator
        // over on each call.
        SeededRNG again(seed);
        const auto repeated = flowDecode(*zeros, temperature, *model, again);
        EXPECT_EQ(std::memcmp(first.data(), repeated.data(), 32 * sizeof(float)), 0);
        EXPECT_NE(flowDecode(*zeros, temperature, *model, again), first);
    }
}

// At temperature 0 the latent is the plain head of the transformer output, here -3.0 up to 4.75.
// The 64 draws are still made, so the place in the random sequence after a frame does not depend
// on the temperature.
TEST(PocketTtsFlowDecode, ZeroTemperatureGivesZeroNoiseAndStillAdvancesTheGenerator) {
    const auto model = loadPocketTtsDecoderModel("flow_decoder_fused");
    const auto transformer = ramp(1024, -3.0F);
    SeededRNG rng(42);
    EXPECT_EQ(flowDecode(*transformer, 0.0F, *model, rng), leading(*transformer, 32));
    EXPECT_EQ(rng, afterDraws(42, 64));
}

TEST(PocketTtsFlowDecode, OutputIsFoundByNameOrAsTheOnlyOneAndReadThroughItsType) {
    // A third has no exact half-precision form, so the ramp shows whether a value went through
    // float16. A ramp of whole quarters would come out the same from both types and hide the
    // difference.
    const auto transformer = ramp(1024, 1.0F / 3.0F);
    std::vector<float> halfRounded;
    // The expected values for the half-precision model are rounded to float16 and back, just as
    // its output is. The other two models have to return the float32 values untouched.
    for (const float v : leading(*transformer, 32)) halfRounded.push_back(Float16::toFloat(Float16::fromFloat(v)));
    struct Case {
        const char* model;
        std::vector<float> expected;
    };
    for (const auto& c : {Case{"flow_decoder_fused", leading(*transformer, 32)},
                          Case{"flow_decoder_fallback", leading(*transformer, 32)},
                          Case{"flow_decoder_half", halfRounded}}) {
        SeededRNG rng(1);
        EXPECT_EQ(flowDecode(*transformer, 0.0F, *loadPocketTtsDecoderModel(c.model), rng), c.expected) << c.model;
    }

    // This model's output has the right name but 16 values, half of what a latent needs. The
    // message has to give the name, the count found and the count expected.
    SeededRNG rng(1);
    const auto shortModel = loadPocketTtsDecoderModel("flow_decoder_short");
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { flowDecode(*transformer, 0.0F, *shortModel, rng); }).text(),
              "Fused flow decoder output latent_final holds 16 values, expected 32");
}

TEST(PocketTtsFlowDecode, ReadFlowLatentPrefersLatentFinalThenTheSmallestNameAndFailsWithoutOutputs) {
    // Builds a set of outputs in which each name carries a 32-value ramp with its own start, so
    // the first value returned tells which output was picked.
    const auto named = [](std::map<std::string, float> outputs) {
        std::map<std::string, MLFeatureValue> features;
        for (const auto& [name, start] : outputs) features.emplace(name, MLFeatureValue(ramp(32, start)));
        return MLDictionaryFeatureProvider(std::move(features));
    };
    // "a_first" sorts before "latent_final", so getting the ramp from 2.0 shows that the known
    // name wins over the sort order.
    EXPECT_EQ(readFlowLatent(named({{"a_first", 1.0F}, {"latent_final", 2.0F}})), leading(*ramp(32, 2.0F), 32));
    // Without the known name the smallest one is taken: "a" with its ramp from 5.0, although "b"
    // is written first here.
    EXPECT_EQ(readFlowLatent(named({{"b", 1.0F}, {"a", 5.0F}})), leading(*ramp(32, 5.0F), 32));

    // With no outputs there is nothing to fall back on, and the error names the output that was
    // looked for.
    const auto error = thrownBy<PocketTTSError>([&] { readFlowLatent(named({})); });
    EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
    EXPECT_EQ(error.text(), "Missing fused flow decoder latent_final output");
}

TEST(PocketTtsFlowDecode, ReshapeToFlatReadsTheLeadingValuesThroughTypeAndStrides) {
    const auto expected = leading(*ramp(1024, -8.0F), 1024);
    // Two rows of 512 values lie in rows of 600, with 88 filler values of 99 after each. Logical
    // value 512 sits at storage index 600 and is -8 + 512 / 4 = 120; a reader that ignored the
    // strides would find 99 at index 512.
    std::vector<float> paddedStorage(2 * 600, 99.0F);
    for (std::size_t i = 0; i < 1024; ++i) paddedStorage[(i / 512) * 600 + i % 512] = expected[i];
    const auto padded =
        MLMultiArray::make(paddedStorage.data(), {1, 2, 512}, MLMultiArrayDataType::float32, {1200, 600, 1});
    // The four inputs differ in type, row padding or length but share their first 1024 values, so
    // one expected list serves them all. The 2048-value ramp shows that surplus values are
    // dropped.
    for (const auto& array : {ramp(1024, -8.0F), ramp(1024, -8.0F, MLMultiArrayDataType::float16), padded,
                              ramp(2048, -8.0F)}) {
        const auto flat = reshapeToFlat(*array, 1024);
        EXPECT_EQ(flat->shape(), (std::vector<std::int64_t>{1, 1024}));
        EXPECT_EQ(flat->dataType(), MLMultiArrayDataType::float32);
        EXPECT_EQ(valuesOf(*flat), expected);
    }
    // Too few values is an error and not a reason to pad: 1000 values cannot fill 1024 places.
    EXPECT_EQ(thrownBy<PocketTTSError>([] { reshapeToFlat(*ramp(1000, 0.0F), 1024); }).text(),
              "Cannot flatten an array of 1000 values to [1, 1024]");
}

// The Mimi decoder stand-in with its discovered keys, and a 32-value latent.
struct Mimi {
    std::shared_ptr<platform::coreml::MLModel> model = loadPocketTtsDecoderModel("mimi_decoder");
    // Has to stay below the model field: members are initialized in the order of their
    // declaration, and discovering the keys reads the model.
    PocketTtsMimiKeys keys = PocketTtsMimiKeys::discover(*model);
    std::vector<float> latent = leading(*ramp(32, -4.0F), 32);
};

// Maps the input name of a state to the amount that one decoded frame adds to it.
std::map<std::string, float> listedSteps() {
    return pocketTtsDecoderList().at("mimiSteps").get<std::map<std::string, float>>();
}

// The initial value k of the i-th state of the pack.
float initialValue(std::size_t stateIndex, std::int64_t k) { return 100.0F * static_cast<float>(stateIndex) + k; }

TEST(PocketTtsMimiDecoder, PairsStatesByShapeAndCarriesTheOutputArraysFromFrameToFrame) {
    Mimi mimi;
    std::vector<PocketTtsMimiKeys::StateMapping> expectedMapping;
    for (const auto& pair : pocketTtsDecoderList().at("mimiMapping"))
        expectedMapping.push_back({pair.at(0).get<std::string>(), pair.at(1).get<std::string>()});
    // The order counts as well as the pairs. The loops below take index i both as the place in
    // this mapping and as the state number given to initialValue.
    ASSERT_EQ(mimi.keys.stateMapping, expectedMapping);
    ASSERT_EQ(mimi.keys.stateMapping.size(), 24U);
    EXPECT_EQ(mimi.keys.audioOutput, "audio");

    auto state = loadMimiInitialState(pocketTtsDecoderPack(), mimi.keys);
    ASSERT_EQ(state.tensors.size(), 24U);
    const auto steps = listedSteps();
    const float counterStart = initialValue(2, 0);  // attn0_offset, the third canonical state
    const float counterStep = steps.at(pocketTtsDecoderList().at("mimiCounter").get<std::string>());

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        // Copies the map of array handles, not the arrays. The old handles still lead to the
        // arrays fed to the model, so the checks below can see whether the call wrote into them.
        const auto before = state.tensors;
        const auto audio = runMimiDecoder(mimi.latent, state, *mimi.model, mimi.keys);
        // Half-precision audio, converted value by value.
        ASSERT_EQ(audio.size(), 1920U);
        // The 32 latent values repeat 60 times over the 1920 samples. The counter term uses its
        // value before this frame's step: frame 0 adds 200, frame 1 adds 200 plus one step. A
        // state that was not carried over would repeat the sums of frame 0.
        for (std::size_t j = 0; j < 1920; ++j)
            ASSERT_EQ(audio[j], mimi.latent[j % 32] + counterStart + counterStep * static_cast<float>(frame)) << j;

        for (std::size_t i = 0; i < mimi.keys.stateMapping.size(); ++i) {
            const auto& name = mimi.keys.stateMapping[i].input;
            const auto& now = state.tensors.at(name);
            // The output array took the input's place; the array fed in was not written.
            EXPECT_NE(now, before.at(name)) << name;
            // After the call the fed array still stands at `frame` steps, while its replacement
            // below stands at `frame + 1`.
            EXPECT_EQ(before.at(name)->value(0), initialValue(i, 0) + steps.at(name) * static_cast<float>(frame))
                << name;
            EXPECT_EQ(now->shape(), before.at(name)->shape()) << name;
            for (std::int64_t k = 0; k < now->count(); ++k)
                ASSERT_EQ(now->value(k), initialValue(i, k) + steps.at(name) * static_cast<float>(frame + 1))
                    << name << " value " << k;
        }
    }
}

TEST(PocketTtsMimiDecoder, AMissingStateTensorOrABadLatentFailsBeforeAnyPrediction) {
    Mimi mimi;
    // A state loaded for another decoder's keys: it lacks res2_conv1_first and its arrays have
    // shapes this decoder refuses, so a prediction would fail with the model layer's error.
    const auto other = PocketTtsMimiKeys::discover(*aurivox::testing::loadPocketTtsModel("described/mimi_same_names"));
    // A pack without files gives zero tensors with the names and shapes of the other keys, which
    // is all that this mismatch needs.
    const TempDir emptyPack;
    auto foreign = loadMimiInitialState(emptyPack.path(), other);
    // Guards the premise of the test: if the other decoder had this state too, the call below
    // would fail for another reason.
    ASSERT_FALSE(foreign.tensors.contains("res2_conv1_first"));
    const auto foreignBefore = foreign.tensors;
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { runMimiDecoder(mimi.latent, foreign, *mimi.model, mimi.keys); }).text(),
              "Mimi state missing tensor 'res2_conv1_first'");
    EXPECT_EQ(foreign.tensors, foreignBefore);
    // Fed anyway, the wrong shapes are the model's to refuse.
    foreign.tensors["res2_conv1_first"] = MLMultiArray::make({1}, MLMultiArrayDataType::float32);
    // The type of the error tells the two layers apart. With the name filled in, the
    // missing-tensor check passes and the failure now comes from the model, which shows that the
    // earlier error came before any prediction.
    thrownBy<MLModelError>([&] { runMimiDecoder(mimi.latent, foreign, *mimi.model, mimi.keys); });

    auto state = loadMimiInitialState(pocketTtsDecoderPack(), mimi.keys);
    const auto before = state.tensors;
    // One value short of a latent. The state is complete here, so the latent alone causes the
    // failure, and the state has to keep the same arrays.
    const std::vector<float> shortLatent(31, 0.0F);
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { runMimiDecoder(shortLatent, state, *mimi.model, mimi.keys); }).text(),
              "PocketTTS Mimi latent must hold 32 values, got 31");
    EXPECT_EQ(state.tensors, before);
}

TEST(PocketTtsMimiDecoder, MissingOrShortOutputsFailWithTheirTexts) {
    Mimi mimi;
    // Each copy of the keys is wrong in one place, while the model and the state stay right, so
    // one lookup at a time fails.
    auto noAudio = mimi.keys;
    noAudio.audioOutput = "audio_pcm";
    // A one-value state output named as the audio.
    auto shortAudio = mimi.keys;
    shortAudio.audioOutput = mimi.keys.stateMapping[2].output;
    auto noState = mimi.keys;
    // Pair 5 asks for an output the model does not have. Pairs 0 to 4 come before it in the
    // mapping and have been replaced by the time the lookup fails.
    noState.stateMapping[5].output = "g3_out_missing";
    struct Case {
        PocketTtsMimiKeys keys;
        std::string text;
        std::size_t replaced;  // leading pairs whose tensor the failed call replaced
    };
    // Both audio failures leave all states as they were, so the audio is checked before any tensor
    // is replaced. A missing state output is noticed midway, so a state that went through such a
    // failure is a mix of two frames and must not be decoded further.
    const Case cases[] = {
        {noAudio, "Missing Mimi audio output", 0},
        {shortAudio, "Mimi audio output " + mimi.keys.stateMapping[2].output + " holds 1 values, expected 1920", 0},
        {noState, "Missing Mimi state output: g3_out_missing (for conv0_prev)", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Loaded anew for each case, because a failed call may already have replaced some of the
        // tensors.
        auto state = loadMimiInitialState(pocketTtsDecoderPack(), mimi.keys);
        const auto before = state.tensors;
        const auto error = thrownBy<PocketTTSError>([&] { runMimiDecoder(mimi.latent, state, *mimi.model, c.keys); });
        EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
        EXPECT_EQ(error.text(), c.text);
        for (std::size_t i = 0; i < mimi.keys.stateMapping.size(); ++i) {
            const auto& name = mimi.keys.stateMapping[i].input;
            // Compares two truths: whether the handle changed, and whether this pair comes before
            // the failing one.
            EXPECT_EQ(state.tensors.at(name) != before.at(name), i < c.replaced) << name;
        }
    }
}

TEST(PocketTtsMimiInitialState, FilesOfTheExactSizeAreLoadedAndOthersLeaveZeros) {
    TempDir pack;
    const auto folder = pack / "constants_bin" / "mimi_init_state";
    std::filesystem::create_directories(folder);
    // Packs the floats as raw bytes in the machine's own order, four bytes each, without a header.
    // Six floats make a file of 24 bytes.
    const auto floats = [](std::vector<float> values) {
        return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    };
    // The expected size is the product of the shape times four bytes. {2, 3} needs 24 bytes, which
    // "exact" has and "short" misses by one float; {2} needs 8 bytes and "long" holds 12.
    FileIO::write(folder / "exact.bin", floats({1, 2, 3, 4, 5, 6}));
    FileIO::write(folder / "short.bin", floats({1, 2, 3, 4, 5}));
    FileIO::write(folder / "long.bin", floats({1, 2, 3}));
    // Reading this would fail: a tensor without elements reads no file.
    std::filesystem::create_directories(folder / "empty.bin");
    // Right size, but outside the state folder.
    FileIO::write(pack / "constants_bin" / "escape.bin", floats({7, 7}));

    // The keys are filled in by hand with shapes alone, since names and shapes are what this
    // loader needs.
    PocketTtsMimiKeys keys;
    keys.stateShapes = {{"exact", {2, 3}}, {"short", {2, 3}}, {"long", {2}}, {"missing", {4}},
                        {"empty", {1, 0, 5}}, {"../escape", {2}}};
    MimiState state;
    // The state is assigned inside the callback so that the warnings of the load can be collected
    // while it runs.
    const auto lines = aurivox::testing::standardErrorLines([&] { state = loadMimiInitialState(pack.path(), keys); });

    ASSERT_EQ(state.tensors.size(), 6U);
    for (const auto& [name, tensor] : state.tensors) {
        EXPECT_EQ(tensor->shape(), keys.stateShapes.at(name)) << name;
        EXPECT_EQ(tensor->dataType(), MLMultiArrayDataType::float32) << name;
    }
    EXPECT_EQ(valuesOf(*state.tensors.at("exact")), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // A file of the wrong size is ignored as a whole. The five floats that are there, or the first
    // two of "long", are not used as a partial start.
    EXPECT_EQ(valuesOf(*state.tensors.at("short")), std::vector<float>(6, 0.0F));
    EXPECT_EQ(valuesOf(*state.tensors.at("long")), std::vector<float>(2, 0.0F));
    EXPECT_EQ(valuesOf(*state.tensors.at("missing")), std::vector<float>(4, 0.0F));
    EXPECT_EQ(state.tensors.at("empty")->count(), 0);
    // The name leads to a file one folder up that exists and has the right size, so zeros show
    // that it was not read.
    EXPECT_EQ(valuesOf(*state.tensors.at("../escape")), std::vector<float>(2, 0.0F));

    // Only the two files of the wrong size are reported (in name order); missing ones are not.
    const auto warning = [&](const char* file, const char* sizes, const char* name) {
        return "[WARN] [Aurivox.PocketTtsSynthesizer] Mimi initial state file " + (folder / file).string() + " holds " +
               sizes + "; " + name + " starts at zero";
    };
    // Comparing the complete list also shows that "missing", "empty" and "../escape" are passed
    // over without a warning.
    EXPECT_EQ(lines, (std::vector<std::string>{warning("long.bin", "12 bytes, expected 8", "long"),
                                               warning("short.bin", "20 bytes, expected 24", "short")}));
}

}  // namespace
}  // namespace aurivox::PocketTtsSynthesizer
