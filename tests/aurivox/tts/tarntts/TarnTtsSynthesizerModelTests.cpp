/*
 * Runs the synthesizer over model folders in which one bundle has been swapped or removed, and
 * checks that the error names the stage that failed. A small prompt with one token on each side
 * keeps the run short but still passes through the encoder, decoder and vocoder. Most cases copy
 * the generated folder, alter the copy, load a store from it and then synthesize. The moment of
 * the change matters, because the encoder and decoder are read during the load and the vocoder
 * only when a synthesis asks for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesizer.h"
#include "aurivox/tts/tarntts/TarnTtsTestSupport.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using TarnTtsSynthesizerModelCase = TarnTtsError::Case;

// A 20-frame prompt (a rising tone) and one token each: 20 generated frames, bucket 282.
std::vector<float> prompt() {
    // 20 × 256 − 128 = 4992 samples, the fewest that still give 20 frames.
    std::vector<float> samples(20 * 256 - 128);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The phase grows with the square of the index, so the pitch rises steadily.
        samples[i] = 0.3F * static_cast<float>(std::sin(0.01 * static_cast<double>(i * i) / 500));
    }
    return samples;
}

// One altered bundle and the error it must cause. `text` names the stage or the file, `underlying`
// the reason within it. An empty `underlying` means that the wording is not compared.
struct ModelCase {
    const char* name;
    // The bundle of the model folder replaced, and the faulty bundle put there (none: removed).
    std::string bundle;
    std::optional<std::string> replacement;
    TarnTtsSynthesizerModelCase failure;
    std::string text;
    std::string underlying;
};

class TarnTtsSynthesizerModelTest : public ::testing::Test {
protected:
    // Nothing here may reach the network: every store's cache is complete when it loads.
    void SetUp() override { ModelHub::setOfflineMode(true); }
    void TearDown() override { ModelHub::setOfflineMode(false); }

    // A store over a copy of the generated model folder with one bundle replaced before the load,
    // or removed after it (a missing required file would start a download).
    std::shared_ptr<TarnTtsModelStore> storeWith(const ModelCase& c) {
        // The row's name becomes the folder name, so names have to be unique within a test.
        const fs::path root = temp / c.name;
        const fs::path folder = testing::placeTarnTtsModels(root);
        // Replacing comes before the load, as the load is what opens the encoder and decoder. The
        // old bundle is removed first so that no file of it remains beside the faulty one.
        if (c.replacement) {
            fs::remove_all(folder / c.bundle);
            fs::copy(testing::tarnTtsFaulty(*c.replacement), folder / c.bundle, fs::copy_options::recursive);
        }
        auto store = std::make_shared<TarnTtsModelStore>(root, "gpu");
        store->loadIfNeeded();
        // The load has already accepted the folder as complete, and the vocoder has not been
        // opened yet. The gap is therefore met only by the synthesis, which reports
        // modelFileNotFound.
        if (!c.replacement) fs::remove_all(folder / c.bundle);
        return store;
    }

    // Only the synthesize call runs inside thrownBy, so an exception while the synthesizer is
    // built would not be mistaken for the expected one. One prompt token and one text token with a
    // 20-frame prompt give 20 generated frames.
    static TarnTtsError failure(const std::shared_ptr<TarnTtsModelStore>& store) {
        const TarnTtsSynthesizer synthesizer(AppLogger("TarnTtsSynthesizer"), store);
        return thrownBy<TarnTtsError>([&] { synthesizer.synthesize({10}, {11}, prompt(), 1.0F, 42); });
    }

    mirelo::testing::TempDir temp;
};

TEST_F(TarnTtsSynthesizerModelTest, EachStageReportsItsOwnFailure) {
    // The narrow encoder offers 99 values per token where 100 are needed. The request is for 3
    // rows: the prompt token, the text token and the pad slot. The first stride is 256 × 99 =
    // 25344.
    const std::string layout = "unexpected output layout: shape [1, 256, ";
    const std::vector<ModelCase> cases = {
        {"no-embeds", "gpu/TextEncoder.mlmodelc", "TextEncoderNoEmbeds.mlmodelc", TarnTtsSynthesizerModelCase::inferenceFailed, "TextEncoder",
         "no token_embeds"},
        {"narrow", "gpu/TextEncoder.mlmodelc", "TextEncoderNarrow.mlmodelc", TarnTtsSynthesizerModelCase::inferenceFailed, "TextEncoder",
         layout + "99] strides [25344, 99, 1] dtype 65568 for 3\u00d7100 read"},
        {"no-v", "gpu/FmDecoder.mlmodelc", "FmDecoderNoV.mlmodelc", TarnTtsSynthesizerModelCase::inferenceFailed, "FmDecoder step 0",
         "no v output"},
        {"no-audio", "vocoder/Vocoder282.mlmodelc", "VocoderNoAudio282.mlmodelc", TarnTtsSynthesizerModelCase::inferenceFailed, "Vocoder282",
         "no audio output"},
        {"broken-vocoder", "vocoder/Vocoder282.mlmodelc", "broken.mlmodelc", TarnTtsSynthesizerModelCase::corruptedModel,
         "vocoder/Vocoder282.mlmodelc", ""},
        {"missing-vocoder", "vocoder/Vocoder282.mlmodelc", std::nullopt, TarnTtsSynthesizerModelCase::modelFileNotFound,
         "vocoder/Vocoder282.mlmodelc", ""},
    };
    for (const auto& c : cases) {
        const auto error = failure(storeWith(c));
        EXPECT_EQ(error.errorCase(), c.failure) << c.name;
        EXPECT_EQ(error.text(), c.text) << c.name;
        // Inference errors are compared word for word. The loader's wording for a corrupted model
        // is left open, but it must not be empty; a missing file has no such demand.
        if (!c.underlying.empty()) {
            EXPECT_EQ(error.underlying(), c.underlying) << c.name;
        } else {
            EXPECT_FALSE(error.underlying().empty() && c.failure == TarnTtsSynthesizerModelCase::corruptedModel) << c.name;
        }
    }
}

TEST_F(TarnTtsSynthesizerModelTest, HalfPrecisionOutputsAreRead) {
    // The generated folder is used in place, without a copy, because this test does not change it.
    const auto plain = std::make_shared<TarnTtsModelStore>(fs::path(AURIVOX_TARNTTS_TEST_MODELS), "gpu");
    plain->loadIfNeeded();
    const auto half =
        storeWith({"half", "gpu/TextEncoder.mlmodelc", "TextEncoderHalf.mlmodelc", TarnTtsSynthesizerModelCase::inferenceFailed, "", ""});
    const TarnTtsSynthesizer fromPlain(AppLogger("TarnTtsSynthesizer"), plain);
    const TarnTtsSynthesizer fromHalf(AppLogger("TarnTtsSynthesizer"), half);
    const auto want = fromPlain.synthesize({10}, {11}, prompt(), 1.0F, 42).samples;
    const auto got = fromHalf.synthesize({10}, {11}, prompt(), 1.0F, 42).samples;
    // The lengths have to agree before the loop, which indexes both vectors by the same counter.
    ASSERT_EQ(got.size(), want.size());
    // The embeddings lose their low bits, the samples no more than a few thousandths.
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(got[i], want[i], 5e-3) << i;
}

TEST_F(TarnTtsSynthesizerModelTest, APredictionTheModelRefusesNamesItsStage) {
    // The 555-frame vocoder in the 282-frame bundle's place takes no [1, 100, 282] input.
    const fs::path root = temp / "wrong-bucket";
    const fs::path folder = testing::placeTarnTtsModels(root);
    fs::remove_all(folder / "vocoder/Vocoder282.mlmodelc");
    fs::copy(folder / "vocoder/Vocoder555.mlmodelc", folder / "vocoder/Vocoder282.mlmodelc",
             fs::copy_options::recursive);
    const auto store = std::make_shared<TarnTtsModelStore>(root, "gpu");
    // The load passes: the vocoder is not opened by it, and the swapped bundle is valid in itself.
    // The mismatch appears only when a 282-frame input is given to the model.
    store->loadIfNeeded();
    const auto error = failure(store);
    EXPECT_EQ(error.errorCase(), TarnTtsSynthesizerModelCase::inferenceFailed);
    EXPECT_EQ(error.text(), "Vocoder282");
    EXPECT_FALSE(error.underlying().empty());
    // what() joins the stage and the model's own message, so both can be read from a log line.
    EXPECT_EQ(std::string(error.what()), "TarnTTS inference failed at Vocoder282: " + error.underlying());
}

TEST_F(TarnTtsSynthesizerModelTest, AnUnloadedStoreIsNotInitialized) {
    const auto store = std::make_shared<TarnTtsModelStore>(fs::path(AURIVOX_TARNTTS_TEST_MODELS), "gpu");
    store->loadIfNeeded();
    const TarnTtsSynthesizer synthesizer(AppLogger("TarnTtsSynthesizer"), store);
    // A successful run first, so that the later error can only come from the unload.
    EXPECT_EQ(synthesizer.synthesize({10}, {11}, prompt(), 1.0F, 42).generatedFrames, 20);
    store->unload();
    // The new synthesizer is built over the unloaded store without complaint; the error is raised
    // once synthesize asks for a model.
    EXPECT_EQ(failure(store).errorCase(), TarnTtsSynthesizerModelCase::notInitialized);
    // The checks on the inputs come first.
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { synthesizer.synthesize({}, {11}, prompt(), 1.0F, 42); }).errorCase(),
              TarnTtsSynthesizerModelCase::tokenizerFailed);
}

}  // namespace
}  // namespace aurivox
