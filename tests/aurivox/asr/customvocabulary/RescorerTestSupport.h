#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/bktree/BKTree.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::testing {

// A rescorer of the terms for text work only: a spotter without models, no tokenizer, the
// tree built when asked for (and then used), a largest tree distance of 3.
inline VocabularyRescorer textRescorer(std::vector<CustomVocabularyTerm> terms, bool withTree = false,
                                       int maxDistance = 3) {
    std::optional<BKTree> tree;
    if (withTree) tree.emplace(terms);
    return VocabularyRescorer(CtcKeywordSpotter(CtcModels{}, 1024),
                              CustomVocabularyContext(std::move(terms), 0.5f, -12.0f, 0.52f, 0.54f, 3), std::nullopt,
                              false, withTree, std::move(tree), maxDistance,
                              VocabularyRescorerConfig(true, 3, 1, 2.0f, 0.0f, 0.0f, true));
}

// The thresholds of a vocabulary the rescoring tests make: minSimilarity 0.52, minTermLength 3.
inline CustomVocabularyContext vocabularyOf(std::vector<CustomVocabularyTerm> terms, float minSimilarity = 0.52f) {
    return CustomVocabularyContext(std::move(terms), 0.5f, -12.0f, minSimilarity, 0.54f, 3);
}

// A term with CTC ids.
inline CustomVocabularyTerm termWithIds(std::string text, std::vector<int> ids,
                                        std::optional<std::vector<std::string>> aliases = std::nullopt) {
    return CustomVocabularyTerm(std::move(text), std::nullopt, std::move(aliases), std::nullopt, std::move(ids));
}

// A configuration of fixed values: adaptive weights (reference 3, no taper), both rescue
// floors 0, the rescue as asked.
inline VocabularyRescorerConfig fixedConfig(bool rescue = true) {
    return VocabularyRescorerConfig(true, 3, 1, 2.0f, 0.0f, 0.0f, rescue);
}

// A rescorer over written log-probabilities: a spotter without models whose blank is `blank`,
// the given tokenizer (none: no comparison can be made), no BK-tree unless asked for.
inline VocabularyRescorer matrixRescorer(std::vector<CustomVocabularyTerm> terms,
                                         std::optional<CtcTokenizer> tokenizer, bool debugMode = false,
                                         VocabularyRescorerConfig config = fixedConfig(), int blank = 32,
                                         bool withTree = false) {
    std::optional<BKTree> tree;
    if (withTree) tree.emplace(terms);
    return VocabularyRescorer(CtcKeywordSpotter(CtcModels{}, blank), vocabularyOf(std::move(terms)),
                              std::move(tokenizer), debugMode, withTree, std::move(tree), 3, config);
}

// Debian's American English word list (wamerican), one word a line.
inline std::vector<std::string> americanEnglishWords() {
    std::ifstream in("/usr/share/dict/american-english");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) words.push_back(line);
    return words;
}

// --- Log-probabilities written by the tests ---

// The columns of the generated CTC set's head: 32 pieces ("<unk>", "▁", a-z, "th", "▁th",
// "er", "▁the") and the blank, 32.
inline constexpr int tinyCtcBlank = 32;
inline constexpr int tinyCtcColumns = 33;
// Rows of 1/16 s, exact in binary, so times turn into frames without rounding.
inline constexpr double tinyFrameDuration = 0.0625;
// What the head gives every column a frame does not hear.
inline constexpr float unheard = -20.0f;

// A frame hearing one id (0, every other column unheard); with no id, a silent frame
// (the blank at 0).
inline std::vector<float> heardRow(std::optional<int> id, int columns = tinyCtcColumns, int blank = tinyCtcBlank) {
    std::vector<float> row(static_cast<std::size_t>(columns), unheard);
    row[static_cast<std::size_t>(id.value_or(blank))] = 0.0f;
    return row;
}

// Recognized words (separated by spaces) lying over the frames where `heard` is spoken.
struct SpokenWords {
    std::string recognized;
    std::string heard;
};

// A transcript with one token per word, timed over its part of the frames, and the frames:
// each part begins with a silent frame, then every id of the heard text (the tokenizer's
// encoding with the word mark) in a frame of its own followed by a silent frame. The words
// of a part share its frames evenly.
struct Utterance {
    std::string transcript;
    std::vector<TokenTiming> tokens;
    CtcKeywordSpotter::LogProbs logProbs;
};

inline Utterance utteranceOf(const CtcTokenizer& tokenizer, const std::vector<SpokenWords>& parts) {
    Utterance utterance;
    for (const SpokenWords& part : parts) {
        utterance.logProbs.push_back(heardRow(std::nullopt));
        const int first = static_cast<int>(utterance.logProbs.size());
        for (const int id : tokenizer.encode(part.heard)) {
            utterance.logProbs.push_back(heardRow(id));
            utterance.logProbs.push_back(heardRow(std::nullopt));
        }
        const int length = static_cast<int>(utterance.logProbs.size()) - first;
        std::vector<std::string> words;
        for (std::size_t at = 0; at <= part.recognized.size();) {
            const std::size_t space = std::min(part.recognized.find(' ', at), part.recognized.size());
            if (space > at) words.push_back(part.recognized.substr(at, space - at));
            at = space + 1;
        }
        const int count = static_cast<int>(words.size());
        for (int j = 0; j < count; ++j) {
            const double start = (first + j * length / count) * tinyFrameDuration;
            const double end = (first + (j + 1) * length / count) * tinyFrameDuration;
            const int id = static_cast<int>(utterance.tokens.size());
            utterance.tokens.push_back({"\u2581" + words[static_cast<std::size_t>(j)], id, start, end, 0.9f});
        }
        if (!utterance.transcript.empty()) utterance.transcript += ' ';
        utterance.transcript += part.recognized;
    }
    utterance.logProbs.push_back(heardRow(std::nullopt));
    return utterance;
}

// --- Tone-coded words ---

// The pieces of a tokenizer.json whose ids are the tone-coded tokens of the CTC tone bundles
// (a sine of 250·k Hz names token 25·k): "▁" 25, the letters a-z 50 ... 675, "<unk>" 700;
// no merges, so every character is a token.
inline int toneIdOf(char letter) { return 25 * (2 + (letter - 'a')); }
inline constexpr int toneMarkId = 25;

// The ids of a lower-case word of letters a-z with the word mark in front.
inline std::vector<int> toneIds(std::string_view word) {
    std::vector<int> ids{toneMarkId};
    for (const char letter : word) ids.push_back(toneIdOf(letter));
    return ids;
}

inline void writeToneTokenizer(const std::filesystem::path& folder) {
    platform::foundation::Json vocab = platform::foundation::Json::object();
    vocab["\u2581"] = toneMarkId;
    for (char letter = 'a'; letter <= 'z'; ++letter) vocab[std::string(1, letter)] = toneIdOf(letter);
    vocab["<unk>"] = 700;
    const platform::foundation::Json description = {
        {"version", "1.0"},
        {"added_tokens", platform::foundation::Json::array({{{"id", 700}, {"content", "<unk>"}}})},
        {"model", {{"type", "BPE"}, {"vocab", vocab}, {"merges", platform::foundation::Json::array()}}}};
    std::filesystem::create_directories(folder);
    platform::foundation::FileIO::write(folder / "tokenizer.json", description.dump());
}

}  // namespace aurivox::testing
