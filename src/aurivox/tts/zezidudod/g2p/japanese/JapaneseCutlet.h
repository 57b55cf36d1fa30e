#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace aurivox {

class JapaneseTokenizer;

// The word-level half of the Japanese front end: prepares text for the tokenizer, turns each
// word's kana reading into IPA, groups and spaces the words, and tidies the spaces around the
// gemination mark ʔ. Besides the usual IPA, ʔ marks a geminate (small tsu), ː a long vowel and
// ɴ a moraic nasal that does not assimilate to the next kana.
//
// Functions over constant tables built once on first use; no state, nothing fails, safe on any
// thread. "Character" means an extended grapheme cluster, compared the way canonically
// equivalent spellings compare equal (a kana with a combining sound mark finds its precomposed
// table entry).
class JapaneseCutlet {
public:
    JapaneseCutlet() = delete;

    // One word on its way to phonemes. `charType` is the dictionary's character category:
    // 3 is read character by character through the kana table, 6 through the kana rules on
    // `hira`; any other category yields nothing unless the surface is ASCII.
    struct Word {
        std::string surface;
        std::string hira;
        int charType = 0;
        bool operator==(const Word&) const = default;
    };

    // One output word: its phonemes, and whether a space follows it.
    struct Token {
        std::string surface;
        bool space = false;
        bool operator==(const Token&) const = default;
    };

    // Half-width katakana and half-width CJK punctuation (U+FF61-U+FF9F) to their full-width
    // forms, sound marks composed; ～ before a decimal digit becomes 〜. Nothing else changes.
    static std::string foldingHalfWidthForms(std::string_view text);

    // Text ready for the tokenizer: a wave dash before a digit becomes から, small phonetic-
    // extension katakana become full size, compatibility composition (NFKC), and each run of
    // ASCII digits is replaced by a space and its reading in kana.
    static std::string normalize(std::string_view text);

    // ァ…ヶ to ぁ…ゖ; everything else (ー, ヷ…ヺ, ヽ) unchanged.
    static std::string katakanaToHiragana(std::string_view text);

    // One scalar whose numeric type is decimal.
    static bool isDecimalDigit(std::string_view character);

    // The phonemes of one kana given its neighbours: iteration marks, two-kana syllables
    // (produced at their second kana), small kana, the long-vowel mark, the geminate and the
    // assimilating moraic nasal.
    static std::string singleMapping(std::optional<std::string_view> previous, std::string_view current,
                                     std::optional<std::string_view> next);

    // The voiced partner of one of かきくけこさしすせそたちつてとはひふへほ.
    static std::optional<std::string> addDakuten(std::string_view character);

    // An ASCII surface (CR LF allowed) unchanged; category 3 through the kana table character
    // by character; category 6 through `singleMapping` over `hira`; otherwise nothing.
    static std::string romajiWord(const Word& word);

    // Joins runs of same-category words whose surfaces together are a dictionary word (the
    // longest such run wins), reads each group and decides where spaces follow: none before
    // closing punctuation, none after opening brackets and quotes. Every っ left in a token's
    // phonemes is removed.
    static std::vector<Token> romajiTokens(const std::vector<Word>& words,
                                           const std::unordered_set<std::string>& dictionaryWords);

    // Drops the space before a ʔ (unless it follows sentence punctuation or a quote) and the
    // space after one (unless an opening quote follows), so a geminate joins the next word.
    static std::string removingSpacesAroundGlottalStop(std::string_view text);

    // The whole Japanese pipeline: normalise, tokenise, read and space the words.
    static std::string phonemize(std::string_view text, const JapaneseTokenizer& tokenizer,
                                 const std::unordered_set<std::string>& words);

    // The kana, kana pairs and punctuation marks with their IPA (189 entries).
    static const std::unordered_map<std::string, std::string>& kanaTable();
};

}  // namespace aurivox
