#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/tts/supertonic3/Supertonic3Constants.h"
#include "aurivox/tts/supertonic3/Supertonic3VectorEstimator.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyle.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3LatentSampler.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3ModelStore.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3Synthesizer.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox {

// The public face of the Supertonic-3 engine: multilingual speech in the 32 language codes of
// Supertonic3Constants and the ten voices of Supertonic3Voice (a style the caller loads through
// Supertonic3ResourceDownloader), 44.1 kHz mono unless tts.json says otherwise. initialize()
// fetches and loads once; synthesize() cuts the text into chunks (70 characters, 57 for "ko"
// and "ja"; a chunk whose tagged text would not fit the models' 128 positions is cut again, so
// no text is dropped), speaks them one after the other and joins them with silences. The
// samples are the models' output as they come: no container, resampling or normalisation.
//
// Thread-safe: one lock guards the store and the synthesizer, never held while the store loads
// or a chunk is synthesized, so calls overlap; an initialize() that arrives while another one
// loads waits for it and takes its outcome. A cleanup() while a synthesis is between chunks
// unloads the models it uses: its next stage fails with notInitialized.
class Supertonic3Manager {
public:
    using UniformSource = Supertonic3LatentSampler::UniformSource;

    struct Speech {
        std::vector<float> samples;
        float duration = 0;  // seconds: the chunks' durations and the silences between them
    };

    // No directory: the default cache root. `uniform` is the latent noise's source, for tests;
    // none: the system generator. Nothing is fetched or loaded.
    explicit Supertonic3Manager(
        std::optional<std::filesystem::path> directory = std::nullopt,
        platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
        Supertonic3VectorEstimator vectorEstimator = Supertonic3VectorEstimator::defaultOption(),
        UniformSource uniform = {});

    Supertonic3Manager(const Supertonic3Manager&) = delete;
    Supertonic3Manager& operator=(const Supertonic3Manager&) = delete;

    // A manager of `cacheDirectory`, initialized; initialize()'s error is thrown and no manager made.
    static std::unique_ptr<Supertonic3Manager> downloadAndCreate(
        std::optional<std::filesystem::path> cacheDirectory = std::nullopt,
        platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::all,
        Supertonic3VectorEstimator vectorEstimator = Supertonic3VectorEstimator::defaultOption(),
        std::stop_token stop = {});

    // Whether initialize() has succeeded since creation or the last cleanup().
    bool isAvailable() const;

    // Fetches and loads the models and reads the character table, once; logs "Supertonic-3 ready
    // (compute units: <name>)". The downloader's and the store's errors pass through;
    // unicode_indexer.json that cannot be read as a JSON array of integers is
    // Supertonic3Error::unicodeIndexerLoadFailed. After a failure the manager stays not ready.
    void initialize(std::stop_token stop = {});

    // The text spoken in the language and style. Throws Supertonic3Error: notInitialized before
    // initialize(); emptyText for a text of white space; unsupportedLanguage at the first chunk,
    // before any model runs; textTooLong, before any model runs, for a single word whose tagged
    // text exceeds 128 scalars; any chunk's error ends the call (no partial audio). A silence of
    // 0 s or less (or not a number) puts nothing between chunks and adds nothing to the
    // duration. `stop` is checked between chunks and stages (platform::foundation::CancellationError).
    Speech synthesize(const std::string& text, const std::string& language, const Supertonic3VoiceStyle& style,
                      int totalSteps = Supertonic3Constants::defaultTotalSteps,
                      float speed = Supertonic3Constants::defaultSpeed,
                      float silenceDuration = Supertonic3Constants::defaultSilenceDuration, std::stop_token stop = {});

    // Unloads the models and drops the store; afterwards initialize() loads again.
    void cleanup();

    // The store in use, none when not ready (for the owner's diagnostics and measurements).
    std::shared_ptr<Supertonic3ModelStore> modelStore() const;

private:
    void load(std::stop_token stop);

    const AppLogger logger_;
    const std::optional<std::filesystem::path> directory_;
    const platform::coreml::MLComputeUnits computeUnits_;
    const Supertonic3VectorEstimator vectorEstimatorOption_;
    const UniformSource uniform_;

    mutable std::mutex mutex_;
    SharedLoad sharedLoad_;
    std::shared_ptr<Supertonic3ModelStore> store_;
    std::shared_ptr<const Supertonic3Synthesizer> synthesizer_;
};

}  // namespace aurivox
