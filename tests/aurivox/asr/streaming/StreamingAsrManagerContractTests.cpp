/*
 * Runs one scenario against two streaming engines through the StreamingAsrManager interface, so
 * both must behave alike for a caller that holds only the base type. Each Engine row supplies a
 * factory, a loader and a chunk length, and the test body takes whatever differs between the
 * engines from that row. The scenario goes through append, process, finish, reset, a second stream
 * and cleanup, in that order, on one engine object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::floatBuffer;

namespace {

struct Engine {
    const char* name;
    std::function<std::unique_ptr<StreamingAsrManager>()> make;
    // Casts to the concrete type because each engine loads its own model set; a row that pairs the
    // wrong types fails with std::bad_cast.
    std::function<void(StreamingAsrManager&)> load;
    // At least one whole chunk for this engine, so that appending this many samples makes
    // processing try to run the models.
    std::size_t chunkSamples;
};

const platform::foundation::FixedEnvironment noSwitches;

std::vector<Engine> engines() {
    return {
        {"Eou1280",
         [] {
             return std::make_unique<StreamingEouAsrManager>(platform::coreml::MLModelConfiguration{},
                                                             StreamingChunkSize::ms1280, 1280, false, noSwitches);
         },
         [](StreamingAsrManager& e) {
             dynamic_cast<StreamingEouAsrManager&>(e).loadModels(aurivox::testing::eouSet("1280ms"));
         },
         20480},
        {"Nemotron1120", [] { return std::make_unique<StreamingNemotronAsrManager>(); },
         [](StreamingAsrManager& e) {
             dynamic_cast<StreamingNemotronAsrManager&>(e).loadModels(aurivox::testing::nemotronSet(1120));
         },
         17920},
    };
}

class Contract : public ::testing::TestWithParam<Engine> {
protected:
    mirelo::testing::TempDir temp;
};

TEST_P(Contract, OneStreamAfterAnotherThroughTheProtocol) {
    const Engine& kind = GetParam();
    std::unique_ptr<StreamingAsrManager> engine = kind.make();
    EXPECT_EQ(engine->getPartialTranscript(), "");
    std::vector<std::string> partials;
    // Registered before loading, so the later look at partials.back() also relies on loadModels()
    // keeping the callback.
    engine->setPartialTranscriptCallback([&](const std::string& text) { partials.push_back(text); });
    kind.load(*engine);

    // The second tone ends at 1.6 s, sample 25600 at 16 kHz. Two whole chunks reach sample 40960
    // or 35840, so both tones are decoded before finish() pads the rest.
    const auto audio = aurivox::testing::toneAudio(temp.path(), {{150, 0.32}, {0, 0.96}, {400, 0.32}, {0, 1.28}});
    // Audio may arrive in several buffers before it is processed.
    const std::size_t half = audio.size() / 2;
    const auto middle = audio.begin() + static_cast<std::ptrdiff_t>(half);
    engine->appendAudio(floatBuffer(std::vector<float>(audio.begin(), middle)));
    engine->appendAudio(floatBuffer(std::vector<float>(middle, audio.end())));
    engine->processBufferedAudio();
    EXPECT_EQ(engine->getPartialTranscript(), "t150 t400");
    EXPECT_EQ(partials.back(), "t150 t400");
    EXPECT_EQ(engine->finish(), "t150 t400");

    // Another, unrelated stream with the same models: the same audio, the same text.
    engine->reset();
    EXPECT_EQ(engine->getPartialTranscript(), "");
    // No processBufferedAudio() this time: finish() alone has to run the whole chunks as well as
    // the remainder.
    engine->appendAudio(floatBuffer(audio));
    EXPECT_EQ(engine->finish(), "t150 t400");

    engine->cleanup();
    engine->appendAudio(floatBuffer(std::vector<float>(kind.chunkSamples, 0.0f)));
    const auto error = mirelo::testing::thrownBy<ASRError>([&] { engine->processBufferedAudio(); });
    EXPECT_EQ(error.kind(), ASRError::Kind::notInitialized);
}

INSTANTIATE_TEST_SUITE_P(StreamingAsrManager, Contract, ::testing::ValuesIn(engines()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
