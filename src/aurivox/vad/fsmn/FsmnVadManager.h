#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <vector>

#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/vad/fsmn/FsmnVadModels.h"
#include "aurivox/vad/fsmn/FsmnVadSegment.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// The FSMN voice-activity detector: the front end and the scorer give a silence probability
// for every 10 ms frame (160 samples) of mono 16 kHz audio, and a 20-frame window rule turns
// them into speech segments in milliseconds. Long audio goes through the models in runs of
// 488,320 samples that overlap by two frames.
//
// A detector serialises its own calls: two detect calls never run at the same time, callers
// on other threads wait, which also keeps the reused model inputs to one user. Every call
// starts the decision afresh.
class FsmnVadManager {
public:
    // The frame counts the scorer input is padded to.
    static constexpr std::array<std::int64_t, 4> buckets{512, 1024, 2048, 3072};

    // FsmnVadModels::download() without force, load() on its folder, then a detector.
    static std::unique_ptr<FsmnVadManager> load(const DownloadProgress::Handler& progressHandler = {},
                                                std::stop_token stop = {});

    explicit FsmnVadManager(FsmnVadModels models);

    FsmnVadManager(const FsmnVadManager&) = delete;
    FsmnVadManager& operator=(const FsmnVadManager&) = delete;

    // The file converted to mono 16 kHz 32-bit floats, then detect(audio). Conversion errors
    // pass on.
    std::vector<FsmnVadSegment> detect(const platform::foundation::Url& audioURL);
    // The speech segments of mono 16 kHz samples (full scale 1.0), in order. Throws the
    // models' errors, and ASRError::processingFailed when an output is missing or does not
    // hold the frames read from it, or when the front end gives one run more frames than the
    // largest bucket.
    std::vector<FsmnVadSegment> detect(std::span<const float> audio);

private:
    std::vector<float> silenceProbabilities(std::span<const float> audio);
    std::vector<float> chunkSilence(std::span<const float> run);
    static std::vector<FsmnVadSegment> decide(const std::vector<float>& silence);

    FsmnVadModels models_;
    // The two model inputs, reused run after run while their shapes hold: arrays this large
    // would otherwise be mapped afresh, and their pages faulted in, for every run.
    std::shared_ptr<platform::coreml::MLMultiArray> waveform_;
    std::shared_ptr<platform::coreml::MLMultiArray> feats_;
    std::mutex mutex_;
};

}  // namespace aurivox
