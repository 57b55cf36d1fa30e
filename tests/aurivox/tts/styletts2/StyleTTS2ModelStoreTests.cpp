/*
 * Checks how the model store loads, caches, downloads and releases the StyleTTS 2 bundles.
 * `loadIfNeeded` brings in the eight default models, while the BERT and sampler buckets are loaded
 * on demand by token count. Returned models are compared by pointer, which tells a cached model
 * from a newly loaded one. Tests control where files come from by placing them on disk, serving
 * them from the hub, or going offline, and the request count shows whether the network was used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/StyleTTS2HubTest.h"
#include "aurivox/tts/styletts2/pipeline/StyleTTS2ModelStore.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using Store = StyleTTS2ModelStore;

StyleTTS2Error::Case caseOf(const auto& call) { return thrownBy<StyleTTS2Error>(call).errorCase(); }

class StyleTTS2ModelStoreTest : public testing::StyleTTS2HubTest {};

TEST_F(StyleTTS2ModelStoreTest, EachStageLoadsWithItsComputeUnits) {
    // Without the flag only the default bundles are placed, so loading them must not depend on any
    // bucket.
    testing::placeStyleTts2Models(folder);
    HFClient::setOfflineMode(true);
    Store store(models, MLComputeUnits::all);
    store.loadIfNeeded();
    EXPECT_EQ(store.repoDir(), folder);
    // With `all` requested, stages still keep units of their own: four run on the CPU only, and
    // the reference encoder and first decoder part each have a different restriction.
    const std::vector<std::pair<Store::Model, MLComputeUnits>> stages = {
        {store.textEncoder(), MLComputeUnits::cpuOnly},       {store.bert(), MLComputeUnits::all},
        {store.refEncoder(), MLComputeUnits::cpuAndGPU},      {store.fusedDiffusionSampler(), MLComputeUnits::all},
        {store.durationPredictor(), MLComputeUnits::cpuOnly}, {store.fusedF0nHarSource(), MLComputeUnits::cpuOnly},
        {store.decoderPre(), MLComputeUnits::cpuAndNeuralEngine}, {store.decoderUpsample(), MLComputeUnits::cpuOnly},
    };
    for (std::size_t i = 0; i < stages.size(); ++i) {
        ASSERT_NE(stages[i].first, nullptr) << i;
        EXPECT_EQ(stages[i].first->configuration().computeUnits, stages[i].second) << i;
    }
    // A second call checks nothing and logs nothing.
    testing::LogCapture log;
    store.loadIfNeeded();
    EXPECT_EQ(log.release().find("StyleTTS2"), std::string::npos);
}

TEST_F(StyleTTS2ModelStoreTest, CpuOnlyForcesEveryStageAndBucket) {
    testing::placeStyleTts2Models(folder, true);
    HFClient::setOfflineMode(true);
    Store store(models, MLComputeUnits::cpuOnly);
    store.loadIfNeeded();
    // These four stages are the ones that otherwise run on more than the CPU, so they show that
    // cpuOnly overrides a stage's own choice. The counts 100 and 200 pull in the 128 and 256
    // buckets to check that the rule reaches them too.
    for (const auto& model : {store.bert(), store.refEncoder(), store.fusedDiffusionSampler(), store.decoderPre(),
                              store.bertModel(100), store.samplerModel(200)}) {
        EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::cpuOnly);
    }
    Store any(models, MLComputeUnits::cpuAndGPU);
    any.loadIfNeeded();
    // Other requests do not carry over: a store asked for cpuAndGPU still gives the BERT bucket
    // its own setting, `all`.
    EXPECT_EQ(any.bertModel(100)->configuration().computeUnits, MLComputeUnits::all);
}

TEST_F(StyleTTS2ModelStoreTest, TokenCountsPickTheDefaultOrTheSmallestBucket) {
    testing::placeStyleTts2Models(folder, true);
    HFClient::setOfflineMode(true);
    Store store(models, MLComputeUnits::all);
    store.loadIfNeeded();
    // The default models take up to 57 tokens. Zero and negative counts fall back to them as well
    // instead of raising an error.
    for (const long long count : {57LL, 1LL, 0LL, -3LL}) {
        EXPECT_EQ(store.bertModel(count), store.bert()) << count;
        EXPECT_EQ(store.samplerModel(count), store.fusedDiffusionSampler()) << count;
    }
    // Serving from the default must not load a bucket as a side effect.
    EXPECT_TRUE(store.loadedBertBuckets().empty());
    const auto b58 = store.bertModel(58);
    // Counts 58 and 64 share a bucket, since the upper bound is inclusive, and the equal pointer
    // shows it was loaded once. At 65 the next bucket, 128, takes over.
    EXPECT_EQ(store.bertModel(64), b58);
    EXPECT_EQ(store.loadedBertBuckets(), std::vector<int>{64});
    EXPECT_NE(store.bertModel(65), b58);
    store.bertModel(256);
    EXPECT_EQ(store.loadedBertBuckets(), (std::vector<int>{64, 128, 256}));
    // The two families are cached separately: three BERT buckets are loaded by now and no sampler
    // has been. A count of 129 then goes straight to 256, skipping 128.
    EXPECT_TRUE(store.loadedSamplerBuckets().empty());
    store.samplerModel(129);
    EXPECT_EQ(store.loadedSamplerBuckets(), std::vector<int>{256});
    // One past the largest bucket is an error, not a truncation.
    const auto error = thrownBy<StyleTTS2Error>([&] { store.bertModel(257); });
    EXPECT_EQ(std::string(error.what()), "No StyleTTS2 token-axis bucket fits 257 tokens (max bucket = 256).");
    EXPECT_EQ(Store::resolveBucket(58), 64);
    EXPECT_EQ(Store::resolveBucket(65), 128);
    EXPECT_EQ(Store::resolveBucket(256), 256);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(StyleTTS2ModelStoreTest, NothingIsHandedOutBeforeALoadOrAfterUnload) {
    Store fresh(models, MLComputeUnits::all);
    // Even a count the default model could serve is refused, so the loaded state is checked before
    // the choice of bucket.
    EXPECT_EQ(caseOf([&] { fresh.bertModel(57); }), StyleTTS2Error::Case::notInitialized);
    EXPECT_EQ(caseOf([&] { fresh.samplerModel(100); }), StyleTTS2Error::Case::notInitialized);
    EXPECT_EQ(caseOf([&] { fresh.textEncoder(); }), StyleTTS2Error::Case::notInitialized);
    EXPECT_EQ(caseOf([&] { fresh.repoDir(); }), StyleTTS2Error::Case::notInitialized);
    // Asking too early must fail without quietly starting a download.
    EXPECT_EQ(files.requests(), 0);

    testing::placeStyleTts2Models(folder, true);
    HFClient::setOfflineMode(true);
    Store store(models, MLComputeUnits::all);
    store.loadIfNeeded();
    // Loads a bucket so that unload has one to drop; otherwise the empty list checked below would
    // prove nothing.
    store.bertModel(100);
    store.unload();
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { store.textEncoder(); }, [&] { store.bert(); }, [&] { store.refEncoder(); },
             [&] { store.fusedDiffusionSampler(); }, [&] { store.durationPredictor(); },
             [&] { store.fusedF0nHarSource(); }, [&] { store.decoderPre(); }, [&] { store.decoderUpsample(); }}) {
        EXPECT_EQ(caseOf(call), StyleTTS2Error::Case::notInitialized);
    }
    EXPECT_TRUE(store.loadedBertBuckets().empty());
    // Unload releases the models but keeps the folder, unlike a fresh store, where asking for it
    // is an error.
    EXPECT_EQ(store.repoDir(), folder);
    store.loadIfNeeded();  // from disk again, offline
    EXPECT_NE(store.decoderUpsample(), nullptr);
}

TEST_F(StyleTTS2ModelStoreTest, ABucketIsFetchedOnceAndItsPartnerFoundOnDisk) {
    serveStyleTts2();
    // The default bundles are on disk and the buckets only on the hub, so any request from here on
    // is for a bucket.
    testing::placeStyleTts2Models(folder);
    Store store(models, MLComputeUnits::all);
    store.loadIfNeeded();
    // The initial load does not fetch buckets ahead of need.
    EXPECT_EQ(files.requests(), 0);
    const auto bert = store.bertModel(100);
    EXPECT_TRUE(requested("bert_fp16_t128.mlmodelc"));
    // Asking for BERT at 100 tokens also downloads the sampler of the same bucket, 128, because
    // synthesis needs both.
    EXPECT_TRUE(requested("fused_diffusion_sampler_fp16_t128.mlmodelc"));
    files.resetCounts();
    // With the hub cut off, the sampler can come only from the files fetched together with BERT.
    HFClient::setOfflineMode(true);
    EXPECT_NE(store.samplerModel(128), nullptr);
    // Count 120 also maps to 128, so the model already in memory is returned.
    EXPECT_EQ(store.bertModel(120), bert);
    EXPECT_EQ(files.requests(), 0);
}

// Models load one after another, and each is kept as soon as it is ready. A failure at the fifth
// leaves the four before it usable and those after it absent.
TEST_F(StyleTTS2ModelStoreTest, ALoadFailingAtTheDurationPredictorKeepsTheModelsBeforeIt) {
    testing::placeStyleTts2Models(folder);
    testing::replaceStyleTts2Model(folder, "duration_predictor_fp16.mlmodelc", "broken.mlmodelc");
    HFClient::setOfflineMode(true);
    Store store(models, MLComputeUnits::all);
    const auto error = thrownBy<StyleTTS2Error>([&] { store.loadIfNeeded(); });
    EXPECT_EQ(error.errorCase(), StyleTTS2Error::Case::corruptedModel);
    EXPECT_EQ(error.text(), "duration_predictor_fp16.mlmodelc");
    // The message names the bundle and puts the underlying cause in parentheses; only the name is
    // fixed, so the two ends are tested separately.
    EXPECT_TRUE(std::string(error.what()).starts_with("StyleTTS2 model appears corrupted: duration_predictor_fp16.mlmodelc ("));
    EXPECT_TRUE(std::string(error.what()).ends_with(")"));
    for (const auto& model : {store.textEncoder(), store.bert(), store.refEncoder(), store.fusedDiffusionSampler()}) {
        EXPECT_NE(model, nullptr);
    }
    EXPECT_EQ(caseOf([&] { store.durationPredictor(); }), StyleTTS2Error::Case::notInitialized);
    EXPECT_EQ(caseOf([&] { store.decoderUpsample(); }), StyleTTS2Error::Case::notInitialized);

    // The store does not count as loaded: once the file is mended the next call loads the rest.
    const auto encoder = store.textEncoder();
    testing::placeStyleTts2Models(folder);
    store.loadIfNeeded();
    // The same pointer as before the repair: the retry fills the gaps and does not reload what
    // succeeded.
    EXPECT_EQ(store.textEncoder(), encoder);
    EXPECT_NE(store.durationPredictor(), nullptr);
    EXPECT_NE(store.decoderUpsample(), nullptr);
}

TEST_F(StyleTTS2ModelStoreTest, ACorruptBucketIsTriedAgainOnTheNextRequest) {
    testing::placeStyleTts2Models(folder, true);
    testing::replaceStyleTts2Model(folder, "bert_fp16_t64.mlmodelc", "broken.mlmodelc");
    HFClient::setOfflineMode(true);
    Store store(models, MLComputeUnits::all);
    store.loadIfNeeded();
    // A count of 60 maps to the 64 bucket, whose BERT bundle was replaced. The default load above
    // does not touch it and so succeeds.
    EXPECT_EQ(thrownBy<StyleTTS2Error>([&] { store.bertModel(60); }).text(), "bert_fp16_t64.mlmodelc");
    // A failed bucket leaves no entry behind, so the failure is not remembered and the next
    // request reads the disk again.
    EXPECT_TRUE(store.loadedBertBuckets().empty());
    testing::placeStyleTts2Models(folder, true);
    EXPECT_NE(store.bertModel(60), nullptr);
}

TEST_F(StyleTTS2ModelStoreTest, OverlappingLoadsDownloadOnce) {
    serveStyleTts2();
    // Slows each file down so that the three threads overlap in the download instead of running
    // one after another.
    files.delayFiles(std::chrono::milliseconds(20));
    Store store(models, MLComputeUnits::all);
    std::vector<std::thread> callers;
    std::atomic<int> loaded{0};
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back([&] {
            store.loadIfNeeded();
            ++loaded;
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(loaded.load(), 3);
    const auto paths = files.fileRequests();
    // One file of one bundle stands for the whole download: a second caller starting its own fetch
    // would raise the count above 1. All three callers must still return from a completed load.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string(subPath) + "text_encoder_fp16.mlmodelc/model.onnx"), 1);
    EXPECT_NE(store.decoderUpsample(), nullptr);
}

}  // namespace
}  // namespace aurivox
