#pragma once

#include <cstddef>
#include <cstdint>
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

    // A word list arranged for romajiTokens: open addressing over power-of-two slots with a hash
    // that extends byte by byte, so the prefixes of one joined surface are hashed in a single
    // pass, and the byte length of the longest word, past which nothing is looked up. It views
    // the strings of the set it was built from, which must outlive it and stay unchanged.
    // Immutable; any number of threads may read it.
    class WordIndex {
    public:
        explicit WordIndex(const std::unordered_set<std::string>& words);

        // FNV-1a over `bytes`, continuing from `hash` (start with `emptyHash`).
        static constexpr std::uint64_t emptyHash = 0xCBF29CE484222325ULL;
        static std::uint64_t extendedHash(std::uint64_t hash, std::string_view bytes) {
            for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3ULL;
            return hash;
        }

        // Whether `word`, whose hash is `hash`, is in the list.
        bool contains(std::string_view word, std::uint64_t hash) const;
        bool contains(std::string_view word) const { return contains(word, extendedHash(emptyHash, word)); }
        std::size_t longestWordSize() const { return longest_; }

    private:
        std::vector<std::string_view> slots_;  // empty views are free slots
        std::vector<std::uint64_t> hashes_;    // the hash of each slot's word
        bool holdsEmptyWord_ = false;
        std::size_t longest_ = 0;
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
    // The same over a word index of the list.
    static std::vector<Token> romajiTokens(const std::vector<Word>& words, const WordIndex& dictionaryWords);

    // Drops the space before a ʔ (unless it follows sentence punctuation or a quote) and the
    // space after one (unless an opening quote follows), so a geminate joins the next word.
    static std::string removingSpacesAroundGlottalStop(std::string_view text);

    // The whole Japanese pipeline: normalise, tokenise, read and space the words.
    static std::string phonemize(std::string_view text, const JapaneseTokenizer& tokenizer,
                                 const std::unordered_set<std::string>& words);
    // The same over a word index of the list.
    static std::string phonemize(std::string_view text, const JapaneseTokenizer& tokenizer, const WordIndex& words);

    // The kana, kana pairs and punctuation marks with their IPA (189 entries).
    static const std::unordered_map<std::string, std::string>& kanaTable();
};

}  // namespace aurivox
