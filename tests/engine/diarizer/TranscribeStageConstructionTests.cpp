/*
 * Checks which recognizer and which diarizer TranscribeStage::fromSettings puts together. A table
 * of settings goes through one parameterised test, which looks at the concrete types behind the
 * stage's pointers and at the values handed on to the diarizer. A separate test leaves the
 * recognizer argument out; nothing is transcribed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/SpeechTranscriberEngine.h"
#include "engine/stages/StubTranscriber.h"
#include "engine/stages/TranscribeStage.h"
#include "support/ScriptedRecognizer.h"

using namespace mirelo;
using mirelo::testing::ScriptedRecognizer;

namespace {

struct Construction {
    bool rememberVoices;
    bool roomMode;
    bool recognizer;  // the speech stand-in has a backend
    // True when voices are remembered or room mode is on; either one is enough.
    bool diarized;
};

class TranscribeStageConstruction : public ::testing::TestWithParam<Construction> {};

TEST_P(TranscribeStageConstruction, PicksTheRecognizerAndTheDiarizer) {
    const Construction c = GetParam();
    const auto stage = TranscribeStage::fromSettings(
        "base.en", c.rememberVoices, 0.72f, c.roomMode, c.roomMode ? std::optional<float>(0.6f) : std::nullopt,
        c.recognizer ? ScriptedRecognizer::make({}) : nullptr);

    EXPECT_EQ(stage->id(), StageID::transcribe);
    EXPECT_EQ(stage->model(), "base.en");
    EXPECT_EQ(stage->roomMode(), c.roomMode);
    const Transcriber* transcriber = stage->transcriber().get();
    if (c.recognizer) {
        EXPECT_NE(dynamic_cast<const SpeechTranscriberEngine*>(transcriber), nullptr);
    } else {
        EXPECT_NE(dynamic_cast<const StubTranscriber*>(transcriber), nullptr);
    }
    // The cast gives null both for a missing diarizer and for one of another type.
    const auto* diarizer = dynamic_cast<const AurivoxDiarizer*>(stage->diarizer().get());
    ASSERT_EQ(diarizer != nullptr, c.diarized);
    if (diarizer) {
        EXPECT_EQ(diarizer->rememberVoices, c.rememberVoices);
        EXPECT_FLOAT_EQ(diarizer->matchThreshold, 0.72f);
        EXPECT_EQ(diarizer->roomMode, c.roomMode);
        EXPECT_EQ(diarizer->clusteringThreshold, c.roomMode ? std::optional<float>(0.6f) : std::nullopt);
    }
}

// The first four rows cover each mix of the two diarizer settings. The last two take the
// recognizer away and show that the choice of diarizer does not depend on it.
INSTANTIATE_TEST_SUITE_P(Settings, TranscribeStageConstruction,
                         ::testing::Values(Construction{false, false, true, false}, Construction{true, false, true, true},
                                           Construction{false, true, true, true}, Construction{true, true, true, true},
                                           Construction{true, false, false, true},
                                           Construction{false, false, false, false}));

// Leaving the recognizer out is not the same as passing null: the default yields the real engine,
// an explicit null the stub.
TEST(TranscribeStageConstructionDefault, UsesTheProductsRecognizer) {
    const auto stage = TranscribeStage::fromSettings("base.en", false, 0.7f, false, std::nullopt);
    EXPECT_NE(dynamic_cast<const SpeechTranscriberEngine*>(stage->transcriber().get()), nullptr);
    EXPECT_EQ(stage->diarizer(), nullptr);
}

}  // namespace
