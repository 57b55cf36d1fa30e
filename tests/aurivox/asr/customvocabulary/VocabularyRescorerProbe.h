/*
 * Gives tests direct entry to single steps of the rescorer that normally run inside a full pass.
 * The functions hold no state and leave the work to the rescorer; they only build the arguments a
 * step needs or repack its result into types that tests can compare. A test can thus prepare a
 * collector, record evidence, arbitrate pending replacements and finalize them one step at a time.
 */
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"

namespace aurivox {

// The tests' view of how a rescoring pass closes: evidence, arbitration, finalisation and
// the placing of spans on words and tokens; and the word-centric pass reached directly.
struct VocabularyRescorerProbe {
    using Collector = VocabularyRescorer::CandidateEvidenceCollector;
    using Pending = VocabularyRescorer::PendingReplacement;
    using Word = VocabularyRescorer::WordTiming;

    // Holds the two parts of an arbitration result under short names: the replacements that won,
    // and the ids of the candidates that lost their place.
    struct Arbitration {
        std::vector<Pending> selected;
        std::set<int> superseded;
    };

    // The pending list is taken by value and moved on, so a test that passes a named list keeps
    // its own copy for later comparison. Leaving out the occupied set means that no position is
    // taken beforehand.
    static Arbitration arbitrate(std::vector<Pending> pending, const std::set<int>& occupied = {}) {
        auto result = VocabularyRescorer::arbitratePendingReplacements(std::move(pending), occupied);
        return {std::move(result.selected), std::move(result.supersededCandidateIDs)};
    }

    // The words are a copy, so changes made while finalizing do not reach the caller's list. What
    // a test can see is the returned output and, if it passes a collector, whatever was recorded
    // there.
    static VocabularyRescorer::RescoreOutput finalize(const VocabularyRescorer& rescorer,
                                                      const std::vector<Pending>& pending, std::vector<Word> words,
                                                      Collector* collector = nullptr) {
        // Both start empty, as if no earlier step of the pass had replaced anything, and they are
        // dropped on return.
        std::set<int> replaced;
        std::vector<VocabularyRescorer::RescoringResult> replacements;
        return rescorer.finalizeReplacements(pending, words, replaced, replacements, collector);
    }

    // A collector over the words of a text, aligned as the entry points align them.
    static Collector collector(std::string text, std::vector<std::string> words) {
        Collector collector;
        // Text and words must be stored before the ranges are computed. The parameters have been
        // moved from by then, so the alignment has to read the collector's own fields.
        collector.baseText = std::move(text);
        collector.baseWords = std::move(words);
        collector.baseWordUTF8Ranges =
            VocabularyRescorer::alignBaseWordsToUTF8Ranges(collector.baseText, collector.baseWords);
        return collector;
    }

    static std::optional<int> record(const VocabularyRescorer::CTCMatchCandidate& candidate,
                                     const VocabularyRescorer::CTCMatchResult& result, Collector* collector) {
        return VocabularyRescorer::recordCandidateEvidence(candidate, result, collector);
    }

    static std::optional<IndexRange> tokenRange(const std::vector<int>& indices, const std::vector<Word>& words) {
        return VocabularyRescorer::tokenRange(indices, words);
    }

    static std::vector<int> wordIndices(const VocabularyRescorer& rescorer, const std::vector<Word>& words,
                                        double start, double end, double radius) {
        return rescorer.wordIndices(words, start, end, radius);
    }

    // The word-centric pass run directly over the token timings' words, whatever the
    // rescorer's useBKTree says (the way the boosting session may reach it).
    static VocabularyRescorer::RescoreOutput wordCentricPass(const VocabularyRescorer& rescorer,
                                                             const std::string& transcript,
                                                             const std::vector<TokenTiming>& tokens,
                                                             const VocabularyRescorer::LogProbs& logProbs,
                                                             double frameDuration, float cbw, double marginSeconds,
                                                             float minSimilarity, Collector* collector = nullptr) {
        // Tokens are first merged into words, because this pass works on word timings. Calling it
        // here bypasses the choice of pass that an entry point would make.
        return rescorer.rescoreWithConstrainedCTCWordCentric(transcript, VocabularyRescorer::buildWordTimings(tokens),
                                                             logProbs, frameDuration, cbw, marginSeconds,
                                                             minSimilarity, collector);
    }

    // Returns the word's index and its distance in seconds from the given centre, as a pair that
    // tests can compare directly. Words at 0-1 and 2-3 with a centre of 1.5 give index 0 and 1.0,
    // measured to the word's middle. An empty list gives no value.
    static std::optional<std::pair<int, double>> nearestWord(const std::vector<Word>& words, double center) {
        const auto nearest = VocabularyRescorer::nearestWord(words, center);
        if (!nearest) return std::nullopt;
        return std::pair{nearest->index, nearest->delta};
    }
};

}  // namespace aurivox
