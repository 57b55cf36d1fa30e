#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "aurivox/modelnames/Supertonic3.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/supertonic3/Supertonic3Constants.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyle.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3LatentSampler.h"
#include "platform/foundation/FileIO.h"

// The generated Supertonic-3 repository and its variants (make_supertonic3_models.py), and
// what the tests build around them.
namespace aurivox::testing {

// The hub's offline switch on for the holder's life: the tests read the cache they placed.
class OfflineHub {
public:
    OfflineHub() { ModelHub::setOfflineMode(true); }
    ~OfflineHub() { ModelHub::setOfflineMode(false); }
    OfflineHub(const OfflineHub&) = delete;
    OfflineHub& operator=(const OfflineHub&) = delete;
};

inline std::filesystem::path supertonic3Models(const std::string& sub = "") {
    const auto root = std::filesystem::path(AURIVOX_SUPERTONIC3_TEST_MODELS);
    return sub.empty() ? root : root / sub;
}

// The generated repository, as the hub holds it.
inline std::filesystem::path supertonic3Repository() { return supertonic3Models("repo"); }

// The vocoder gives this many samples per latent step; the vector estimators raise the valid
// steps by (N + 1) / 2 over N steps.
inline constexpr std::size_t samplesPerStep = 3'072;
inline float estimatorOffset(int steps) { return steps == 0 ? 0.0F : (static_cast<float>(steps) + 1) / 2; }

// Copies one repository path (a bundle folder or a file) of the generated repository.
inline void placeRepositoryFile(const std::filesystem::path& repository, const std::string& path,
                                const std::filesystem::path& from = supertonic3Repository()) {
    namespace fs = std::filesystem;
    fs::create_directories((repository / path).parent_path());
    fs::remove_all(repository / path);
    fs::copy(from / path, repository / path, fs::copy_options::recursive);
}

// A repository folder the downloader finds complete for the variant: its required files and
// the voice styles.
inline void placeRepository(const std::filesystem::path& repository,
                            std::optional<std::string_view> variant = "ane-int4") {
    for (const std::string& path : ModelNames::Supertonic3::requiredFiles(variant)) {
        placeRepositoryFile(repository, path);
    }
    placeRepositoryFile(repository, "voice_styles");
}

// Every repository file of every variant.
inline void placeWholeRepository(const std::filesystem::path& repository) {
    std::filesystem::create_directories(repository.parent_path());
    std::filesystem::copy(supertonic3Repository(), repository, std::filesystem::copy_options::recursive);
}

// A style of the right dims whose style_dp values are all `dp` (the duration the stand-in
// duration predictor gives) and whose style_ttl values are small.
inline Supertonic3VoiceStyle uniformStyle(float dp, const std::string& name = "test") {
    namespace C = Supertonic3Constants;
    Supertonic3VoiceStyle style;
    style.name = name;
    style.ttlValues.resize(static_cast<std::size_t>(C::ttlStyleTokens * C::ttlStyleDim));
    for (std::size_t i = 0; i < style.ttlValues.size(); ++i) style.ttlValues[i] = static_cast<float>(i % 5) / 100;
    style.ttlDims = {1, C::ttlStyleTokens, C::ttlStyleDim};
    style.dpValues.assign(static_cast<std::size_t>(C::dpStyleTokens * C::dpStyleDim), dp);
    style.dpDims = {1, C::dpStyleTokens, C::dpStyleDim};
    return style;
}

// Uniform draws of a seeded generator (24 bits each, as the engine's), safe to share.
inline Supertonic3LatentSampler::UniformSource seededUniform(std::uint32_t seed) {
    struct Source {
        std::mutex mutex;
        std::mt19937 engine;
    };
    auto source = std::make_shared<Source>();
    source->engine.seed(seed);
    return [source] {
        std::lock_guard lock(source->mutex);
        return static_cast<float>(source->engine() >> 8) * 0x1p-24F;
    };
}

// The noise the synthesizer draws for one chunk of `duration` seconds at the default settings.
inline Supertonic3LatentSampler::NoisyLatent noiseFor(float duration, std::uint32_t seed, int sampleRate = 44'100,
                                                     int baseChunkSize = 512) {
    return Supertonic3LatentSampler::sampleNoisyLatent({duration}, sampleRate, baseChunkSize, 6, 24,
                                                       seededUniform(seed));
}

// The per-step level the stand-in vocoder makes of the latent: the mean of each step's channels.
inline std::vector<float> stepMeans(const Supertonic3LatentSampler::NoisyLatent& latent, float offset) {
    const auto channels = static_cast<std::size_t>(latent.dims.channels);
    const auto length = static_cast<std::size_t>(latent.dims.length);
    std::vector<float> means(length, 0.0F);
    for (std::size_t t = 0; t < length; ++t) {
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += latent.noisyLatent[c * length + t] + offset;
        means[t] = static_cast<float>(sum / static_cast<double>(channels));
    }
    return means;
}

}  // namespace aurivox::testing
