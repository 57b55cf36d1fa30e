#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/asr/paraformer/ParaformerModels.h"
#include "aurivox/asr/paraformer/ParaformerPrecision.h"
#include "aurivox/asr/paraformer/TimestampedSegment.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// Chinese speech recognition with the Paraformer model set in one pass per call:
// preprocessor ("waveform" -> "features" [1, frames, 560]), encoder ("speech" padded to a
// bucket, "speech_lengths" -> "enc_out"), CIF weights ("enc_out" -> "alphas"),
// integrate-and-fire, decoder ("enc", "elen", "ac", "tn" -> "logits") and a per-position
// arg-max. At most 512 feature frames are recognized per call (later audio is cut after a
// warning) and at most 128 tokens.
//
// A manager serialises its own calls: two calls never run at the same time, callers from
// other threads wait. It keeps nothing between calls. Missing model outputs, and outputs
// too small for what is read from them, are ASRError::processingFailed; Core ML, array and
// audio-conversion errors pass on unchanged.
class ParaformerManager {
public:
    explicit ParaformerManager(ParaformerModels models);

    // ParaformerModels::downloadAndLoad, then a manager over the result.
    static std::unique_ptr<ParaformerManager> load(ParaformerPrecision precision,
                                                   const DownloadProgress::Handler& progressHandler = {},
                                                   std::stop_token stop = {});

    // The file converted to mono 16 kHz 32-bit floats, then the sample form.
    std::string transcribe(const platform::foundation::Url& audioURL);
    std::vector<TimestampedSegment> transcribeWithTimestamps(const platform::foundation::Url& audioURL);

    // Mono 16 kHz samples in [-1, 1]. The pieces of the recognized ids above 2 (blank, start
    // and end never give text) that the vocabulary holds, joined, "▁" made a space, trimmed;
    // continuation marks "@@" stay. No token at all gives "".
    std::string transcribe(const std::vector<float>& audio);

    // One segment per token, or per word where pieces ending in "@@" join the next piece.
    // Times come from the CIF weights at 20 ms steps and are snapped onto runs of signal
    // energy (10 ms RMS envelope, smoothed over 3) where such a run lies near the token;
    // otherwise each token follows the previous one. No token gives an empty list.
    std::vector<TimestampedSegment> transcribeWithTimestamps(const std::vector<float>& audio);

    const ParaformerModels& models() const { return models_; }

private:
    // What the decoder made of one call: its logits, the token count and the T CIF weights.
    struct Decoded {
        platform::coreml::MLMultiArrayPtr logits;
        int tokenCount = 0;
        std::vector<float> alphas;
    };

    // The shared front part of both transcriptions; none when no token fired.
    std::optional<Decoded> run(const std::vector<float>& audio) const;
    platform::coreml::MLMultiArrayPtr runPreprocessor(const std::vector<float>& audio) const;
    platform::coreml::MLMultiArrayPtr runEncoder(const platform::coreml::MLMultiArray& features, int validLen,
                                                 int bucket) const;
    std::vector<float> runCifAlphas(const platform::coreml::MLMultiArrayPtr& encOut, int validLen) const;
    static std::vector<std::vector<float>> rows(const platform::coreml::MLMultiArray& encOut, int count, int dim);
    platform::coreml::MLMultiArrayPtr runDecoder(const std::vector<std::vector<float>>& encRows, int validLen,
                                                 const std::vector<std::vector<float>>& embeds, int tokenCount) const;
    std::vector<int> tokenIds(const platform::coreml::MLMultiArray& logits, int tokenCount) const;
    std::string decode(const platform::coreml::MLMultiArray& logits, int tokenCount) const;
    std::vector<TimestampedSegment> decodeWithTimestamps(const platform::coreml::MLMultiArray& logits, int tokenCount,
                                                         const std::vector<float>& alphas,
                                                         const std::vector<float>& audio) const;

    ParaformerModels models_;
    std::mutex mutex_;
};

}  // namespace aurivox
