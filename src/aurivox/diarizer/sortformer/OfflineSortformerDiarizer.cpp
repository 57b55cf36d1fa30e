/*
 * Diarizes a whole recording by running the Sortformer model over overlapping mel windows and
 * joining their speaker probabilities into one timeline. Audio is brought to 16 kHz, turned into
 * mel frames and cut into windows; each window's speaker slots are matched to those already in the
 * global grid before its values are blended in. Models must be set through one of the initialize
 * methods before processComplete is called. One lock guards the models and is held for a whole
 * run, so runs on one object take turns and a model swap waits for the current run.
 */
#include "aurivox/diarizer/sortformer/OfflineSortformerDiarizer.h"

#include <algorithm>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/SortformerSpeakerStitcher.h"
#include "aurivox/diarizer/sortformer/detail/SortformerMel.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/CountText.h"

namespace aurivox {
namespace {

// Rounds up, for a non-negative value and a positive divisor: 3,073 mel frames by 8 give 385
// output frames.
std::int64_t ceilDiv(std::int64_t value, std::int64_t by) { return (value + by - 1) / by; }

}  // namespace

OfflineSortformerDiarizer::OfflineSortformerDiarizer(OfflineSortformerConfig config,
                                                     std::optional<DiarizerTimelineConfig> timelineConfig)
    : logger_(LogCategory::offlineSortformerDiarizer),
      config_(config),
      timelineConfig_(timelineConfig ? *timelineConfig
                                     : DiarizerTimelineConfig::makeDefault(OfflineSortformerConfig::numSpeakers,
                                                                           OfflineSortformerConfig::frameDurationSeconds())),
      melSpectrogram_(detail::makeSortformerMel()) {}

bool OfflineSortformerDiarizer::isAvailable() const {
    std::lock_guard hold(lock_);
    return models_.has_value();
}

void OfflineSortformerDiarizer::initialize(const std::filesystem::path& modelPath, MLComputeUnits computeUnits) {
    // Loading finishes before the other overload takes the lock, so a slow load does not hold up a
    // run, and one that throws leaves the present models in place.
    initialize(OfflineSortformerModels::load(config_, modelPath, computeUnits));
}

void OfflineSortformerDiarizer::initializeFromHuggingFace(MLComputeUnits computeUnits,
                                                          const DownloadProgress::Handler& progressHandler,
                                                          std::stop_token stop) {
    initialize(OfflineSortformerModels::loadFromHuggingFace(config_, std::nullopt, computeUnits, progressHandler, stop));
}

void OfflineSortformerDiarizer::initialize(OfflineSortformerModels models) {
    std::lock_guard hold(lock_);
    models_ = std::move(models);
}

std::shared_ptr<DiarizerTimeline> OfflineSortformerDiarizer::processComplete(const std::filesystem::path& audioFile) {
    // Decoding happens before the lock is taken. The samples come out at the model's rate, hence
    // no source rate is passed on.
    const std::vector<float> samples =
        AudioConverter(static_cast<double>(OfflineSortformerConfig::sampleRate), false).resampleAudioFile(audioFile.string());
    return processComplete(samples, std::nullopt);
}

std::shared_ptr<DiarizerTimeline> OfflineSortformerDiarizer::processComplete(std::span<const float> samples,
                                                                             std::optional<double> sourceSampleRate) {
    std::lock_guard hold(lock_);
    // Checked ahead of the empty-audio exits, so a missing model is reported even for empty input.
    if (!models_) throw SortformerError::notInitialized();
    std::vector<float> audio(samples.begin(), samples.end());
    const auto rate = static_cast<double>(OfflineSortformerConfig::sampleRate);
    if (sourceSampleRate && *sourceSampleRate != rate && !audio.empty())
        audio = AudioConverter(rate, false).resample(audio, *sourceSampleRate);
    if (audio.empty()) return std::make_shared<DiarizerTimeline>(timelineConfig_);

    const auto features = melSpectrogram_.computeFlatTransposed(audio, 0.0f, AudioMelSpectrogram::PaddingMode::center,
                                                                std::nullopt);
    const std::int64_t melFrames = features.melLength;
    if (melFrames <= 0) return std::make_shared<DiarizerTimeline>(timelineConfig_);

    constexpr std::int64_t w = OfflineSortformerConfig::windowOutputFrames;
    constexpr std::int64_t s = OfflineSortformerConfig::subsamplingFactor;
    constexpr std::int64_t n = OfflineSortformerConfig::numSpeakers;
    constexpr std::int64_t bands = OfflineSortformerConfig::melFeatures;
    // Capping the overlap at 383 keeps the step at 8 mel frames or more; an overlap of 384 would
    // make it 0 and the loop below would never advance.
    const std::int64_t overlap = std::max<std::int64_t>(0, std::min(w - 1, config_.overlapOutputFrames));
    // In mel frames: an overlap of 100 gives (384 - 100) * 8 = 2,272.
    const std::int64_t step = (w - overlap) * s;
    const std::int64_t totalFrames = ceilDiv(melFrames, s);
    std::vector<float> global(static_cast<std::size_t>(totalFrames * n), 0.0f);
    std::vector<bool> filled(static_cast<std::size_t>(totalFrames), false);

    std::int64_t windows = 0;
    for (std::int64_t start = 0; start < melFrames; start += step) {
        const std::int64_t remaining = melFrames - start;
        const std::int64_t valid = std::min(remaining, w * s);
        // Exact, because the step is a multiple of the subsampling factor: the second window
        // starts at mel frame 2,272, which is output frame 284.
        const std::int64_t offset = start / s;
        const std::span<const float> windowFeatures(features.mel.data() + start * bands,
                                                    static_cast<std::size_t>(valid * bands));
        const std::vector<float> preds = models_->runOffline(windowFeatures, valid);
        // The last window may be short. With 5,000 mel frames the second has 2,728, so 341 output
        // frames count, and 284 + 341 meets the total of 625.
        const std::int64_t outputFrames = std::min(ceilDiv(valid, s), w);
        if (static_cast<std::int64_t>(preds.size()) < outputFrames * n)
            throw SortformerError::inferenceFailed("speaker_preds holds " + std::to_string(preds.size()) +
                                                   " values, fewer than the " + std::to_string(outputFrames * n) +
                                                   " of a window");

        std::vector<std::int64_t> map(static_cast<std::size_t>(n));
        // Identity mapping, kept for the first window and when windows do not overlap, as there is
        // nothing to compare with.
        for (std::int64_t k = 0; k < n; ++k) map[static_cast<std::size_t>(k)] = k;
        if (windows > 0 && overlap > 0) {
            // Only frames that earlier windows have filled and this one also covers can be
            // compared, so the count is capped by the grid's end, the window's length and the
            // overlap.
            const std::int64_t compared = std::min({totalFrames - offset, outputFrames, overlap});
            if (compared > 0)
                map = SortformerSpeakerStitcher::alignment(
                    std::span<const float>(global).subspan(static_cast<std::size_t>(offset * n),
                                                           static_cast<std::size_t>(compared * n)),
                    std::span<const float>(preds).first(static_cast<std::size_t>(compared * n)), compared, n);
        }
        for (std::int64_t i = 0; i < outputFrames && offset + i < totalFrames; ++i) {
            const auto frame = static_cast<std::size_t>(offset + i);
            for (std::int64_t k = 0; k < n; ++k) {
                const float p = preds[static_cast<std::size_t>(i * n + k)];
                // Column k of this window goes to the global column the alignment chose, so a
                // speaker can keep one column although the model may order slots differently in
                // each window.
                float& target = global[frame * n + static_cast<std::size_t>(map[static_cast<std::size_t>(k)])];
                // A running average in which later windows weigh more: 0.2 then 0.6 gives 0.4, and
                // a third value of 0.8 gives 0.6. Frames see three or more windows once the
                // overlap exceeds half a window.
                target = filled[frame] ? (target + p) * 0.5f : p;
            }
            // Set after all slots are written; setting it inside the loop would average the
            // remaining slots with the initial 0.
            filled[frame] = true;
        }
        ++windows;
        // A window that is not full has reached the end of the audio. With 3,000 mel frames the
        // first window covers everything, yet start 2,272 would still pass the loop condition and
        // run the model again.
        if (remaining < w * s) break;
    }
    logger_.info("Offline diarization: " + platform::foundation::countText(static_cast<std::int64_t>(windows), "window", "windows") + ", " +
                 platform::foundation::countText(static_cast<std::int64_t>(totalFrames), "frame", "frames"));
    return std::make_shared<DiarizerTimeline>(std::move(global), std::vector<float>(), timelineConfig_, true);
}

}  // namespace aurivox
