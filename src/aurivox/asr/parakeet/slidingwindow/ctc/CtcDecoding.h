#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/ctc/ARPALanguageModel.h"
#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcBeam.h"
#include "platform/coreml/MLMultiArray.h"

// Turning a CTC model's per-frame log-probabilities (one value per token id, plus a blank)
// into text. Pure functions: any number may run at once; the language model is only read.
namespace aurivox {

// Token id to piece; "▁" marks the start of a word.
using CtcVocabulary = std::unordered_map<int, std::string>;
// Frames in time order, each indexed by token id (natural-log values).
using CtcLogProbs = std::vector<std::vector<float>>;

// The pieces of the ids the vocabulary holds (others are skipped), joined, every "▁" made a
// space, spaces and tabs trimmed at both ends.
std::string decodeCtcTokenIds(const std::vector<int>& ids, const CtcVocabulary& vocabulary);

// Each frame's most likely id (the first of equal largest values), repeats collapsed and
// blanks dropped; a blank separates two equal tokens, an empty frame separates nothing.
std::string ctcGreedyDecode(const CtcLogProbs& logProbs, const CtcVocabulary& vocabulary, int blankId);
// The same over a [1, T, V] array (T = shape[1], V = shape[2]; the first extent is not read).
// A frame's maximum starts at negative infinity with id 0 and only a strictly larger value
// replaces it. Arrays of 32-bit floats are read as stored; others through their element
// access. An array of rank below 3 holds no frames.
std::string ctcGreedyDecode(const platform::coreml::MLMultiArray& logProbs, const CtcVocabulary& vocabulary,
                            int blankId);

// CTC prefix beam search. Every frame the `tokenCandidates` best non-blank ids of that frame
// (highest first, equal values by ascending id, V taken from the first frame) extend each of
// the `beamWidth` kept hypotheses, which are merged by prefix: the first hypothesis to reach
// a prefix in a frame fixes its word and language-model fields, later ones add probability
// mass only. With a language model, a piece that begins with "▁" completes the word spelled
// so far, which then adds wordBonus + lmWeight × lm->score(word, previous word); the word in
// progress of each hypothesis is scored the same way after the last frame. The hypothesis
// with the largest acoustic-plus-word score wins (the first of equals, in rank order).
// Single precision throughout. Empty text for no frames, an empty first frame, or a width or
// candidate count of 0. A blank id outside the frames has log-probability negative
// infinity; values a frame shorter than the first lacks count as negative infinity, and
// not-a-number values rank below every number.
std::string ctcBeamSearch(const CtcLogProbs& logProbs, const CtcVocabulary& vocabulary, const ARPALanguageModel* lm,
                          int beamWidth, float lmWeight, float wordBonus, int blankId, int tokenCandidates);
// The same over a [1, T, V] array, first copied into T frames of V values.
std::string ctcBeamSearch(const platform::coreml::MLMultiArray& logProbs, const CtcVocabulary& vocabulary,
                          const ARPALanguageModel* lm, int beamWidth, float lmWeight, float wordBonus, int blankId,
                          int tokenCandidates);

}  // namespace aurivox
