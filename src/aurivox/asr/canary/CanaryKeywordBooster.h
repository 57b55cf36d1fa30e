#pragma once

#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizer.h"

namespace aurivox {

// Corrects a finished transcript (the Canary recognizer's, or any plain text) with a custom
// vocabulary: the Parakeet CTC 110M spotter listens to the same audio, and every term it hears
// confidently enough either replaces the run of words that resembles it most, or, when nothing
// resembles it closely enough, may be inserted where its time falls in the text. The spotter's
// score and a string similarity decide alone; the words are not rescored.
//
// An immutable value: boost() only reads it, so one booster may serve several calls at once.
// It writes no log lines of its own.
struct CanaryKeywordBooster {
    struct Result {
        std::string text;
        // Every kept term's text, one per term (compared in lower case), sorted by scalar.
        std::vector<std::string> detected;
        // The terms that replaced words or were inserted, in the order they were applied.
        std::vector<std::string> applied;
    };

    CtcKeywordSpotter spotter;
    CtcTokenizer tokenizer;
    float minScore = 0;        // lowest spotter score a detection needs
    float minSimilarity = 0;   // lowest similarity of a word window for a replacement
    float maxSimilarity = 0;   // a window at or above it means the term is already there
    bool insertOnMiss = false;
    float insertScoreFloor = 0;

    CanaryKeywordBooster(CtcKeywordSpotter spotter, CtcTokenizer tokenizer, float minScore, float minSimilarity,
                         float maxSimilarity, bool insertOnMiss, float insertScoreFloor);

    // The Parakeet CTC 110M set fetched into its default folder and loaded, its tokenizer, a
    // spotter with blank 1024, and a maxSimilarity of 0.97. Errors of the download, the model
    // load and the tokenizer pass on unchanged.
    static CanaryKeywordBooster load(float minScore, float minSimilarity, bool insertOnMiss, float insertScoreFloor);

    // Terms without CTC ids are tokenised first. Nothing heard at minScore or above: the
    // transcript exactly as given. Otherwise the words (split at spaces, empty pieces left
    // out) are corrected term by term, terms of more words first, then by falling score, and
    // joined with single spaces. Only the spotter's errors pass on.
    Result boost(const std::string& transcript, const std::vector<float>& audioSamples,
                 const CustomVocabularyContext& vocabulary) const;

private:
    CustomVocabularyContext tokenized(const CustomVocabularyContext& vocabulary) const;
    // Lower case without the characters of the Unicode punctuation categories.
    static std::string normalize(const std::string& text);
};

}  // namespace aurivox
