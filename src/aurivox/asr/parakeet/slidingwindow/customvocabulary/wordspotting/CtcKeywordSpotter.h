#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Finds the terms of a custom vocabulary in 16 kHz mono audio with a Parakeet CTC model set:
// the audio's per-frame CTC log-probabilities (natural logs; one row per encoder frame, one
// column per token id of the head, the blank included), every term's token ids aligned
// against them (CtcDPAlgorithm), each occurrence reported with its score, frames and times.
// The rows come back with the detections, so a caller can score other token sequences over
// the same audio without running the models again (ctcWordSpotConstrained).
//
// A plain value. The package sets the fields only in the constructor and never changes them;
// copies share the two models, which may serve several threads at once, so any thread may
// call any operation, on any copy, at any time. Calls run on the caller's thread; the mel
// and encoder predictions of one call run one after the other, windows of long audio too.
// Diagnostic lines go to the "CtcKeywordSpotter" logger at debug level, only with debugMode.
struct CtcKeywordSpotter {
    using LogProbs = std::vector<std::vector<float>>;

    // Rows of one pass or of the stitched windows.
    struct CtcLogProbResult {
        LogProbs logProbs;
        double frameDuration = 0;  // seconds of audio per row
        int totalFrames = 0;       // rows of logProbs
        int audioSamplesUsed = 0;  // samples the rows stand for
    };

    struct KeywordDetection {
        CustomVocabularyTerm term;
        float score = 0;  // average log-probability per non-wildcard token
        int totalFrames = 0;
        int startFrame = 0;
        int endFrame = 0;  // the frame after the last one in which a token of the term was heard
        double startTime = 0;  // startFrame × frame duration, seconds
        double endTime = 0;

        KeywordDetection(CustomVocabularyTerm term, float score, int totalFrames, int startFrame, int endFrame,
                         double startTime, double endTime)
            : term(std::move(term)), score(score), totalFrames(totalFrames), startFrame(startFrame),
              endFrame(endFrame), startTime(startTime), endTime(endTime) {}
    };

    struct SpotKeywordsResult {
        std::vector<KeywordDetection> detections;  // grouped by term in vocabulary order
        LogProbs logProbs;
        double frameDuration = 0;
        int totalFrames = 0;
    };

    // The best alignment of one token sequence inside a frame window; frames counted from the
    // start of the whole matrix.
    struct ConstrainedMatch {
        float score = 0;
        int startFrame = 0;
        int endFrame = 0;
        bool operator==(const ConstrainedMatch&) const = default;
    };

    AppLogger logger;
    CtcModels models;
    int blankId = ContextBiasingConstants::defaultBlankId;
    int sampleRate = 16000;
    int maxModelSamples = 240000;      // samples per model window (15 s)
    int chunkOverlapSamples = 32000;   // overlap of neighbouring windows (2 s); below maxModelSamples
    bool debugMode = false;
    float temperature = ContextBiasingConstants::ctcTemperature;  // divisor of the head's values
    float blankBias = ContextBiasingConstants::blankBias;         // subtracted from the blank's column

    CtcKeywordSpotter(CtcModels models, int blankId);

    // No samples: nothing, and no model runs. Up to maxModelSamples samples take one pass,
    // longer audio overlapping windows of maxModelSamples every maxModelSamples -
    // chunkOverlapSamples samples, averaged (as probabilities) where they overlap. Then the
    // vocabulary is spotted over the rows as by spotKeywordsFromLogProbs. Throws
    // ASRError::processingFailed for missing or malformed model outputs, and the model
    // layer's errors (MLModelError) unchanged.
    SpotKeywordsResult spotKeywordsWithLogProbs(const std::vector<float>& audioSamples,
                                                const CustomVocabularyContext& customVocabulary,
                                                std::optional<float> minScore) const;

    // Each term in order: skipped when its text has fewer characters than the vocabulary's
    // minTermLength, or when its ids (ctcTokenIds when present, else tokenIds) are none or
    // empty; otherwise aligned with the threshold -15 when minScore is absent, else minScore
    // - max(0, K - 3) for K ids, its overlapping occurrences merged. No rows: no detections
    // and a frame duration of 0. Never fails.
    SpotKeywordsResult spotKeywordsFromLogProbs(const LogProbs& logProbs, double frameDuration,
                                                const CustomVocabularyContext& customVocabulary,
                                                std::optional<float> minScore) const;

    // The single best alignment of the ids inside rows max(0, start) ..< min(end, T), without
    // a threshold: its per-token score and frames. A window that cannot hold the ids (or no
    // ids) gives negative infinity at the window's start. Never fails.
    ConstrainedMatch ctcWordSpotConstrained(const LogProbs& logProbs, const std::vector<int>& keywordTokens,
                                            int searchStartFrame, int searchEndFrame) const;

    // Each row of raw logits divided by the temperature (unless it is exactly 1) and
    // normalised by a log-softmax; then, when blankBias is not 0, blankBias is subtracted
    // from column blankId of every row long enough to hold it. Empty rows stay empty.
    static LogProbs applyLogSoftmax(const LogProbs& rawLogits, int blankId, float temperature, float blankBias);

private:
    friend struct CtcKeywordSpotterProbe;  // the tests' view of the inference steps

    using MLMultiArrayPtr = platform::coreml::MLMultiArrayPtr;

    CtcLogProbResult computeWithStagedModels(const std::vector<float>& audioSamples) const;
    CtcLogProbResult computeLogProbsChunked(const std::vector<float>& audioSamples) const;
    std::pair<MLMultiArrayPtr, int> prepareAudioArray(const std::vector<float>& audioSamples) const;
    platform::coreml::MLDictionaryFeatureProvider makeAudioFeatureProvider(const MLMultiArrayPtr& array,
                                                                           int length) const;
    platform::coreml::MLDictionaryFeatureProvider makeEncoderInput(const MLMultiArrayPtr& melFeatures,
                                                                   std::optional<long long> melLength) const;
    LogProbs makeLogProbs(const platform::coreml::MLMultiArray& output, float temperature, float blankBias) const;
    LogProbs trimLogProbs(LogProbs logProbs, int audioSampleCount) const;
    static std::vector<float> logSoftmax(const std::vector<float>& row, float temperature);
    // logSoftmax, then the blank bias.
    static std::vector<float> normalisedRow(const std::vector<float>& raw, int blankId, float temperature,
                                            float blankBias);
    // The mean of two rows' probabilities, in the log domain, over the shorter row.
    static std::vector<float> averageRows(const std::vector<float>& a, const std::vector<float>& b);

    std::vector<KeywordDetection> spotVocabulary(const LogProbs& logProbs, double frameDuration,
                                                 const CustomVocabularyContext& customVocabulary,
                                                 std::optional<float> minScore) const;
};

}  // namespace aurivox
