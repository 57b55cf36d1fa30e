/*
 * Gathers what a session needs from the bound model store and hands back a session that has
 * already been started. Both factories check the store and the temperature first and build the
 * parts common to both kinds through one helper, so decoder state, begin input and seed are set up
 * the same way. The cache path works out the voice's cache snapshot before the session exists,
 * while the stateful path passes the voice data on unconditioned. Ownership moves step by step
 * from local parts into the session, so the order of reads and moves matters.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerSession.h"

#include <string>
#include <utility>

#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerMimi.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsCacheExchange.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

// The Mimi decoder, its keys and starting state, the BOS input and the seed: what both kinds
// take from the store after their models.
PocketTtsSession::Common commonParts(const PocketTtsModelStore& store, PocketTtsConstantsBundle constants,
                                     PocketTtsSession::Model mimiModel, float temperature,
                                     std::optional<std::uint64_t> seed, PocketTtsLanguage language,
                                     std::int64_t maxTokensPerChunk) {
    // The keys come first because the starting state is shaped by them. They are moved into the
    // result only after the state has been loaded.
    auto mimiKeys = store.mimiDecoderKeys();
    const auto languageRoot = store.repoDir();
    auto mimiState = loadMimiInitialState(languageRoot, mimiKeys);
    // Built while constants is still whole; the bundle is moved into the result just below.
    auto bosEmb = createBosEmbedding(constants.bosEmbedding);
    // An explicit seed of 0 is kept, since the test is for presence and not for value; the system
    // is asked only when no seed was given.
    PocketTtsSession::Common common{.mimiState = std::move(mimiState),
                                    .constants = std::move(constants),
                                    .mimiModel = std::move(mimiModel),
                                    .mimiKeys = std::move(mimiKeys),
                                    .bosEmb = std::move(bosEmb),
                                    .temperature = temperature,
                                    .seed = seed ? *seed : systemSeed(),
                                    .language = language,
                                    .maxTokensPerChunk = maxTokensPerChunk};
    return common;
}

}  // namespace

std::shared_ptr<PocketTtsSession> makeSession(const PocketTtsVoiceData& voiceData, float temperature,
                                              std::optional<std::uint64_t> seed, PocketTtsLanguage language) {
    PocketTtsModelStore& store = requireModelStore();
    requireValidTemperature(temperature);
    // Branches before any cache model is requested, so the stateful placement never asks the store
    // for them. No stop token is passed on, so the default empty one applies.
    if (store.placement() == PocketTtsModelPlacement::aneState) {
        return makeStateSession(voiceData, temperature, seed, language, PocketTtsConstants::maxTokensPerChunk);
    }

    auto constants = store.constants();
    PocketTtsSession::CacheModels models;
    models.condModel = store.condStep();
    const bool hasPrefillModel = store.hasCondPrefill();
    models.stepModel = store.flowlmStep();
    models.flowModel = store.flowDecoder();
    auto mimiModel = store.mimiDecoder();
    models.condLayerKeys = store.condStepLayerKeys();
    models.condPrefillLayerKeys = store.condPrefillStepLayerKeys();
    // The prefill path needs both the model and its layer keys. With either absent the prefill
    // slot takes the conditioning model instead, so the pointer dereferenced for conditionVoice is
    // the same one as condModel.
    models.useCondPrefill = hasPrefillModel && models.condPrefillLayerKeys.has_value();
    models.condPrefillModel = models.useCondPrefill ? store.condPrefill() : models.condModel;
    models.flowlmLayerKeys = store.flowLMStepLayerKeys();
    auto common = commonParts(store, std::move(constants), std::move(mimiModel), temperature, seed, language,
                              PocketTtsConstants::maxTokensPerChunk);

    // Reads bosBeforeVoice through common because constants was moved into it, and has to run
    // before models is moved into the session.
    models.voiceKVSnapshot =
        detail::conditionVoice(voiceData, common.constants.bosBeforeVoice, *models.condModel, models.condLayerKeys,
                               *models.condPrefillModel, models.condPrefillLayerKeys, models.useCondPrefill);
    std::string line = "Session voice prefill at position ";
    line += std::to_string(detail::firstLayerPosition(models.voiceKVSnapshot));
    logger().info(line);

    auto session = std::make_shared<PocketTtsSession>(std::move(models), std::move(common));
    session->start();
    return session;
}

std::shared_ptr<PocketTtsSession> makeStateSession(const PocketTtsVoiceData& voiceData, float temperature,
                                                   std::optional<std::uint64_t> seed, PocketTtsLanguage language,
                                                   std::int64_t maxTokensPerChunk, std::stop_token stop) {
    PocketTtsModelStore& store = requireModelStore();
    // Checked here as well as in makeSession, because this factory can also be called directly.
    requireValidTemperature(temperature);
    auto constants = store.constants();
    auto stateModels = store.stateModels();
    auto mimiModel = store.mimiDecoder();
    auto common =
        commonParts(store, std::move(constants), std::move(mimiModel), temperature, seed, language, maxTokensPerChunk);
    auto session = std::make_shared<PocketTtsSession>(std::move(stateModels), voiceData, std::move(common));
    session->start(std::move(stop));
    return session;
}

}  // namespace aurivox::PocketTtsSynthesizer
