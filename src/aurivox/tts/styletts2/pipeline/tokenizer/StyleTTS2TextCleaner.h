#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// Phoneme strings to the token ids of the StyleTTS 2 models, through a fixed table of 177
// symbols: the pad "$" (id 0), 16 punctuation marks, the 52 ASCII letters and 108 IPA
// characters. A symbol is a user-perceived character (grapheme cluster): the apostrophe with
// U+0329 below it is one symbol (174), the apostrophe alone another (175). The tables are made
// once, on first use from any thread, and only read afterwards.
class StyleTTS2TextCleaner {
public:
    static constexpr std::string_view padSymbol = "$";
    // The last of the 16 is a blank.
    static constexpr std::string_view punctuation = ";:,.!?\u00a1\u00bf\u2014\u2026\"\u00ab\u00bb\u201c\u201d ";
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // 109 code points, 108 characters.
    static constexpr std::string_view ipaLetters =
        "ɑɐɒæɓʙβɔɕçɗɖðʤəɘɚɛɜɝɞɟʄɡɠɢʛɦɧħɥʜɨɪʝɭɬɫɮʟɱɯɰŋɳɲɴøɵɸθœɶʘɹɺɾɻʀʁɽʂʃʈʧʉʊʋⱱʌɣɤʍχʎʏʑʐʒʔʡʕʢǀǁǂǃˈˌːˑʼʴʰʱʲʷˠˤ˞↓↑→↗↘'̩'ᵻ";

    // The pad, then the characters of punctuation, letters and ipaLetters: 177 entries.
    static const std::vector<std::string>& symbols();
    // Each symbol's position in symbols().
    static const std::unordered_map<std::string, std::int32_t>& dictionary();
    static std::size_t vocabularySize() { return symbols().size(); }

    // The ids of the string's characters, after the pad's 0 when `prependPad`; characters
    // outside the table are skipped. No end token, no blanks between ids. Never fails.
    static std::vector<std::int32_t> encode(std::string_view phonemes, bool prependPad);
};

}  // namespace aurivox
