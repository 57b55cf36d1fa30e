#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcDecoding.h"
#include "aurivox/asr/sensevoice/SenseVoiceEncoderPrecision.h"
#include "aurivox/asr/sensevoice/SenseVoiceModels.h"
#include "aurivox/asr/sensevoice/SenseVoiceTranscription.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// Offline speech recognition with the SenseVoice model set: the preprocessor turns samples
// into feature frames ("waveform" -> "features" [1, T, 560]), the encoder takes them padded
// to a bucket with the query values "language" and "textnorm" and gives CTC logits
// ("ctc_logits" [1, 4 + frames, vocabulary]) whose first four frames write tag pieces such
// as "<|en|>"; a greedy CTC decode gives the text, from which the tags are split off. At
// most 1800 feature frames are recognized per call (later audio is cut after a warning).
//
// A manager serialises its own calls: two calls never run at the same time, callers from
// other threads wait. It keeps nothing between calls. Missing model outputs, and outputs
// too small for what is read from them, are ASRError::processingFailed; Core ML, array and
// audio-conversion errors pass on unchanged.
class SenseVoiceManager {
public:
    SenseVoiceManager(SenseVoiceModels models, std::int32_t language, std::int32_t textNorm);

    // SenseVoiceModels::downloadAndLoad, then a manager with the default query values
    // (language 0, text normalisation 15).
    static std::unique_ptr<SenseVoiceManager> load(SenseVoiceEncoderPrecision precision,
                                                   const DownloadProgress::Handler& progressHandler = {},
                                                   std::stop_token stop = {});

    // The file converted to mono 16 kHz 32-bit floats, then transcribeDetailed's text.
    std::string transcribe(const platform::foundation::Url& audioURL);
    // transcribeDetailed's text.
    std::string transcribe(const std::vector<float>& audio);
    // Mono 16 kHz samples in [-1, 1]. The tags are every "<|...|>" piece of the decoded text
    // (no "|" inside), the text what is left, trimmed of spaces and tabs; the language is the
    // first tag that is one of "zh", "en", "yue", "ja", "ko", "nospeech", else the first tag,
    // else none.
    SenseVoiceTranscription transcribeDetailed(const std::vector<float>& audio);

    const SenseVoiceModels& models() const { return models_; }
    std::int32_t language() const { return language_; }
    std::int32_t textNorm() const { return textNorm_; }

private:
    SenseVoiceTranscription transcribeLocked(const std::vector<float>& audio) const;
    platform::coreml::MLMultiArrayPtr runPreprocessor(const std::vector<float>& audio) const;
    // The logits and the number of frames in them that belong to the audio (T + 4).
    std::pair<platform::coreml::MLMultiArrayPtr, int> runEncoder(const platform::coreml::MLMultiArray& features) const;
    std::string decodeRaw(const platform::coreml::MLMultiArray& logits, int validFrames) const;

    SenseVoiceModels models_;
    std::int32_t language_;
    std::int32_t textNorm_;
    CtcVocabulary pieces_;  // the vocabulary in the form the CTC decoding takes
    std::mutex mutex_;
};

}  // namespace aurivox
