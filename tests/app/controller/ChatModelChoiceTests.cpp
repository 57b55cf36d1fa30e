/*
 * Checks what the controller builds from an AppConfig: the cascade of chat models and the list of
 * pipeline stages. Casts to the concrete types show the order of the parts and the settings that
 * reached them, without running a model or a stage.
 */
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/OllamaClient.h"
#include "core/stages/PersistStage.h"
#include "engine/stages/TranscribeStage.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;

// Linux has no on-device or built-in model: the local server when chosen, then the extractive one.
TEST(ChatModelChoice, TheCascadeFollowsTheProvider) {
    AppConfig config;
    for (const bool ollama : {true, false}) {
        config.llmProvider = ollama ? LLMProvider::ollama : LLMProvider::appleOnDevice;
        const auto cascade = std::dynamic_pointer_cast<const CascadingChatModel>(AppController::makeChatModel(config));
        ASSERT_TRUE(cascade);
        ASSERT_EQ(cascade->models().size(), ollama ? 2u : 1u);
        if (ollama) {
            EXPECT_TRUE(std::dynamic_pointer_cast<const OllamaClient>(cascade->models().front()));
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<const ExtractiveChatModel>(cascade->models().back()));
        // The extractive model does not count as a language model, so this is false in the second
        // round although the cascade still holds one model.
        EXPECT_EQ(AppController::hasLanguageModel(config), ollama);
    }
}

TEST(NativeStages, FiveStagesForTheSettings) {
    testing::TempDir dir;
    testing::LogLines log;
    auto config = testing::testConfig(dir / "notes", dir / "ctx.json");
    testing::writeConfig(dir / "config.json", config);
    AppController controller(testing::testOptions(dir.path(), log));
    // Changed only in this copy, after the file was written: nativeStages must work from the
    // config passed to it.
    config.ollama.model = "qwen3:4b";
    for (const bool remember : {false, true}) {
        for (const bool room : {false, true}) {
            config.rememberVoices = remember;
            const auto stages = controller.nativeStages(config, room);
            std::vector<StageID> ids;
            for (const auto& stage : stages) ids.push_back(stage->id());
            EXPECT_EQ(ids, (std::vector<StageID>{StageID::encode, StageID::transcribe, StageID::summarize,
                                                 StageID::classify, StageID::persist}));
            // The positions follow the ID list checked above. Each cast is asserted before use, so
            // a stage of another type ends the test instead of dereferencing null.
            const auto transcribe = std::dynamic_pointer_cast<TranscribeStage>(stages[1]);
            ASSERT_TRUE(transcribe);
            EXPECT_EQ(transcribe->roomMode(), room);
            // Telling speakers apart is needed for remembered voices and for a room, so the
            // diarizer is null in just one of the four rounds, with both off.
            EXPECT_EQ(transcribe->diarizer() != nullptr, remember || room);
            const auto classify = std::dynamic_pointer_cast<ClassifyStage>(stages[3]);
            ASSERT_TRUE(classify);
            EXPECT_EQ(classify->knowledgeRoot(), dir / "notes");
            const auto persist = std::dynamic_pointer_cast<PersistStage>(stages[4]);
            ASSERT_TRUE(persist);
            EXPECT_TRUE(persist->copyAudio());
            EXPECT_EQ(persist->stampModel(), "qwen3:4b");
            EXPECT_EQ(persist->knowledgeRoot(), dir / "notes");
        }
    }
}

}  // namespace
}  // namespace mirelo
