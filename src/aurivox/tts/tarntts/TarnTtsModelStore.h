#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/tarntts/TarnTtsTokenizer.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The TarnTTS models of one variant and the phoneme tokenizer, loaded once from the model folder
// (fetched through TarnTtsResourceDownloader) and handed to the synthesizer. The text encoder,
// the flow decoder and the tokenizer load together in loadIfNeeded(); each vocoder bucket's model
// loads on the first request for it and stays.
//
// Compute units: the override for all four models when one is given; otherwise
// cpuAndNeuralEngine for the text encoder and the decoder of the variant "ane", cpuAndGPU for
// those of any other variant, and cpuAndGPU for the vocoders whatever the variant.
//
// Thread-safe: one lock guards the fields and is never held while files are fetched or models
// load, so other calls go on meanwhile. A loadIfNeeded() that arrives while another one runs waits
// for it and takes its outcome (its error included) instead of fetching into the same folder again.
// The text encoder marks a completed load: a load that failed at the decoder or the tokenizer
// keeps what it loaded before, and a later loadIfNeeded() on this store returns at once, so callers
// keep a store only after a successful load. Models are handed out shared.
class TarnTtsModelStore {
public:
    using Model = std::shared_ptr<platform::coreml::MLModel>;

    // Stores the settings; nothing is loaded. `directory` is the cache root (none: the default
    // one), the variant "gpu" or "ane".
    TarnTtsModelStore(std::optional<std::filesystem::path> directory, std::string variant,
                      std::optional<platform::coreml::MLComputeUnits> computeUnitsOverride = std::nullopt);

    TarnTtsModelStore(const TarnTtsModelStore&) = delete;
    TarnTtsModelStore& operator=(const TarnTtsModelStore&) = delete;

    // Makes sure the files are there, then loads "<variant>/TextEncoder.mlmodelc",
    // "<variant>/FmDecoder.mlmodelc" and the tokenizer of "tokens.txt", in this order; does
    // nothing once the text encoder is loaded. The first failure stops it: TarnTtsError
    // downloadFailed, modelFileNotFound("<variant>/…"), corruptedModel and tokenizerFailed, the
    // cache root's creation errors, and a cancellation of the fetch or of the wait for another
    // caller's load (platform::foundation::CancellationError). Blocks while files are fetched.
    void loadIfNeeded(const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // The loaded models and tokenizer; TarnTtsError::notInitialized while absent.
    Model textEncoder() const;
    Model fmDecoder() const;
    TarnTtsTokenizer tokenizer() const;

    // The vocoder for a frame bucket: "vocoder/Vocoder282.mlmodelc" for 282 and
    // "vocoder/Vocoder555.mlmodelc" for any other bucket, loaded on first use and kept under the
    // bucket asked for. notInitialized before a model folder is known; modelFileNotFound and
    // corruptedModel for the file. Blocks while the model loads.
    Model vocoder(std::int64_t bucket);

    // Forgets the loaded models and the tokenizer. The model folder stays known, so vocoder()
    // would load again from it.
    void unload();

    const std::optional<std::filesystem::path>& directory() const { return directory_; }
    const std::string& variant() const { return variant_; }
    const std::optional<platform::coreml::MLComputeUnits>& computeUnitsOverride() const {
        return computeUnitsOverride_;
    }
    // The model folder once resolved by a load.
    std::optional<std::filesystem::path> repoDirectory() const;

private:
    void loadAll(const DownloadProgress::Handler& progressHandler, std::stop_token stop);
    Model load(const std::filesystem::path& repoDir, const std::string& fileName,
               const platform::coreml::MLModelConfiguration& config) const;

    const AppLogger logger_;
    const std::optional<std::filesystem::path> directory_;
    const std::optional<platform::coreml::MLComputeUnits> computeUnitsOverride_;
    const std::string variant_;

    mutable std::mutex mutex_;
    SharedLoad load_;

    std::optional<std::filesystem::path> repoDirectory_;
    Model textEncoderModel_;
    Model fmDecoderModel_;
    std::map<std::int64_t, Model> vocoderModels_;
    std::optional<TarnTtsTokenizer> loadedTokenizer_;
};

}  // namespace aurivox
