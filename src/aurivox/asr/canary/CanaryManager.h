#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/asr/canary/CanaryModels.h"
#include "aurivox/asr/canary/CanaryPrecision.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// The Canary recognizer: 16 kHz mono audio to text with the Canary model set. Audio runs in
// 15 s windows (240000 samples) that start every 12 s; each window goes through the
// preprocessor and the encoder, then a greedy decoder that starts from the prompt and re-runs
// the whole decoder on the growing sequence at every step, each step's last hidden row
// projected to token scores. The windows' token streams are joined at their overlaps and the
// ids become text through the vocabulary.
//
// Operations on one manager take turns (one lock for a whole call, model runs included);
// distinct managers may run at the same time. Lines go to the "CanaryManager" logger.
class CanaryManager {
public:
    CanaryManager(CanaryModels models, std::vector<std::int32_t> prompt);
    CanaryManager(const CanaryManager&) = delete;
    CanaryManager& operator=(const CanaryManager&) = delete;

    // CanaryModels::download without force, CanaryModels::load from its folder, and a manager
    // with the English transcription prompt. Errors of either step pass on unchanged.
    static std::unique_ptr<CanaryManager> load(CanaryPrecision precision,
                                               const DownloadProgress::Handler& progressHandler = {},
                                               std::stop_token stop = {});

    const CanaryModels& models() const { return models_; }
    const std::vector<std::int32_t>& prompt() const { return prompt_; }

    // The file converted to 16 kHz mono samples (AudioConverter), then transcribe(audio:).
    // The converter's errors pass on unchanged.
    std::string transcribe(const platform::foundation::Url& audioURL);

    // Up to 240000 samples in one window (an empty buffer too); longer audio in windows
    // [start, min(start + 240000, N)) for start = 0, 192000, ..., up to the first window that
    // reaches the end, their ids joined by mergeTokenStreams (32 ids, at least 4 matching).
    // Throws ASRError::processingFailed for a missing model output ("Canary preprocessor
    // produced no `processed`", "Canary encoder produced no `encoder`", "Canary decoder
    // produced no `decoder`", "Canary projection produced no `logits`") or an output too
    // small to read ("Canary encoder output `encoder` has 120 frames, expected 188"), and the
    // models' errors unchanged; a failing window fails the whole call.
    std::string transcribe(const std::vector<float>& audio);

    // The token-stream merge the Cohere recognizer uses (CoherePipeline::mergeTokenStreams).
    static std::vector<int> mergeTokenStreams(const std::vector<int>& prefix, const std::vector<int>& suffix,
                                              int windowTokens, int minMatch);

private:
    friend struct CanaryManagerProbe;
    using MLMultiArrayPtr = platform::coreml::MLMultiArrayPtr;

    std::vector<int> transcribeWindow(const float* samples, std::size_t count) const;
    std::pair<MLMultiArrayPtr, MLMultiArrayPtr> runPreprocessor(const float* samples, std::size_t count) const;
    std::pair<MLMultiArrayPtr, int> runEncoder(const MLMultiArrayPtr& mel, const MLMultiArrayPtr& melLength) const;
    std::pair<MLMultiArrayPtr, MLMultiArrayPtr> makeDecoderContext(const platform::coreml::MLMultiArray& encoder,
                                                                   int encoderLength) const;
    std::vector<int> greedyDecode(const MLMultiArrayPtr& embeddings, const MLMultiArrayPtr& encoderMask) const;
    // The decoder's sequence capacity: the last extent its "input_ids" declares, else 128.
    int decoderCapacity() const;
    // The first index of the largest element; NaN never wins, all minus infinity gives 0.
    static int argmax(const platform::coreml::MLMultiArray& array);
    std::string detokenize(const std::vector<int>& ids) const;

    CanaryModels models_;
    std::vector<std::int32_t> prompt_;
    AppLogger logger_;
    std::mutex mutex_;
};

}  // namespace aurivox
