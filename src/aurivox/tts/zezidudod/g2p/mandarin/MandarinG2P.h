#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinCustomLexicon.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2pwModel.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmm.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDict.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

namespace aurivox {

// The Mandarin front end: Chinese text (already through the text-normalisation library) becomes
// one phoneme line in the Kokoro Mandarin vocabulary's bopomofo form. Digits and symbols become
// Chinese words, full-width punctuation is folded, the text is cut into punctuation, Latin text,
// custom-lexicon hits, dictionary phrases and runs of other characters (cut into words by the
// jieba model and read character by character), polyphones are optionally re-read by g2pW, and
// every run of syllables gets erhua, tone sandhi and its bopomofo.
//
// A value: the dictionary, the segmenter and the model are shared read-only between copies.
// phonemize() may run on several threads at once; the g2pW model queues their calls. Replacing
// the custom lexicon while another thread phonemizes is the caller's to serialise.
class MandarinG2P {
public:
    using Syllable = MandarinPinyinNormalizer::Syllable;

    // The unit between segmentation and the bopomofo output.
    struct Segment {
        enum class Kind { pinyin, syllables, punctuation, literal, bopomofoOverride };

        Kind kind = Kind::literal;
        std::vector<std::string> readings;  // pinyin: one tone-marked reading per syllable
        int hanziCount = 0;                 // pinyin: the characters it covers
        std::vector<Syllable> syllables;    // syllables
        std::string text;                   // punctuation (one character), literal, bopomofoOverride

        static Segment pinyin(std::vector<std::string> readings, int hanziCount);
        static Segment ofSyllables(std::vector<Syllable> syllables);
        static Segment punctuation(std::string character);
        static Segment literal(std::string text);
        static Segment bopomofoOverride(std::string text);

        bool operator==(const Segment&) const = default;

    private:
        static Segment withText(Kind kind, std::string text);
    };

    // A polyphonic character read outside any phrase: the one-character pinyin segment that holds
    // it, and its position among the characters of the whole text.
    struct PolyphoneTarget {
        size_t segmentIdx = 0;
        int charPos = 0;

        bool operator==(const PolyphoneTarget&) const = default;
    };

    struct SegmentResult {
        std::vector<Segment> segments;
        std::vector<PolyphoneTarget> targets;  // in the order they were found
    };

    // The model store's form; the custom lexicon starts empty.
    MandarinG2P(MandarinPinyinDict dict, std::optional<MandarinJiebaHmm> jiebaHmm,
                std::shared_ptr<MandarinG2pwModel> g2pw);
    // No segmenter, no g2pW.
    MandarinG2P(MandarinPinyinDict dict, MandarinCustomLexicon customLexicon);

    const MandarinPinyinDict& dict() const { return *dict_; }
    const MandarinJiebaHmm* jiebaHmm() const { return jiebaHmm_.get(); }  // null when absent
    const std::shared_ptr<MandarinG2pwModel>& g2pw() const { return g2pw_; }

    // Read and replaced at any time; the next phonemize() uses the lexicon set last.
    const MandarinCustomLexicon& customLexicon() const { return customLexicon_; }
    void setCustomLexicon(MandarinCustomLexicon lexicon) { customLexicon_ = std::move(lexicon); }

    // Whether any scalar is a CJK ideograph (the unified blocks, extensions, compatibility
    // ideographs) or 〇. Text without one is a ready phoneme string to the Kokoro manager.
    static bool looksLikeHanzi(std::string_view text);

    // One phoneme line. Throws ZeziduDodError::inputProcessingFailed for a text that is empty
    // after normalisation or that gives no phonemes at all. A failing g2pW model only costs the
    // polyphones their context: they keep their first dictionary reading.
    std::string phonemize(std::string_view text) const;

    // Full-width punctuation folded to ASCII (corner quotes to curly ones), every run of white
    // space to one blank, trimmed at both ends.
    static std::string normalizeText(std::string_view text);

    // The segments of a text already split into characters, and the polyphone targets in them.
    SegmentResult segment(const std::vector<std::string>& chars) const;

private:
    static void emitLexiconHit(const std::vector<MandarinCustomLexicon::Token>& tokens,
                               std::vector<Segment>& segments);
    void flushPending(std::vector<Syllable>& pending, std::string& out) const;

    // The lengths, in characters, of the phrases whose first two characters begin with two given
    // scalars: most pairs of characters begin no phrase or a few lengths only, so most lookups
    // of longer texts are never made.
    struct PhraseLengths {
        std::uint64_t shortOnes = 0;  // bit n: a phrase of n characters
        bool longer = false;          // a phrase of 64 characters or more
        bool has(size_t characters) const;
    };
    using PhraseIndex = std::unordered_map<std::uint64_t, PhraseLengths>;
    static std::uint64_t phrasePrefix(std::string_view first, std::string_view second);
    static std::shared_ptr<const PhraseIndex> indexPhrases(const MandarinPinyinDict& dict);

    std::shared_ptr<const MandarinPinyinDict> dict_;
    std::shared_ptr<const PhraseIndex> phraseLengths_;
    std::shared_ptr<const MandarinJiebaHmm> jiebaHmm_;
    std::shared_ptr<MandarinG2pwModel> g2pw_;
    MandarinCustomLexicon customLexicon_;
    AppLogger logger_{"MandarinG2P"};
};

}  // namespace aurivox
