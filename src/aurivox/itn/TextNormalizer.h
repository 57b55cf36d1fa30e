#pragma once

#include "aurivox/itn/MaskedText.h"
#include "aurivox/shared/ASRResult.h"
#include "platform/naturallanguage/NLTagger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

// The speech package's front door to the text-normalisation library, which it reaches through
// the library's C interface alone: recogniser output into written form (spoken numbers, dates
// and amounts into digits and symbols), English normalisation for speech, and the library's
// custom rules. Before sentence normalisation it hides "period", "dash", "colon", "pipe",
// "slash", "dot", "plus", "hash" and "percent" where the tagger reads them as content words (a
// period of time, a dash of salt), so that the library leaves them as words, and puts them back
// afterwards. Text the library does not change comes back unchanged; nothing throws. It keeps no
// state of its own (the rules live in the library), so every member may be called from any
// thread at any time.
class TextNormalizer final {
public:
    // Makes the tagger that reads one text's lexical classes.
    using TaggerFactory = std::function<std::unique_ptr<platform::naturallanguage::NLTagger>(const std::string& text)>;

    // The one instance, made on first use, tagging with Link Grammar.
    static TextNormalizer& shared();

    TextNormalizer();
    // With another tagger (a scripted one in tests).
    explicit TextNormalizer(TaggerFactory makeTagger);

    std::string normalize(std::string_view text) const;
    std::string tnNormalize(std::string_view text) const;
    std::string tnNormalizeSentence(std::string_view text) const;
    std::string normalizeSentence(std::string_view text) const;
    // 0 means the library's default of 16 tokens.
    std::string normalizeSentence(std::string_view text, uint32_t maxSpanTokens) const;
    // The result with its text normalised as a sentence; a changed text drops the performance
    // figures (the token timings are kept as they were). An unchanged text keeps the result whole.
    ASRResult normalize(const ASRResult& result) const;

    void addRule(std::string_view spoken, std::string_view written) const;
    bool removeRule(std::string_view spoken) const;
    void clearRules() const;
    int64_t ruleCount() const;
    std::optional<std::string> version() const;

    bool isNativeAvailable() const { return isNativeAvailable_; }
    bool isTnAvailable() const { return true; }

    // Splits the text at single spaces and hides each of the nine words, in any case, that the
    // tagger reads as a noun, verb, adjective or adverb at its own position, behind the next
    // placeholder from U+E000 on; only in a text of more than one piece. A text without any of the
    // words comes back as it is; one that already holds a character from U+E000 on is not masked,
    // so no placeholder can meet a character of the text.
    MaskedText maskAmbiguousWords(std::string_view text) const;

private:
    std::string normalizeMasked(std::string_view text, const std::function<char*(const char*)>& call) const;

    bool isNativeAvailable_ = true;
    TaggerFactory makeTagger_;
};

}  // namespace aurivox
