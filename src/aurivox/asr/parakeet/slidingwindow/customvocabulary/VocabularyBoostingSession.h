#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/TokenTiming.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The one object through which a recognizer applies a user's custom vocabulary to the text it
// finishes. Built once per vocabulary: every term gets CTC token ids from the Parakeet CTC
// tokenizer (terms that give none are dropped), and the session owns the keyword spotter and
// the rescorer of that vocabulary. For each finished text it runs the CTC model over the same
// audio, rescores the text with the vocabulary-size thresholds, and reports the vocabulary
// terms heard.
//
// Never changed after construction: one session may serve any number of threads at once.
// Lines go to the "VocabBoosting" logger.
class VocabularyBoostingSession {
public:
    using Config = VocabularyRescorer::Config;
    using RescoreOutput = VocabularyRescorer::RescoreOutput;

    // Tokenises the terms without CTC ids (the tokenizer.json of
    // CtcModels::defaultCacheDirectory(ctcModels.variant), read only when some term lacks
    // ids; info "Tokenized <n> vocabulary term(s) with the CTC tokenizer", a warning for each
    // term dropped), warns when no term is left, makes the spotter over ctcModels with the
    // blank id ctcModels.vocabulary.size(), picks the size class of the surviving terms and
    // creates the rescorer (config, else VocabularyRescorer::Config::defaultConfig()) with the
    // same folder. Throws CtcTokenizerError when the tokenizer cannot be loaded.
    VocabularyBoostingSession(const CustomVocabularyContext& vocabulary, const CtcModels& ctcModels,
                              const std::optional<Config>& config = std::nullopt);

    // The vocabulary after tokenising and dropping.
    const CustomVocabularyContext& vocabulary() const { return vocabulary_; }

    // The corrected text with the terms heard (detectedTermTexts of the spotter's detections),
    // or, when nothing was changed, the unchanged text when some term was heard. Nothing when
    // there are no timings, no samples, no log-probabilities, nothing changed and nothing
    // heard, or the spotter failed (warning "Vocabulary rescoring failed: <error>"). Never
    // throws.
    std::optional<RescoreOutput> rescore(const std::string& text, const std::vector<TokenTiming>& tokenTimings,
                                         const std::vector<float>& audioSamples) const;

    // The configuration the unified recognizers use when their caller gives none: the
    // rescorer's defaults with the rescue floors fixed at 0.3 and 0.5, from the process
    // environment at the first call (safe against concurrent first calls), kept afterwards.
    static const Config& itnDefaultConfig();
    // The same from a given environment: AURI_CBW_TAPER_PIVOT, AURI_CBW_TAPER_EXP and
    // AURI_SPOTTER_RESCUE, read by ContextBiasingConstants' readers.
    static Config itnConfig(const platform::foundation::Environment& env);

    // The texts of the detected terms in time order (stably), each term once regardless of
    // letter case, spelled as at its first detection.
    static std::vector<std::string> detectedTermTexts(
        const std::vector<CtcKeywordSpotter::KeywordDetection>& detections);

private:
    VocabularyBoostingSession(const CustomVocabularyContext& vocabulary, const CtcModels& ctcModels,
                              const std::optional<Config>& config, const std::filesystem::path& ctcModelDirectory);

    // The terms that carry (or now got) CTC ids, with the vocabulary's thresholds.
    static CustomVocabularyContext tokenised(const AppLogger& logger, const CustomVocabularyContext& vocabulary,
                                             const std::filesystem::path& ctcModelDirectory);

    AppLogger logger_;
    CustomVocabularyContext vocabulary_;
    CtcKeywordSpotter spotter_;
    VocabularyRescorer rescorer_;
    ContextBiasingConstants::VocabSizeConfig vocabSizeConfig_;
};

}  // namespace aurivox
