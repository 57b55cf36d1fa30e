#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/bktree/BKTree.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/CandidateEvidence.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/CandidateOrigin.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/IndexRange.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/LegacyApplicationOutcome.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorerConfig.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/TokenTiming.h"

namespace aurivox {

// Corrects a finished transcript with a custom vocabulary: it proposes vocabulary terms for
// words or short spans that look like them, and keeps a proposal where the constrained CTC
// score of the term beats that of the recognized words over the same audio. This holds the
// rescorer value, its creation, the records its passes exchange, the text comparisons they
// rely on, the search for candidate terms, the acoustic decision of one candidate, the two
// rescoring passes with their entry points, the spotter-anchored rescue and the finalisation
// that arbitrates overlapping replacements and rebuilds the text.
//
// One pass: token timings become word timings; the term-centric pass (or, with useBKTree,
// the word-centric one) proposes candidates; each is decided by one constrained-CTC
// comparison (evaluateCTCMatch); for vocabularies of at most 10 terms the term-centric pass
// adds candidates anchored on the keyword spotter's detections; finalisation keeps the best
// of overlapping replacements and rebuilds the text. Diagnostic lines go to the
// "VocabularyRescorer" logger at debug level, only with debugMode.
//
// A plain value whose fields the package never changes after creation; every operation only
// reads it, so any thread may use it, any number at once. Text is compared on characters
// (extended grapheme clusters) of lower-cased strings; positions in texts are UTF-8 offsets.
struct VocabularyRescorer {
    using Config = VocabularyRescorerConfig;
    using CandidateOrigin = aurivox::CandidateOrigin;
    using LegacyApplicationOutcome = aurivox::LegacyApplicationOutcome;
    using CandidateEvidence = aurivox::CandidateEvidence;

    // One recognized word.
    struct WordTiming {
        std::string word;  // without the word-boundary mark, trimmed of spaces and tabs
        double startTime = 0;  // seconds: start of its first token
        double endTime = 0;    // end of its last token
        // Its tokens' positions in the token list; absent when a skipped token lies between two.
        std::optional<IndexRange> tokenRange;
        bool operator==(const WordTiming&) const = default;
    };

    // One proposed replacement.
    struct CTCMatchCandidate {
        CandidateOrigin origin = CandidateOrigin::wordCentric;
        std::string originalPhrase;  // the span's words joined with single spaces
        std::string vocabTerm;       // the term's canonical text
        std::optional<std::string> matchedAlias;
        std::vector<int> vocabTokens;  // ctcTokenIds, else tokenIds
        float similarity = 0;
        int spanLength = 0;
        std::vector<int> spanIndices;  // word positions, ascending
        std::optional<IndexRange> tokenRange;
        double spanStartTime = 0;
        double spanEndTime = 0;
        bool operator==(const CTCMatchCandidate&) const = default;
    };

    // The outcome of comparing a term's CTC score with the recognized words'.
    struct CTCMatchResult {
        bool shouldReplace = false;
        bool comparisonWasPerformed = false;
        float originalScore = 0;      // negative infinity when not computed
        float boostedVocabScore = 0;  // the term's score plus the effective boost
        std::optional<float> rawVocabularyCTCScore;
        std::optional<float> rawOriginalCTCScore;
        std::optional<float> effectiveBoost;
        std::string replacement;
        std::string reason;
        bool operator==(const CTCMatchResult&) const = default;
    };

    struct PendingReplacement {
        std::optional<int> candidateID;  // absent when no evidence is collected
        CTCMatchCandidate candidate;
        CTCMatchResult result;  // shouldReplace set
        float similarity = 0;
        bool operator==(const PendingReplacement&) const = default;
    };

    // One applied replacement as reported to the caller.
    struct RescoringResult {
        std::string originalWord;
        float originalScore = 0;
        std::optional<std::string> replacementWord;
        std::optional<float> replacementScore;
        bool shouldReplace = false;
        std::string reason;
        bool operator==(const RescoringResult&) const = default;
    };

    // The result of one pass.
    struct RescoreOutput {
        std::string text;
        std::vector<RescoringResult> replacements;
        bool wasModified = false;
        std::vector<std::string> detectedTerms;
        bool operator==(const RescoreOutput&) const = default;
    };

    struct CandidateEvidenceOutput {
        std::string baseText;
        std::vector<std::string> baseWords;
        std::vector<CandidateEvidence> candidates;
        bool operator==(const CandidateEvidenceOutput&) const = default;
    };

    // The comparison form of a term's text or of one of its aliases.
    struct NormalizedForm {
        std::string normalized;  // never empty
        int wordCount = 0;
        std::optional<std::string> matchedAlias;  // the alias as written; none for the term's own text
        bool operator==(const NormalizedForm&) const = default;
    };

    // A term a transcript word (alone or with following words) resembles.
    struct CandidateMatch {
        CustomVocabularyTerm term;
        float similarity = 0;
        int spanLength = 1;  // transcript words the term would replace: 1 to 4
        bool operator==(const CandidateMatch&) const = default;
    };

    using LogProbs = CtcKeywordSpotter::LogProbs;

    // What the stopword rules make of a candidate.
    struct StopwordDecision {
        bool shouldSkip = false;
        float adjustedMinSimilarity = 0;
        bool operator==(const StopwordDecision&) const = default;
    };

    AppLogger logger;
    CtcKeywordSpotter spotter;
    CustomVocabularyContext vocabulary;
    std::optional<CtcTokenizer> ctcTokenizer;
    bool debugMode = false;
    bool useBKTree = false;  // the word-centric pass instead of the term-centric one
    std::optional<BKTree> bkTree;
    int bkTreeMaxDistance = ContextBiasingConstants::bkTreeMaxDistance;
    Config config;

    // Field by field; the logger's category is "VocabularyRescorer".
    VocabularyRescorer(CtcKeywordSpotter spotter, CustomVocabularyContext vocabulary,
                       std::optional<CtcTokenizer> ctcTokenizer, bool debugMode, bool useBKTree,
                       std::optional<BKTree> bkTree, int bkTreeMaxDistance, Config config);

    // A rescorer with the tokenizer of ctcModelDirectory (default: the Parakeet CTC 110M
    // folder of the model cache), debug lines and the BK-tree off, the tree not built, a
    // maximum tree distance of 3. Throws the tokenizer's error (CtcTokenizerError).
    static VocabularyRescorer create(CtcKeywordSpotter spotter, CustomVocabularyContext vocabulary, Config config,
                                     const std::optional<std::filesystem::path>& ctcModelDirectory = std::nullopt);

    // Token timings (in time order) to words: a token beginning with "▁" or a space starts a
    // word (without that character), any other continues the current word (or starts one with
    // its whole text when the current text is empty); empty, "<blank>" and "<pad>" tokens are
    // skipped, and a word with a skipped token between two of its own has no token range.
    // Words left empty after trimming spaces and tabs are dropped.
    static std::vector<WordTiming> buildWordTimings(const std::vector<TokenTiming>& tokenTimings);

    // --- Text comparison ---

    // Lower-cased; letters, marks, numbers, "'" and "-" kept; a run of tabs, line feeds and
    // spaces after kept text becomes one space; every other character dropped without a
    // trace; trimmed.
    static std::string normalizeForSimilarity(std::string_view text);
    // 1 - edit distance / the longer character count, of the two lower-cased strings; 1 for
    // two empty strings.
    static float stringSimilarity(std::string_view a, std::string_view b);
    // The comparison forms of a term and then of its aliases, each form once (the first
    // candidate with a form wins), empty forms left out.
    static std::vector<NormalizedForm> normalizedForms(std::string_view canonicalTerm,
                                                       const std::vector<std::string>& aliases);
    // normalizedForms of the term's text with the aliases of every vocabulary term whose
    // lower-cased text is the term's (in vocabulary order), then the term's own.
    std::vector<NormalizedForm> buildNormalizedForms(const CustomVocabularyTerm& term) const;
    // The comparison forms of every vocabulary term's text and aliases, empty ones left out.
    std::set<std::string> buildVocabularyNormalizedSet() const;
    // The replacement with its first character upper-cased (fully: it may become several)
    // when the original begins with an upper-case character and the replacement with a
    // lower-case one; otherwise unchanged.
    std::string preserveCapitalization(std::string_view original, std::string_view replacement) const;
    // The text between two UTF-8 offsets; none when a bound lies outside the text or inside a
    // character (a multi-byte scalar or an extended grapheme cluster).
    static std::optional<std::string> substring(std::string_view text, IndexRange utf8Range);
    // Where each word lies in the text, as the UTF-8 range of its lexical core: only when the
    // words tile the text in one way alone (in order, literally, with nothing but characters
    // that are neither letters nor numbers around and between them). The search stops at the
    // second tiling. No words: an empty list; an empty word, no tiling or two: no range for
    // every word.
    static std::vector<std::optional<IndexRange>> alignBaseWordsToUTF8Ranges(std::string_view baseText,
                                                                             const std::vector<std::string>& baseWords);

    // --- Candidate terms ---

    // The vocabulary terms normalizedWord resembles on its own, joined without spaces with the
    // next one or two of adjacentNormalized (a term split by the recognizer), or joined with
    // spaces with the next one to three (a multi-word term), each at or above its threshold
    // (its own minSimilarity, else minSimilarity). Scans every term, or searches the BK-tree
    // when useBKTree is set and there is a tree (radii from the tolerance 1 - min(minSimilarity,
    // searchFloor) capped at bkTreeMaxDistance, one more for phrases). Highest similarity
    // first, then the longer span, then the order found. Never fails.
    std::vector<CandidateMatch> findCandidateTermsForWord(std::string_view normalizedWord,
                                                          const std::vector<std::string>& adjacentNormalized,
                                                          float minSimilarity,
                                                          std::optional<float> searchFloor) const;

    // --- Constrained-CTC decisions ---

    // 122 lower-case English words that a one-word span never gets replaced from.
    static const std::unordered_set<std::string>& stopwords();
    // The 83 of them that raise the threshold of a span of two or more words.
    static const std::unordered_set<std::string>& multiWordStopwords();

    // Decides one candidate on the audio: the constrained CTC score of the term (its ids, or
    // its spelling without the word-boundary mark when that scores strictly higher) over the
    // span's frames widened by marginSeconds on each side (truncated to whole frames, clamped
    // to the matrix), raised by config.adaptiveCbw of cbw, against the score of the
    // recognized phrase's ids over the same frames. Replaces only when the boosted score is
    // strictly higher. Without a tokenizer, or when the phrase gives no ids, nothing is
    // compared ("No tokenizer available", "Empty tokens for original phrase"). A frame
    // duration that is not positive and finite, or span times that are not finite, give
    // windows clamped to the matrix as well. Never fails.
    CTCMatchResult evaluateCTCMatch(const CTCMatchCandidate& candidate, const LogProbs& logProbs, double frameDuration,
                                    float cbw, double marginSeconds) const;

    // The threshold a one-word candidate needs: minSimilarity, raised to at least 0.8 when the
    // word has at most 4 characters and fewer than 0.75 of the term's.
    float checkLengthRatioRules(std::string_view normalizedWord, std::string_view vocabTerm, float currentSimilarity,
                                float minSimilarity) const;
    // One-word span: skipped when the word is in stopwords. Longer spans: the threshold in
    // force (currentSimilarity) raised to at least 0.85 at the first span word found in
    // multiWordStopwords; never skipped.
    StopwordDecision checkStopwordRules(std::string_view normalizedWord, int spanLength,
                                        const std::vector<std::string>& spanWords, std::string_view vocabTerm,
                                        float currentSimilarity) const;
    // A reason without its " > " or " <= " scores, for evidence whose scores are missing.
    static std::string nonNumericComparisonReason(std::string_view legacyReason, bool comparisonWasPerformed,
                                                  bool comparisonPassed);

    // --- Entry points ---

    // One rescoring pass over the words of the token timings (term-centric, or word-centric
    // with useBKTree). The text comes back unchanged when there are no words or no frames.
    // Never fails.
    RescoreOutput ctcTokenRescore(const std::string& transcript, const std::vector<TokenTiming>& tokenTimings,
                                  const LogProbs& logProbs, double frameDuration, float cbw, double marginSeconds,
                                  float minSimilarity) const;
    // The same pass, reporting instead the evidence of every candidate it evaluated, in
    // evaluation order, with its final outcome. Never fails.
    CandidateEvidenceOutput ctcTokenEvaluateCandidates(const std::string& transcript,
                                                       const std::vector<TokenTiming>& tokenTimings,
                                                       const LogProbs& logProbs, double frameDuration, float cbw,
                                                       double marginSeconds, float minSimilarity) const;

private:
    friend class VocabularyBoostingSession;  // runs a pass on its own word timings
    friend struct VocabularyRescorerProbe;    // the tests' view of the closing steps

    // What a pass gathers about every candidate it evaluates, when the caller asked for it.
    struct CandidateEvidenceCollector {
        std::string baseText;
        std::vector<std::string> baseWords;
        std::vector<std::optional<IndexRange>> baseWordUTF8Ranges;
        std::vector<CandidateEvidence> candidates;
    };

    // The UTF-8 range of the word's core: the characters of [range) (UTF-8 offsets on
    // character boundaries) without leading quotation marks and trailing quotation marks or
    // sentence punctuation, its first and last characters safe boundaries; none otherwise.
    static std::optional<IndexRange> lexicalUTF8Range(IndexRange range, std::string_view text);
    // A letter, a number, technical punctuation ("#", "@", "%", ...), or math and currency
    // symbols with any combining marks.
    static bool isSafeLexicalBoundary(std::string_view character);

    // The least similarity any span of two or more words needs.
    static constexpr float multiWordSpanFloor = 0.55f;

    // The pending replacements that won, in arbitration order, and the ids of those that lost
    // to an overlap.
    struct PendingReplacementArbitration {
        std::vector<PendingReplacement> selected;
        std::set<int> supersededCandidateIDs;
    };

    struct NearestWord {
        int index = 0;
        double delta = 0;  // seconds between the word's midpoint and the time asked for
    };

    // The passes. candidateEvidence may be null (no evidence, no candidate ids).
    RescoreOutput rescoreWithConstrainedCTCWordCentric(const std::string& transcript,
                                                       const std::vector<WordTiming>& wordTimings,
                                                       const LogProbs& logProbs, double frameDuration, float cbw,
                                                       double marginSeconds, float minSimilarity,
                                                       CandidateEvidenceCollector* candidateEvidence) const;
    RescoreOutput rescoreWithConstrainedCTCTermCentric(const std::string& transcript,
                                                       const std::vector<WordTiming>& wordTimings,
                                                       const LogProbs& logProbs, double frameDuration, float cbw,
                                                       double marginSeconds, float minSimilarity,
                                                       CandidateEvidenceCollector* candidateEvidence) const;
    // The passes' common last step for a built candidate: evaluate it, record its evidence,
    // and add a pending replacement when the term won. Returns the result.
    CTCMatchResult decideCandidate(const CTCMatchCandidate& candidate, float similarity, const LogProbs& logProbs,
                                   double frameDuration, float cbw, double marginSeconds,
                                   std::vector<PendingReplacement>& pendingReplacements,
                                   CandidateEvidenceCollector* candidateEvidence) const;

    // Candidates from the keyword spotter's detections (at -10) placed on the words under them.
    void collectSpotterAnchoredCandidates(const std::vector<WordTiming>& wordTimings, const LogProbs& logProbs,
                                          double frameDuration, float cbw, double marginSeconds,
                                          const std::set<std::string>& vocabularyNormalizedSet,
                                          std::vector<PendingReplacement>& pendingReplacements,
                                          CandidateEvidenceCollector* candidateEvidence) const;
    // The token positions of consecutive words whose token ranges follow each other; none
    // otherwise.
    static std::optional<IndexRange> tokenRange(const std::vector<int>& indices,
                                                const std::vector<WordTiming>& wordTimings);
    // The leading run of consecutive words overlapping start...end; when none does, the word
    // nearest to the midpoint if it lies within fallbackRadius seconds.
    std::vector<int> wordIndices(const std::vector<WordTiming>& wordTimings, double start, double end,
                                 double fallbackRadius) const;
    static std::optional<NearestWord> nearestWord(const std::vector<WordTiming>& wordTimings, double center);

    // Appends the candidate's evidence when there is a collector and returns its id.
    static std::optional<int> recordCandidateEvidence(const CTCMatchCandidate& candidate, const CTCMatchResult& result,
                                                      CandidateEvidenceCollector* candidateEvidence);
    // Similarity buckets of 0.05 first (highest first), then the shorter span, then the higher
    // similarity, stably; a replacement touching an occupied word loses.
    static PendingReplacementArbitration arbitratePendingReplacements(std::vector<PendingReplacement> pending,
                                                                      const std::set<int>& occupiedIndices);
    // Every record whose comparison passed becomes applied or supersededByOverlap.
    static void reconcileLegacyOutcomes(std::vector<CandidateEvidence>& candidates,
                                        const std::set<int>& appliedCandidateIDs);
    // Arbitrates, writes the winners into the working words (keeping what lies outside the
    // lexical cores of the span's first and last words), settles the evidence outcomes and
    // joins the non-empty words with single spaces.
    RescoreOutput finalizeReplacements(const std::vector<PendingReplacement>& pendingReplacements,
                                       std::vector<WordTiming>& modifiedWords, std::set<int>& replacedIndices,
                                       std::vector<RescoringResult>& replacements,
                                       CandidateEvidenceCollector* candidateEvidence) const;

    std::vector<CandidateMatch> linearCandidates(std::string_view word, const std::vector<std::string>& adjacent,
                                                 float minSimilarity) const;
    std::vector<CandidateMatch> treeCandidates(const BKTree& tree, std::string_view word,
                                               const std::vector<std::string>& adjacent, float minSimilarity,
                                               std::optional<float> searchFloor) const;
};

}  // namespace aurivox
