#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/speaker/CampPlusModels.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// One voice embedding of unit length for a whole piece of speech, through the CAM++ front
// end ("waveform" [1, n] -> "features") and network ("feats" -> "embedding"), so the dot
// product of two embeddings is their cosine similarity. The whole utterance goes through
// each model in one prediction; callers cut long audio themselves.
//
// An embedder serialises its own calls: two embed calls never run at the same time, callers
// from other threads wait. The static operations may run anywhere.
class CampPlusEmbedder {
public:
    static constexpr int embeddingDim = 192;

    explicit CampPlusEmbedder(CampPlusModels models);
    virtual ~CampPlusEmbedder() = default;

    // CampPlusModels::download() without force, load() on its folder, then an embedder.
    static std::unique_ptr<CampPlusEmbedder> load(const DownloadProgress::Handler& progressHandler = {},
                                                  std::stop_token stop = {});

    // The file converted to mono 16 kHz 32-bit floats, then embed(audio). The converter's
    // errors are thrown.
    virtual std::vector<float> embed(const platform::foundation::Url& audioURL);
    // Mono 16 kHz samples of full scale 1.0. The network's length (192 for CAM++); an
    // all-zero output stays all zeros and an empty one gives an empty embedding. Throws the
    // models' errors and ASRError::processingFailed when an output is missing.
    virtual std::vector<float> embed(const std::vector<float>& audio);

    // The sum of a[i] x b[i] over the shorter length, in 32 bits; 0 when either is empty.
    static float cosine(const std::vector<float>& a, const std::vector<float>& b);

private:
    std::vector<float> embedLocked(const std::vector<float>& audio);

    CampPlusModels models_;
    std::mutex mutex_;
};

}  // namespace aurivox
