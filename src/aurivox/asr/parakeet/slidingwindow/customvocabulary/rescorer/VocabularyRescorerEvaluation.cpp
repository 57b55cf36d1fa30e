// The vocabulary rescorer's acoustic decision of one candidate (the term's constrained CTC
// score, boosted, against the recognized words' over the same frames), the length and
// stopword rules the passes apply before it, and the wording of reasons without scores.
#include <algorithm>
#include <cmath>
#include <limits>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/detail/JoinedWords.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/detail/PrintfText.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using detail::printfText;
using platform::foundation::Text;
using CTCMatchResult = VocabularyRescorer::CTCMatchResult;

// Stands for the original phrase's score when none was computed; finite() would turn it into an
// absent value.
constexpr float minusInfinity = -std::numeric_limits<float>::infinity();

std::string twoDecimals(double value) { return printfText("%.2f", value); }

// Turns infinities and NaN into an absent value, so the optional score fields of a result hold
// only usable numbers.
std::optional<float> finite(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// A time in whole frames (truncated), kept within 0 ... totalFrames; what is not a number
// counts as 0.
double wholeFrames(double seconds, double frameDuration) {
    // The result stays a double because a tiny or zero frame duration can give a huge or infinite
    // count, which clampedFrame bounds later.
    const double frames = std::trunc(seconds / frameDuration);
    return std::isnan(frames) ? 0.0 : frames;
}

// NaN is tested again here because subtracting an infinite margin from an infinite start yields
// it. The bounds come before the cast, since converting an out-of-range double to int is
// undefined.
int clampedFrame(double frame, int totalFrames) {
    if (std::isnan(frame) || frame <= 0) return 0;
    if (frame >= totalFrames) return totalFrames;
    return static_cast<int>(frame);
}

// The first piece of the phrase split at spaces (empty pieces dropped), else the phrase.
std::string firstWord(const std::string& phrase) {
    std::size_t at = phrase.find_first_not_of(' ');
    // An empty or all-space phrase has no first piece and is returned as it stands. For "  New
    // York" the start is 2 and the end 5, which gives "New".
    if (at == std::string::npos) return phrase;
    const std::size_t end = phrase.find(' ', at);
    return phrase.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The result of a candidate that could not be compared.
CTCMatchResult notCompared(float termScore, const std::string& vocabTerm, std::string reason) {
    // The replace and performed flags and the effective boost are not set here and keep the
    // defaults of CTCMatchResult. The term score goes in without any boost added.
    CTCMatchResult result;
    result.originalScore = minusInfinity;
    result.boostedVocabScore = termScore;
    result.rawVocabularyCTCScore = finite(termScore);
    result.replacement = vocabTerm;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

// The shorter list, used for spans of several words. Entries are lower case and matched exactly,
// so callers must pass words already in that form. The set is built at the first call and shared
// afterwards.
const std::unordered_set<std::string>& VocabularyRescorer::multiWordStopwords() {
    static const std::unordered_set<std::string> words{
        "a",     "an",    "the",   "some",  "any",   "no",    "every", "each",    "all",   "and",  "or",
        "but",   "so",    "if",    "then",  "than",  "as",    "in",    "on",      "at",    "to",   "for",
        "of",    "with",  "by",    "from",  "up",    "down",  "out",   "about",   "into",  "over", "after",
        "before", "between", "under", "is",  "are",   "was",   "were",  "be",      "been",  "being", "am",
        "have",  "has",   "had",   "do",    "does",  "did",   "will",  "would",   "can",   "could", "i",
        "you",   "he",    "she",   "it",    "we",    "they",  "me",    "him",     "her",   "us",   "them",
        "my",    "your",  "his",   "its",   "our",   "their", "this",  "that",    "these", "those", "who",
        "what",  "which", "where", "when",  "how",   "why"};
    return words;
}

const std::unordered_set<std::string>& VocabularyRescorer::stopwords() {
    // Starting from a copy of the multi-word list means that a word which raises the bar in a span
    // also blocks a replacement when it stands alone.
    static const std::unordered_set<std::string> words = [] {
        std::unordered_set<std::string> all = multiWordStopwords();
        all.insert({"go",   "goes", "went", "come", "comes", "came", "get",  "got",   "take", "took",  "make",
                    "made", "say",  "said", "see",  "saw",   "know", "knew", "think", "thought", "just", "also",
                    "only", "even", "still", "now", "here",  "there", "very", "well", "back", "way",   "own",
                    "new",  "old",  "good", "great", "first", "last"});
        return all;
    }();
    return words;
}

// Scores the term in up to two tokenizations and the recognized phrase in one, boosts the better
// term score and compares. It only reports a decision; applying the replacement is left to the
// caller.
VocabularyRescorer::CTCMatchResult VocabularyRescorer::evaluateCTCMatch(const CTCMatchCandidate& candidate,
                                                                        const LogProbs& logProbs,
                                                                        double frameDuration, float cbw,
                                                                        double marginSeconds) const {
    const int totalFrames = static_cast<int>(std::min<std::size_t>(logProbs.size(), std::numeric_limits<int>::max()));
    // Margin and span times are cut to whole frames separately, then combined. With 0.08 s frames,
    // a 0.5 s margin is 6 frames and a span of 1.0 to 1.5 s is frames 12 to 18, so the window is 6
    // to 24 before clamping.
    const double margin = wholeFrames(marginSeconds, frameDuration);
    const int startFrame = clampedFrame(wholeFrames(candidate.spanStartTime, frameDuration) - margin, totalFrames);
    const int endFrame = clampedFrame(wholeFrames(candidate.spanEndTime, frameDuration) + margin, totalFrames);
    // Fixing the window in the lambda keeps the scores comparable: only the tokens differ between
    // calls.
    const auto score = [&](const std::vector<int>& tokens) {
        return spotter.ctcWordSpotConstrained(logProbs, tokens, startFrame, endFrame).score;
    };

    // Scored before the early returns so that a result without a comparison still carries the
    // term's own score.
    float termScore = score(candidate.vocabTokens);
    // Without a tokenizer the recognized phrase cannot be turned into tokens, so there is nothing
    // to compare the term against.
    if (!ctcTokenizer) {
        if (debugMode)
            logger.debug("  [WARN] No tokenizer - skipping CTC comparison for '" + candidate.originalPhrase + "'");
        return notCompared(termScore, candidate.vocabTerm, "No tokenizer available");
    }

    // The term may be heard inside a word rather than as a word of its own.
    const std::vector<int>* chosenTokens = &candidate.vocabTokens;
    // This vector must live until the end of the method, because chosenTokens may point at it.
    const std::vector<int> withoutBoundary = ctcTokenizer->bpeTokenizer().encode(candidate.vocabTerm, false, false);
    // An empty or identical encoding is skipped, since scoring it could add nothing to the choice.
    if (!withoutBoundary.empty() && withoutBoundary != candidate.vocabTokens) {
        const float alternativeScore = score(withoutBoundary);
        // A tie, or a NaN score, keeps the candidate's own tokens.
        if (alternativeScore > termScore) {
            chosenTokens = &withoutBoundary;
            termScore = alternativeScore;
        }
    }

    const std::vector<int> originalTokens = ctcTokenizer->bpeTokenizer().encode(candidate.originalPhrase, false, true);
    if (originalTokens.empty()) {
        if (debugMode) logger.debug("  [WARN] Empty tokens for '" + candidate.originalPhrase + "' - skipping");
        return notCompared(termScore, candidate.vocabTerm, "Empty tokens for original phrase");
    }
    const float originalScore = score(originalTokens);
    const bool multiWord = candidate.spanLength >= 2;
    if (debugMode) {
        logger.debug(std::string("  ") + (multiWord ? "[MULTI] " : "") + "'" + candidate.originalPhrase + "' vs '" +
                     candidate.vocabTerm + "' (sim=" + twoDecimals(candidate.similarity) +
                     ", span=" + std::to_string(candidate.spanLength) + ")");
        logger.debug("    TDT span: [" + twoDecimals(candidate.spanStartTime) + "-" +
                     twoDecimals(candidate.spanEndTime) + "s]");
        logger.debug("    CTC('" + candidate.originalPhrase + "'): " + twoDecimals(originalScore));
    }

    // The count comes from the tokenization that won, so the two variants of one term can receive
    // different boosts.
    const int tokenCount = static_cast<int>(chosenTokens->size());
    const float boost = config.adaptiveCbw(cbw, tokenCount);
    const float boosted = termScore + boost;
    // The comparison is strict, so a tie keeps the recognized words, as does a NaN on either side.
    // With base 3.0, reference 3 and no taper, six tokens add 3.9: a term at -8.0 reaches -4.1 and
    // beats an original at -5.0.
    const bool shouldReplace = originalScore < boosted;
    if (debugMode) {
        const std::string weight =
            config.useAdaptiveThresholds
                ? "adaptive=" + twoDecimals(boost) + " (base=" + platform::foundation::decimalText(cbw) +
                      ", tokens=" + std::to_string(tokenCount) + ")"
                : twoDecimals(cbw);
        // Comparing addresses is enough to tell which variant won, as chosenTokens points at one
        // of the two vectors.
        const char* tag = chosenTokens == &candidate.vocabTokens ? "boundary" : "no-boundary";
        logger.debug("    CTC('" + candidate.vocabTerm + "' [" + tag + "]): " + twoDecimals(termScore) +
                     " + cbw=" + weight + " = " + twoDecimals(boosted));
        logger.debug(shouldReplace ? "    -> REPLACE (vocab > original)" : "    -> KEEP (vocab <= original)");
    }

    // The plain score fields may hold infinities, while the optional ones drop them. The raw
    // vocabulary score is the one before the boost.
    CTCMatchResult result;
    result.shouldReplace = shouldReplace;
    result.comparisonWasPerformed = true;
    result.originalScore = originalScore;
    result.boostedVocabScore = boosted;
    result.rawVocabularyCTCScore = finite(termScore);
    result.rawOriginalCTCScore = finite(originalScore);
    result.effectiveBoost = finite(boost);
    // Filled in even when the original wins, so callers must look at shouldReplace before using
    // it. Only the phrase's first word serves as the capitalization model.
    result.replacement = preserveCapitalization(firstWord(candidate.originalPhrase), candidate.vocabTerm);
    // nonNumericComparisonReason recognizes scored reasons by the " > " and " <= " written here,
    // so a change to these separators must be made in both places.
    result.reason = std::string(multiWord ? "CTC-vs-CTC (multi-word)" : "CTC-vs-CTC") + ": '" + candidate.vocabTerm +
                    "'=" + twoDecimals(boosted) + (shouldReplace ? " > '" : " <= '") + candidate.originalPhrase +
                    "'=" + twoDecimals(originalScore);
    return result;
}

// Returns the similarity a candidate has to reach. The bar rises only when the word is both short
// in itself and short relative to the term: 3 characters against 12 give a ratio of 0.25. A long
// word keeps the given minimum whatever the ratio.
float VocabularyRescorer::checkLengthRatioRules(std::string_view normalizedWord, std::string_view vocabTerm,
                                                float currentSimilarity, float minSimilarity) const {
    const auto wordLength = Text::characterCount(normalizedWord);
    const float ratio = static_cast<float>(wordLength) / static_cast<float>(Text::characterCount(vocabTerm));
    if (ratio >= ContextBiasingConstants::lengthRatioThreshold ||
        wordLength > static_cast<std::size_t>(ContextBiasingConstants::shortWordMaxLength))
        return minSimilarity;
    // Taking the larger value means a caller's stricter minimum is never lowered.
    const float raised = std::max(ContextBiasingConstants::shortWordSimilarity, minSimilarity);
    // Logged only when the word met the old minimum, which is when raising it can change the
    // outcome.
    if (currentSimilarity >= minSimilarity && debugMode)
        logger.debug("    [LENGTH] '" + std::string(normalizedWord) + "' too short (ratio=" + twoDecimals(ratio) +
                     "), raising threshold to " + twoDecimals(raised));
    return raised;
}

// A lone stopword vetoes the replacement, whereas a stopword inside a span only lifts the returned
// figure. The first member of the decision is the veto, the second that figure.
VocabularyRescorer::StopwordDecision VocabularyRescorer::checkStopwordRules(std::string_view normalizedWord,
                                                                            int spanLength,
                                                                            const std::vector<std::string>& spanWords,
                                                                            std::string_view vocabTerm,
                                                                            float currentSimilarity) const {
    // A single word is checked against the full list, and spanWords is not read.
    if (spanLength < 2) {
        if (!stopwords().contains(std::string(normalizedWord))) return {false, currentSimilarity};
        if (debugMode)
            logger.debug("    [STOPWORD] '" + std::string(normalizedWord) +
                         "' is a stopword, skipping replacement with '" + std::string(vocabTerm) + "'");
        return {true, currentSimilarity};
    }
    // The first hit settles the outcome, since further stopwords would give the same maximum.
    // Spans use the shorter list: "the" triggers the raise, but "take" does not. An empty span
    // falls through unchanged.
    for (const std::string& word : spanWords) {
        if (!multiWordStopwords().contains(word)) continue;
        const float raised = std::max(ContextBiasingConstants::stopwordSpanSimilarity, currentSimilarity);
        if (debugMode)
            logger.debug("    [STOPWORD] span '" + detail::joinedWords(spanWords) +
                         "' contains stopword, raising threshold to " +
                         twoDecimals(raised));
        return {false, raised};
    }
    return {false, currentSimilarity};
}

// Replaces a reason that quotes scores with wording free of numbers. Text without a comparison
// sign, such as "No tokenizer available", passes through unchanged.
std::string VocabularyRescorer::nonNumericComparisonReason(std::string_view legacyReason, bool comparisonWasPerformed,
                                                           bool comparisonPassed) {
    if (legacyReason.find(" > ") == std::string_view::npos && legacyReason.find(" <= ") == std::string_view::npos)
        return std::string(legacyReason);
    // Tested before the outcome, so a comparison that never ran is not reported as rejected.
    if (!comparisonWasPerformed) return "CTC comparison unavailable: required finite score evidence was missing";
    return std::string("CTC comparison ") + (comparisonPassed ? "passed" : "rejected") +
           ": one or more finite diagnostic scores were unavailable";
}

}  // namespace aurivox
