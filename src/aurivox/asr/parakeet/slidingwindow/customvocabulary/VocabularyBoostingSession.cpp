/*
 * Applies a custom vocabulary to finished recognizer text. Construction first settles which terms
 * have CTC ids, then builds the spotter, the rescorer and the size-dependent settings from the
 * surviving terms. Each rescore call runs the spotter over the audio, feeds its log-probabilities
 * and the word timings to the rescorer, and adds the list of terms heard. The members are only
 * read after construction, and a spotter failure costs the correction, not the caller's text.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/VocabularyBoostingSession.h"

#include <algorithm>
#include <exception>
#include <set>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizer.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using KeywordDetection = CtcKeywordSpotter::KeywordDetection;

// The margin around a span that the rescorer searches, seconds.
constexpr double rescoreMarginSeconds = 0.5;
// The rescue floors of the unified recognizers' configuration, not read from the environment.
constexpr float itnRescueMinSimilarity = 0.3f;
constexpr float itnRescueMultiWordMinSimilarity = 0.5f;

// An empty id list counts the same as a missing one; either way the term still has to be encoded.
bool hasCtcIds(const CustomVocabularyTerm& term) { return term.ctcTokenIds && !term.ctcTokenIds->empty(); }

}  // namespace

// Derives the folder from the models' variant once and delegates, so the tokenizer and the
// rescorer work from the same directory.
VocabularyBoostingSession::VocabularyBoostingSession(const CustomVocabularyContext& vocabulary,
                                                     const CtcModels& ctcModels, const std::optional<Config>& config)
    : VocabularyBoostingSession(vocabulary, ctcModels, config, CtcModels::defaultCacheDirectory(ctcModels.variant)) {}

// The initialisers depend on one another and run in the order the header declares the members.
// tokenised needs logger_, the rescorer needs spotter_ and vocabulary_, and the size settings
// count the terms left after dropping. Reordering the members would use some of them before they
// exist.
VocabularyBoostingSession::VocabularyBoostingSession(const CustomVocabularyContext& vocabulary,
                                                     const CtcModels& ctcModels, const std::optional<Config>& config,
                                                     const std::filesystem::path& ctcModelDirectory)
    : logger_(LogCategory::vocabularyBoostingSession),
      vocabulary_(tokenised(logger_, vocabulary, ctcModelDirectory)),
      spotter_(ctcModels, static_cast<int>(ctcModels.vocabulary.size())),
      rescorer_(VocabularyRescorer::create(spotter_, vocabulary_, config.value_or(Config::defaultConfig()),
                                           ctcModelDirectory)),
      vocabSizeConfig_(ContextBiasingConstants::rescorerConfig(static_cast<int>(vocabulary_.terms.size()))) {}

// Static, with the logger passed in, because it runs while the session is still being constructed.
// Surviving terms keep their order, and the thresholds are carried over unchanged.
CustomVocabularyContext VocabularyBoostingSession::tokenised(const AppLogger& logger,
                                                             const CustomVocabularyContext& vocabulary,
                                                             const std::filesystem::path& ctcModelDirectory) {
    std::vector<CustomVocabularyTerm> terms;
    // Also true for a vocabulary without terms, so that case never needs a tokenizer file and goes
    // straight to the warning below.
    if (std::all_of(vocabulary.terms.begin(), vocabulary.terms.end(), hasCtcIds)) {
        terms = vocabulary.terms;
    } else {
        const CtcTokenizer tokenizer = CtcTokenizer::load(ctcModelDirectory);
        int encoded = 0;
        // Collected rather than logged at once, so that the warnings follow the summary line.
        std::vector<std::string> dropped;
        for (const CustomVocabularyTerm& term : vocabulary.terms) {
            if (hasCtcIds(term)) {
                terms.push_back(term);  // kept exactly as given
                continue;
            }
            std::vector<int> ids = tokenizer.encode(term.text);
            if (ids.empty()) {
                dropped.push_back(term.text);
                continue;
            }
            // Unlike loadWithCtcTokens, this keeps the term's tokenIds and only fills in the CTC
            // ids.
            terms.emplace_back(term.text, term.weight, term.aliases, term.tokenIds, std::move(ids), term.minSimilarity);
            ++encoded;
        }
        logger.info("Tokenized " + platform::foundation::countText(static_cast<std::int64_t>(encoded), "vocabulary term", "vocabulary terms") +
                    " with the CTC tokenizer");
        for (const std::string& text : dropped)
            logger.warning("Vocabulary term '" + text + "' produced no CTC tokens; dropped");
    }
    if (terms.empty()) logger.warning("Vocabulary boosting configured with no usable terms; rescoring will be a no-op");
    return CustomVocabularyContext(std::move(terms), vocabulary.alpha, vocabulary.minCtcScore, vocabulary.minSimilarity,
                                   vocabulary.minCombinedConfidence, vocabulary.minTermLength);
}

std::optional<VocabularyBoostingSession::RescoreOutput> VocabularyBoostingSession::rescore(
    const std::string& text, const std::vector<TokenTiming>& tokenTimings,
    const std::vector<float>& audioSamples) const {
    // Without timings there are no words to place in the audio, and without samples there is
    // nothing to spot, so the CTC model is not run.
    if (tokenTimings.empty() || audioSamples.empty()) return std::nullopt;
    CtcKeywordSpotter::SpotKeywordsResult spotted;
    try {
        spotted = spotter_.spotKeywordsWithLogProbs(audioSamples, vocabulary_, std::nullopt);
    } catch (...) {
        logger_.warning("Vocabulary rescoring failed: " +
                        platform::foundation::localizedDescription(std::current_exception()));
        return std::nullopt;
    }
    if (spotted.logProbs.empty()) {
        logger_.debug("Vocabulary rescoring skipped: no log probs from CTC");
        return std::nullopt;
    }

    const std::vector<VocabularyRescorer::WordTiming> words = VocabularyRescorer::buildWordTimings(tokenTimings);
    // The stricter floor wins. With 0.52 from the vocabulary and 0.60 from the size class, 0.60
    // applies; with 0.50 from the size class, 0.52 does.
    const float floor = std::max(vocabulary_.minSimilarity, vocabSizeConfig_.minSimilarity);
    // useBKTree picks between a word-centred and a term-centred search. Both get identical
    // arguments, so a change to one call normally belongs in the other too.
    RescoreOutput output =
        rescorer_.useBKTree
            ? rescorer_.rescoreWithConstrainedCTCWordCentric(text, words, spotted.logProbs, spotted.frameDuration,
                                                             vocabSizeConfig_.cbw, rescoreMarginSeconds, floor,
                                                             nullptr)
            : rescorer_.rescoreWithConstrainedCTCTermCentric(text, words, spotted.logProbs, spotted.frameDuration,
                                                             vocabSizeConfig_.cbw, rescoreMarginSeconds, floor,
                                                             nullptr);
    // Taken from the spotter's detections, not from the replacements, so a term that was heard but
    // needed no correction is listed as well.
    std::vector<std::string> detected = detectedTermTexts(spotted.detections);

    if (output.wasModified) {
        logger_.info("Vocabulary rescoring applied " +
                     platform::foundation::countText(static_cast<std::int64_t>(output.replacements.size()), "replacement", "replacements"));
        for (const VocabularyRescorer::RescoringResult& replacement : output.replacements) {
            // Results not marked for replacement get no log line.
            if (!replacement.shouldReplace) continue;
            logger_.debug("  '" + replacement.originalWord + "' \u2192 '" + replacement.replacementWord.value_or("") +
                          "'");
        }
        output.detectedTerms = std::move(detected);
        return output;
    }
    // Returns the caller's own text with wasModified false, so the heard terms can be reported
    // without any change to the wording.
    if (!detected.empty()) return RescoreOutput{text, std::move(output.replacements), false, std::move(detected)};
    return std::nullopt;
}

// Only the taper pivot, the taper exponent and the spotter rescue switch come from env; the
// remaining values are the same for any environment.
VocabularyRescorer::Config VocabularyBoostingSession::itnConfig(const platform::foundation::Environment& env) {
    using Constants = ContextBiasingConstants;
    return Config(true, Constants::defaultReferenceTokenCount, Constants::defaultShortTermCbwTaperPivot(env),
                  Constants::defaultShortTermCbwTaperExponent(env), itnRescueMinSimilarity,
                  itnRescueMultiWordMinSimilarity, Constants::defaultSpotterRescueEnabled(env));
}

const VocabularyRescorer::Config& VocabularyBoostingSession::itnDefaultConfig() {
    // Initialised during the first call only, so changing the environment variables later has no
    // effect in the same process.
    static const Config config = itnConfig(platform::foundation::Environment::process());
    return config;
}

std::vector<std::string> VocabularyBoostingSession::detectedTermTexts(const std::vector<KeywordDetection>& detections) {
    // Sorting pointers avoids copying detections. They point into the caller's vector, which
    // outlives this call, and the returned texts are copies.
    std::vector<const KeywordDetection*> inTime;
    inTime.reserve(detections.size());
    for (const KeywordDetection& detection : detections) inTime.push_back(&detection);
    std::stable_sort(inTime.begin(), inTime.end(),
                     [](const KeywordDetection* a, const KeywordDetection* b) { return a->startTime < b->startTime; });
    std::set<std::string> seen;
    std::vector<std::string> texts;
    for (const KeywordDetection* detection : inTime) {
        // insert reports true only for a lower-cased text not yet seen. As sorting came first,
        // "Kafka" at 1.2 s and "kafka" at 0.4 s give just "kafka"; filtering before the sort could
        // keep the later spelling.
        if (seen.insert(platform::foundation::Text::lowercased(detection->term.text)).second)
            texts.push_back(detection->term.text);
    }
    return texts;
}

}  // namespace aurivox
