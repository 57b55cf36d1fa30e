#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LSEENDTestSupport.h"
#include "aurivox/diarizer/lseend/LSEENDFeatureProvider.h"
#include "aurivox/diarizer/lseend/LSEENDModel.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/AudioMelSpectrogram.h"
#include "support/AudioTools.h"

namespace aurivox {
namespace {

using testing::mainMetadata;
using testing::soxAudio;
using testing::values;

// What one emitted chunk held, and the state after the model ran it.
struct Emitted {
    std::vector<float> features;
    std::vector<float> mask;
    std::int64_t warmup = 0;
    std::vector<float> state;
    bool operator==(const Emitted&) const = default;
};

// Emits every chunk there is, running each through the model when one is given.
std::vector<Emitted> drain(LSEENDFeatureProvider& provider, const LSEENDModel* model = nullptr) {
    std::vector<Emitted> out;
    while (const auto input = provider.emitNextChunk()) {
        if (model) model->predict(*input);
        out.push_back({values(*input->melFeatures()), values(*input->decoderMask()), input->warmupFrames(),
                       values(input->state())});
    }
    return out;
}

std::int64_t unreadAudio(const LSEENDFeatureProvider& provider) { return provider.takeSnapshot().audioQueue.unreadFloats(); }

TEST(LSEENDFeatureProvider, TheFirstChunkNeedsOneWholeAudioChunk) {
    // With contextSize = subsampling − 1 the mel chunk has no right context, so the first audio
    // chunk (C × S × H + N/2 − H samples) gives the first model chunk.
    LSEENDMetadata m = mainMetadata();
    m.contextSize = 1;
    LSEENDFeatureProvider provider(m);
    const auto tone = soxAudio(8000, 0.5, "sine 300 vol 0.5");
    const std::size_t first = 10 * 2 * 80 + 128 - 80;
    provider.enqueueAudio(std::span<const float>(tone).first(first - 1), std::nullopt, true);
    EXPECT_EQ(provider.readyChunks(), 0);
    EXPECT_EQ(provider.emitNextChunk(), nullptr);
    provider.enqueueAudio(std::span<const float>(tone).subspan(first - 1, 1), std::nullopt, false);
    EXPECT_EQ(provider.readyChunks(), 0);  // the audio is still waiting to become frames
    const auto input = provider.emitNextChunk();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(values(*input->decoderMask()), (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(input->warmupFrames(), 3);

    // With the main record's right context the first model chunk waits for a second audio chunk.
    LSEENDFeatureProvider main(mainMetadata());
    main.enqueueAudio(std::span<const float>(tone).first(first + 1600 - 1), std::nullopt, true);
    EXPECT_EQ(main.readyChunks(), 0);
    main.enqueueAudio(std::span<const float>(tone).subspan(first + 1600 - 1, 1), std::nullopt, true);
    EXPECT_EQ(main.readyChunks(), 1);
}

TEST(LSEENDFeatureProvider, FramesAreLog10MelsLessTheRunningMeanIncludingThemselves) {
    LSEENDFeatureProvider provider(mainMetadata());
    const auto tone = soxAudio(8000, 0.5, "sine 300:2500 vol 0.5");
    provider.enqueueAudio(tone, std::nullopt, true);
    const auto input = provider.emitNextChunk();
    ASSERT_NE(input, nullptr);
    const auto features = values(*input->melFeatures());

    // The reference: the same window and filter bank over the audio behind 128 zeros.
    AudioMelSpectrogram mel(8000, 8, 256, 80, 200, 0, 1, 1e-10f, AudioMelSpectrogram::LogFloorMode::clamped, true);
    std::vector<float> padded(128, 0.0f);
    padded.insert(padded.end(), tone.begin(), tone.begin() + 2 * 1600 + 48);
    const auto raw = mel.computeFlatTransposed(padded, 0, AudioMelSpectrogram::PaddingMode::prePadded, std::nullopt);
    ASSERT_EQ(raw.melLength, 40);
    std::vector<double> mean(8, 0.0);
    for (int t = 0; t < 21; ++t) {
        for (int b = 0; b < 8; ++b) {
            const double x = raw.mel[static_cast<std::size_t>(t * 8 + b)] / std::log(10.0);
            mean[b] += (x - mean[b]) / (t + 1);
            // Frames 0 and 1 of the chunk are the left context of zeros.
            EXPECT_NEAR(features[static_cast<std::size_t>((t + 2) * 8 + b)], x - mean[b], 2e-4) << t << "," << b;
        }
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(features[static_cast<std::size_t>(i)], 0.0f);
    for (int b = 0; b < 8; ++b) EXPECT_EQ(features[static_cast<std::size_t>(16 + b)], 0.0f);  // a frame less itself
}

TEST(LSEENDFeatureProvider, ResamplesOnlyWhatNeedsIt) {
    LSEENDFeatureProvider provider(mainMetadata());
    const std::int64_t start = unreadAudio(provider);
    provider.enqueueAudio(std::vector<float>{}, 48000.0, true);
    EXPECT_EQ(unreadAudio(provider), start);

    const std::vector<float> samples{0.25f, -0.5f, 0.75f};
    provider.enqueueAudio(samples, 8000.0, false);  // the model's rate
    provider.enqueueAudio(samples, std::nullopt, false);  // taken as the model's rate
    auto snapshot = provider.takeSnapshot();
    const auto& buffer = snapshot.audioQueue.buffer();
    EXPECT_EQ(std::vector<float>(buffer.end() - 6, buffer.end()),
              (std::vector<float>{0.25f, -0.5f, 0.75f, 0.25f, -0.5f, 0.75f}));

    // The alsa-utils recording at 48 kHz arrives at 8 kHz, as the converter makes it.
    const auto speech = mirelo::testing::AudioTools::decodeFirstChannel(mirelo::testing::AudioTools::speech(), 48000);
    const auto expected = AudioConverter(8000.0).resample(speech, 48000);
    const std::int64_t before = unreadAudio(provider);
    provider.enqueueAudio(speech, 48000.0, false);
    EXPECT_EQ(unreadAudio(provider) - before, static_cast<std::int64_t>(expected.size()));
    EXPECT_NEAR(static_cast<double>(expected.size()), speech.size() / 6.0, 2.0);

    // A rate the converter refuses queues nothing.
    const std::int64_t now = unreadAudio(provider);
    EXPECT_THROW(provider.enqueueAudio(samples, -1.0, true), AudioConverterError);
    EXPECT_EQ(unreadAudio(provider), now);
}

TEST(LSEENDFeatureProvider, SilenceDrainLeavesWholeChunks) {
    const auto tone = soxAudio(8000, 0.37, "sine 1000 vol 0.4");
    LSEENDFeatureProvider padded(mainMetadata());
    padded.enqueueAudio(tone, std::nullopt, true);
    EXPECT_EQ(padded.readyChunks(), 0);
    padded.drainRightContextWithSilence(false);
    auto queued = padded.takeSnapshot().audioQueue;
    EXPECT_EQ((queued.unreadFloats() - queued.contextFloats()) % queued.chunkFloats(), 0);
    EXPECT_EQ(padded.readyChunks(), 0);  // not flushed: the audio still waits

    LSEENDFeatureProvider flushed(mainMetadata());
    flushed.enqueueAudio(tone, std::nullopt, true);
    flushed.drainRightContextWithSilence(true);
    // Every sample given so far became mel frames: only the context is left.
    EXPECT_EQ(unreadAudio(flushed), 128 + 48);
    // The 37 frames of audio and the model's 3-frame lag (6 mel frames) need 43 mel frames out:
    // three chunks. Whole audio chunks alone would leave the third behind the mel chunk's right
    // context, so one more chunk of silence went in.
    EXPECT_EQ(flushed.readyChunks(), 3);
}

TEST(LSEENDFeatureProvider, MaskWindowsCountTheWarmup) {
    LSEENDMetadata m = mainMetadata();
    m.convDelay = 12;
    LSEENDFeatureProvider provider(m);
    provider.enqueueAudio(soxAudio(8000, 1.0, "sine 300 vol 0.5"), std::nullopt, true);
    const auto chunks = drain(provider);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].mask, std::vector<float>(10, 0.0f));
    EXPECT_EQ(chunks[0].warmup, 10);
    EXPECT_EQ(chunks[1].mask, (std::vector<float>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(chunks[1].warmup, 2);
    EXPECT_EQ(chunks[2].mask, std::vector<float>(10, 1.0f));
    EXPECT_EQ(chunks[2].warmup, 0);
}

class LSEENDFeatureProviderModelTest : public ::testing::Test {
protected:
    std::shared_ptr<LSEENDModel> model =
        LSEENDModel::open(testing::lseendBundle("lseend"), platform::coreml::MLComputeUnits::cpuOnly);
    std::vector<float> first = soxAudio(8000, 0.6, "sine 300 vol 0.5");
    std::vector<float> second = soxAudio(8000, 0.9, "sine 2500 vol 0.4 pad 0.2 0");
};

TEST_F(LSEENDFeatureProviderModelTest, RollbackRepeatsChunksMasksWarmupsAndState) {
    LSEENDFeatureProvider provider(model->metadata());
    provider.enqueueAudio(first, std::nullopt, true);
    drain(provider, model.get());

    auto snapshot = provider.takeSnapshot();
    provider.enqueueAudio(second, 16000.0, true);
    const auto once = drain(provider, model.get());
    ASSERT_GE(once.size(), 2u);
    const auto reached = values(provider.input()->state());

    provider.rollback(std::move(snapshot), false);
    provider.enqueueAudio(second, 16000.0, true);
    EXPECT_EQ(drain(provider, model.get()), once);

    EXPECT_EQ(values(provider.input()->state()), reached);

    // Keeping the state: the features repeat, the model goes on from where it was.
    auto again = provider.takeSnapshot();
    provider.enqueueAudio(first, std::nullopt, true);
    const auto pass = drain(provider, model.get());
    const auto after = values(provider.input()->state());
    provider.rollback(std::move(again), true);
    EXPECT_EQ(values(provider.input()->state()), after);
    provider.enqueueAudio(first, std::nullopt, true);
    const auto replay = drain(provider, model.get());
    ASSERT_EQ(replay.size(), pass.size());
    ASSERT_FALSE(replay.empty());
    for (std::size_t i = 0; i < replay.size(); ++i) {
        EXPECT_EQ(replay[i].features, pass[i].features);
        EXPECT_EQ(replay[i].mask, pass[i].mask);
        EXPECT_EQ(replay[i].warmup, pass[i].warmup);
        EXPECT_NE(replay[i].state, pass[i].state);
    }
}

TEST_F(LSEENDFeatureProviderModelTest, ResetEqualsAFreshProvider) {
    LSEENDFeatureProvider used(model->metadata());
    const auto storage = used.input()->state().decRetKv->dataPointer();
    used.enqueueAudio(first, std::nullopt, true);
    drain(used, model.get());
    used.reset();
    EXPECT_EQ(used.input()->state().decRetKv->dataPointer(), storage);

    LSEENDFeatureProvider fresh(model->metadata());
    used.enqueueAudio(second, std::nullopt, true);
    fresh.enqueueAudio(second, std::nullopt, true);
    const auto chunks = drain(used, model.get());
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks, drain(fresh, model.get()));
}

TEST_F(LSEENDFeatureProviderModelTest, RestoresFromASnapshotAdoptingItsState) {
    LSEENDFeatureProvider provider(model->metadata());
    provider.enqueueAudio(first, std::nullopt, true);
    drain(provider, model.get());
    auto snapshot = provider.takeSnapshot();
    const auto arrays = snapshot.state.arrays();
    LSEENDFeatureProvider restored(model->metadata(), snapshot);
    EXPECT_EQ(restored.input()->state().encRetKv, arrays[0]);
    provider.enqueueAudio(second, std::nullopt, true);
    restored.enqueueAudio(second, std::nullopt, true);
    EXPECT_EQ(drain(restored, model.get()), drain(provider, model.get()));
}

}  // namespace
}  // namespace aurivox
