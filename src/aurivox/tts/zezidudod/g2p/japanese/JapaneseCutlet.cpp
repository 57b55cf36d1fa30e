#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseNumberReader.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseTokenizer.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeScalarProperties.h"

namespace aurivox {
namespace {

using platform::foundation::Text;
using platform::foundation::UnicodeScalarProperties;

constexpr std::string_view kGlottalStop = "ʔ";

bool contains(std::initializer_list<std::string_view> set, std::string_view value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool isSutegana(std::string_view character) {
    return contains({"ゃ", "ゅ", "ょ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ"}, character);
}

// 〃 々 ゝ ゞ ヽ; the katakana voiced mark ヾ is deliberately not among them.
bool isOdoriji(std::string_view character) {
    return contains({"〃", "々", "ゝ", "ゞ", "ヽ"}, character);
}

bool hasMark(std::string_view text) {
    for (size_t offset = 0; offset < text.size();) {
        if (Text::isMark(Text::nextScalar(text, offset))) return true;
    }
    return false;
}

// Every table key is precomposed, so a spelling with combining marks (か + U+3099) is brought
// to its composed form before it is compared; spellings without marks already are.
std::string canonical(std::string_view text) {
    return hasMark(text) ? Text::nfc(text) : std::string(text);
}

const std::string* entry(std::string_view key) {
    const auto& table = JapaneseCutlet::kanaTable();
    if (const auto found = table.find(std::string(key)); found != table.end()) return &found->second;
    if (!hasMark(key)) return nullptr;
    const auto found = table.find(Text::nfc(key));
    return found == table.end() ? nullptr : &found->second;
}

std::string entryOrEmpty(std::string_view key) {
    const std::string* value = entry(key);
    return value ? *value : std::string();
}

const std::unordered_map<std::string, std::string>& phoneticExtensions() {
    static const std::unordered_map<std::string, std::string> table{
        {"ㇰ", "ク"}, {"ㇱ", "シ"}, {"ㇲ", "ス"}, {"ㇳ", "ト"}, {"ㇴ", "ヌ"}, {"ㇵ", "ハ"},
        {"ㇶ", "ヒ"}, {"ㇷ", "フ"}, {"ㇸ", "ヘ"}, {"ㇹ", "ホ"}, {"ㇺ", "ム"}, {"ㇻ", "ラ"},
        {"ㇼ", "リ"}, {"ㇽ", "ル"}, {"ㇾ", "レ"}, {"ㇿ", "ロ"},
    };
    return table;
}

const std::unordered_map<std::string, std::string>& voicingPairs() {
    static const std::unordered_map<std::string, std::string> table = [] {
        const auto plain = Text::characters("かきくけこさしすせそたちつてとはひふへほ");
        const auto voiced = Text::characters("がぎぐげござじずぜぞだぢづでどばびぶべぼ");
        std::unordered_map<std::string, std::string> pairs;
        for (size_t index = 0; index < plain.size() && index < voiced.size(); ++index) {
            pairs.emplace(plain[index], voiced[index]);
        }
        return pairs;
    }();
    return table;
}

// The moraic nasal takes the place of articulation of the kana after it.
std::string moraicNasal(std::optional<std::string_view> next) {
    if (!next) return "ɴ";
    const std::string following = entryOrEmpty(*next);
    if (following.empty()) return "ɴ";
    const std::string first = Text::prefix(following, 1);
    if (contains({"m", "p", "b"}, first)) return "m";
    if (contains({"k", "ɡ"}, first)) return "ŋ";
    if (contains({"ɲ", "ʨ", "ʥ"}, first)) return "ɲ";
    if (contains({"n", "t", "d", "ɾ", "z"}, first)) return "n";
    return "ɴ";
}

bool isAsciiSurface(std::string_view surface) {
    return std::all_of(surface.begin(), surface.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Sentence punctuation and quotes after which a space before ʔ is kept.
bool keepsSpaceBeforeGlottalStop(std::string_view character) {
    return contains({"!", "\"", ",", ".", ":", ";", "?", "»", "—", "…", "”"}, character);
}

}  // namespace

const std::unordered_map<std::string, std::string>& JapaneseCutlet::kanaTable() {
    static const std::unordered_map<std::string, std::string> table{
        {"ぁ", "a"}, {"あ", "a"}, {"ぃ", "i"}, {"い", "i"}, {"ぅ", "ɯ"}, {"う", "ɯ"},
        {"ぇ", "e"}, {"え", "e"}, {"ぉ", "o"}, {"お", "o"}, {"か", "ka"}, {"が", "ɡa"},
        {"き", "kʲi"}, {"ぎ", "ɡʲi"}, {"く", "kɯ"}, {"ぐ", "ɡɯ"}, {"け", "ke"}, {"げ", "ɡe"},
        {"こ", "ko"}, {"ご", "ɡo"}, {"さ", "sa"}, {"ざ", "ʣa"}, {"し", "ɕi"}, {"じ", "ʥi"},
        {"す", "sɨ"}, {"ず", "zɨ"}, {"せ", "se"}, {"ぜ", "ʣe"}, {"そ", "so"}, {"ぞ", "ʣo"},
        {"た", "ta"}, {"だ", "da"}, {"ち", "ʨi"}, {"ぢ", "ʥi"}, {"つ", "ʦɨ"}, {"づ", "zɨ"},
        {"て", "te"}, {"で", "de"}, {"と", "to"}, {"ど", "do"}, {"な", "na"}, {"に", "ɲi"},
        {"ぬ", "nɯ"}, {"ね", "ne"}, {"の", "no"}, {"は", "ha"}, {"ば", "ba"}, {"ぱ", "pa"},
        {"ひ", "çi"}, {"び", "bʲi"}, {"ぴ", "pʲi"}, {"ふ", "ɸɯ"}, {"ぶ", "bɯ"}, {"ぷ", "pɯ"},
        {"へ", "he"}, {"べ", "be"}, {"ぺ", "pe"}, {"ほ", "ho"}, {"ぼ", "bo"}, {"ぽ", "po"},
        {"ま", "ma"}, {"み", "mʲi"}, {"む", "mɯ"}, {"め", "me"}, {"も", "mo"}, {"ゃ", "ja"},
        {"や", "ja"}, {"ゅ", "jɯ"}, {"ゆ", "jɯ"}, {"ょ", "jo"}, {"よ", "jo"}, {"ら", "ɾa"},
        {"り", "ɾʲi"}, {"る", "ɾɯ"}, {"れ", "ɾe"}, {"ろ", "ɾo"}, {"ゎ", "βa"}, {"わ", "βa"},
        {"ゐ", "i"}, {"ゑ", "e"}, {"を", "o"}, {"ゔ", "vɯ"}, {"ゕ", "ka"}, {"ゖ", "ke"},
        {"ヷ", "va"}, {"ヸ", "vʲi"}, {"ヹ", "ve"}, {"ヺ", "vo"}, {"いぇ", "je"}, {"うぃ", "βi"},
        {"うぇ", "βe"}, {"うぉ", "βo"}, {"きぇ", "kʲe"}, {"きゃ", "kʲa"}, {"きゅ", "kʲɨ"}, {"きょ", "kʲo"},
        {"ぎゃ", "ɡʲa"}, {"ぎゅ", "ɡʲɨ"}, {"ぎょ", "ɡʲo"}, {"くぁ", "kᵝa"}, {"くぃ", "kᵝi"}, {"くぇ", "kᵝe"},
        {"くぉ", "kᵝo"}, {"ぐぁ", "ɡᵝa"}, {"ぐぃ", "ɡᵝi"}, {"ぐぇ", "ɡᵝe"}, {"ぐぉ", "ɡᵝo"}, {"しぇ", "ɕe"},
        {"しゃ", "ɕa"}, {"しゅ", "ɕɨ"}, {"しょ", "ɕo"}, {"じぇ", "ʥe"}, {"じゃ", "ʥa"}, {"じゅ", "ʥɨ"},
        {"じょ", "ʥo"}, {"ちぇ", "ʨe"}, {"ちゃ", "ʨa"}, {"ちゅ", "ʨɨ"}, {"ちょ", "ʨo"}, {"ぢゃ", "ʥa"},
        {"ぢゅ", "ʥɨ"}, {"ぢょ", "ʥo"}, {"つぁ", "ʦa"}, {"つぃ", "ʦʲi"}, {"つぇ", "ʦe"}, {"つぉ", "ʦo"},
        {"てぃ", "tʲi"}, {"てゅ", "tʲɨ"}, {"でぃ", "dʲi"}, {"でゅ", "dʲɨ"}, {"とぅ", "tɯ"}, {"どぅ", "dɯ"},
        {"にぇ", "ɲe"}, {"にゃ", "ɲa"}, {"にゅ", "ɲɨ"}, {"にょ", "ɲo"}, {"ひぇ", "çe"}, {"ひゃ", "ça"},
        {"ひゅ", "çɨ"}, {"ひょ", "ço"}, {"びゃ", "bʲa"}, {"びゅ", "bʲɨ"}, {"びょ", "bʲo"}, {"ぴゃ", "pʲa"},
        {"ぴゅ", "pʲɨ"}, {"ぴょ", "pʲo"}, {"ふぁ", "ɸa"}, {"ふぃ", "ɸʲi"}, {"ふぇ", "ɸe"}, {"ふぉ", "ɸo"},
        {"ふゅ", "ɸʲɨ"}, {"ふょ", "ɸʲo"}, {"みゃ", "mʲa"}, {"みゅ", "mʲɨ"}, {"みょ", "mʲo"}, {"りゃ", "ɾʲa"},
        {"りゅ", "ɾʲɨ"}, {"りょ", "ɾʲo"}, {"ゔぁ", "va"}, {"ゔぃ", "vʲi"}, {"ゔぇ", "ve"}, {"ゔぉ", "vo"},
        {"ゔゅ", "bʲɨ"}, {"ゔょ", "bʲo"},
        // Punctuation and stray marks.
        {"。", "."}, {"、", ","}, {"？", "?"}, {"！", "!"}, {"「", "“"}, {"」", "”"},
        {"『", "“"}, {"』", "”"}, {"：", ":"}, {"；", ";"}, {"（", "("}, {"）", ")"},
        {"《", "("}, {"》", ")"}, {"【", "["}, {"】", "]"}, {"・", " "}, {"，", ","},
        {"～", "—"}, {"〜", "—"}, {"—", "—"}, {"«", "“"}, {"»", "”"},
        {"\u309a", ""}, {"\u3099", ""},
    };
    return table;
}

std::string JapaneseCutlet::foldingHalfWidthForms(std::string_view text) {
    const std::u32string scalars = Text::scalars(text);
    std::string folded;
    folded.reserve(text.size());
    std::u32string run;
    const auto flush = [&] {
        if (run.empty()) return;
        folded += Text::nfkc(Text::fromScalars(run));
        run.clear();
    };
    for (size_t index = 0; index < scalars.size(); ++index) {
        const char32_t scalar = scalars[index];
        if (scalar >= 0xFF61 && scalar <= 0xFF9F) {
            run.push_back(scalar);
            continue;
        }
        flush();
        const bool digitFollows = index + 1 < scalars.size() &&
                                  UnicodeScalarProperties::hasDecimalNumericType(scalars[index + 1]);
        Text::appendScalar(folded, scalar == U'\uFF5E' && digitFollows ? U'\u301C' : scalar);
    }
    flush();
    return folded;
}

std::string JapaneseCutlet::normalize(std::string_view text) {
    const std::vector<std::string> characters = Text::characters(text);
    std::string prepared;
    prepared.reserve(text.size());
    for (size_t index = 0; index < characters.size(); ++index) {
        const std::string& character = characters[index];
        if ((character == "〜" || character == "～") && index + 1 < characters.size() &&
            isDecimalDigit(characters[index + 1])) {
            prepared += "から";
        } else if (const auto full = phoneticExtensions().find(character); full != phoneticExtensions().end()) {
            prepared += full->second;
        } else {
            prepared += character;
        }
    }
    std::string normalized;
    std::string digits;
    const auto flush = [&] {
        if (digits.empty()) return;
        normalized += ' ';
        normalized += JapaneseNumberReader::hiragana(digits);
        digits.clear();
    };
    for (const std::string& character : Text::characters(Text::nfkc(prepared))) {
        if (character.size() == 1 && character[0] >= '0' && character[0] <= '9') {
            digits += character;
            continue;
        }
        flush();
        normalized += character;
    }
    flush();
    return normalized;
}

std::string JapaneseCutlet::katakanaToHiragana(std::string_view text) {
    std::u32string scalars = Text::scalars(text);
    for (char32_t& scalar : scalars) {
        if (scalar >= 0x30A1 && scalar <= 0x30F6) scalar -= 0x60;
    }
    return Text::fromScalars(scalars);
}

bool JapaneseCutlet::isDecimalDigit(std::string_view character) {
    const std::u32string scalars = Text::scalars(character);
    return scalars.size() == 1 && UnicodeScalarProperties::hasDecimalNumericType(scalars[0]);
}

std::optional<std::string> JapaneseCutlet::addDakuten(std::string_view character) {
    const auto found = voicingPairs().find(canonical(character));
    if (found == voicingPairs().end()) return std::nullopt;
    return found->second;
}

std::string JapaneseCutlet::singleMapping(std::optional<std::string_view> previousIn, std::string_view currentIn,
                                          std::optional<std::string_view> nextIn) {
    const std::string current = canonical(currentIn);
    const std::optional<std::string> previous = previousIn ? std::optional(canonical(*previousIn)) : std::nullopt;
    const std::optional<std::string> next = nextIn ? std::optional(canonical(*nextIn)) : std::nullopt;

    // Iteration marks repeat the kana before them; ゞ repeats it voiced.
    if (isOdoriji(current)) {
        if (!previous) return {};
        if (current == "ゝ" || current == "ヽ") return entryOrEmpty(*previous);
        if (current == "ゞ") {
            const auto voiced = addDakuten(*previous);
            return voiced ? entryOrEmpty(*voiced) : std::string();
        }
        return {};
    }
    // A two-kana syllable is produced at its second kana and nothing at its first.
    if (previous) {
        if (const std::string* pair = entry(*previous + current)) return *pair;
    }
    if (next) {
        if (entry(current + *next)) return {};
        if (isSutegana(*next)) {
            if (current == "っ") return {};
            // No pair entry: the kana's consonant with the small kana's vowel (でぇ -> de).
            const std::string own = entryOrEmpty(current);
            const size_t length = Text::characterCount(own);
            return Text::prefix(own, length > 0 ? length - 1 : 0) + entryOrEmpty(*next);
        }
    }
    if (isSutegana(current)) return {};
    if (current == "ー") return "ː";
    if (current == "っ") return std::string(kGlottalStop);
    if (current == "ん") return moraicNasal(next);
    return entryOrEmpty(current);
}

std::string JapaneseCutlet::romajiWord(const Word& word) {
    if (isAsciiSurface(word.surface)) return word.surface;
    if (word.charType == 3) {
        std::string phonemes;
        for (const std::string& character : Text::characters(word.surface)) {
            const std::string* value = entry(character);
            phonemes += value ? *value : character;
        }
        return phonemes;
    }
    if (word.charType == 6) {
        const std::vector<std::string> kana = Text::characters(word.hira);
        std::string phonemes;
        for (size_t index = 0; index < kana.size(); ++index) {
            std::optional<std::string_view> previous;
            std::optional<std::string_view> next;
            if (index > 0) previous = kana[index - 1];
            if (index + 1 < kana.size()) next = kana[index + 1];
            phonemes += singleMapping(previous, kana[index], next);
        }
        return phonemes;
    }
    return {};
}

std::vector<JapaneseCutlet::Token> JapaneseCutlet::romajiTokens(
    const std::vector<Word>& words, const std::unordered_set<std::string>& dictionaryWords) {
    // A joined surface longer than every dictionary word cannot match. On long texts, where
    // whole sentences share one category, that bound keeps the search from growing with the
    // cube of the word count; short texts skip the pass over the dictionary.
    size_t longestWord = std::numeric_limits<size_t>::max();
    if (words.size() > 32) {
        longestWord = 0;
        for (const auto& word : dictionaryWords) longestWord = std::max(longestWord, word.size());
    }

    std::vector<Word> groups;
    for (size_t start = 0; start < words.size();) {
        const int charType = words[start].charType;
        std::string joined;
        std::vector<size_t> prefixSizes;  // joined's size after each word of the run
        for (size_t index = start; index < words.size() && words[index].charType == charType; ++index) {
            if (!prefixSizes.empty() && joined.size() > longestWord) break;
            joined += words[index].surface;
            prefixSizes.push_back(joined.size());
        }
        size_t length = 1;
        for (size_t count = prefixSizes.size(); count >= 1; --count) {
            const size_t size = prefixSizes[count - 1];
            if (size <= longestWord && dictionaryWords.contains(joined.substr(0, size))) {
                length = count;
                break;
            }
        }
        Word group{.surface = {}, .hira = {}, .charType = charType};
        for (size_t index = start; index < start + length; ++index) {
            group.surface += words[index].surface;
            group.hira += words[index].hira;
        }
        groups.push_back(std::move(group));
        start += length;
    }

    std::vector<Token> tokens;
    tokens.reserve(groups.size());
    for (const Word& group : groups) {
        std::string phonemes = romajiWord(group);
        bool space = false;
        if (contains({"「", "『", "«"}, group.surface) || contains({"(", "["}, phonemes)) {
            if (!tokens.empty()) tokens.back().space = true;
            space = false;
        } else if (contains({"」", "』", "»"}, group.surface) ||
                   contains({"]", ")", ".", ",", "?", "!", ":"}, phonemes)) {
            if (!tokens.empty()) tokens.back().space = false;
            space = true;
        } else {
            space = phonemes != " ";
        }
        tokens.push_back(Token{.surface = std::move(phonemes), .space = space});
    }
    constexpr std::string_view smallTsu = "っ";
    for (Token& token : tokens) {
        for (size_t found = token.surface.find(smallTsu); found != std::string::npos;
             found = token.surface.find(smallTsu, found)) {
            token.surface.erase(found, smallTsu.size());
        }
    }
    return tokens;
}

std::string JapaneseCutlet::removingSpacesAroundGlottalStop(std::string_view text) {
    const std::vector<std::string> characters = Text::characters(text);
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < characters.size(); ++index) {
        const std::string& character = characters[index];
        if (character != " ") {
            result += character;
            continue;
        }
        const std::string* previous = index > 0 ? &characters[index - 1] : nullptr;
        const std::string* next = index + 1 < characters.size() ? &characters[index + 1] : nullptr;
        const bool beforeGlottalStop =
            next && *next == kGlottalStop && previous && !keepsSpaceBeforeGlottalStop(*previous);
        const bool afterGlottalStop =
            previous && *previous == kGlottalStop && !(next && contains({"\"", "«", "“"}, *next));
        if (!beforeGlottalStop && !afterGlottalStop) result += character;
    }
    return result;
}

// MARK: - The whole pipeline

std::string JapaneseCutlet::phonemize(std::string_view text, const JapaneseTokenizer& tokenizer,
                                      const std::unordered_set<std::string>& words) {
    if (text.empty()) return {};
    std::vector<Word> cutletWords;
    for (const JapaneseTokenizer::Word& token : tokenizer.tokenize(normalize(text))) {
        const std::string& reading = !token.pron.empty() ? token.pron : !token.kana.empty() ? token.kana : token.surface;
        // Dictionary words, and unknown words of category 7, are read through their kana;
        // other unknown words keep their category.
        const int charType = token.isUnknown && token.charType != 7 ? static_cast<int>(token.charType) : 6;
        cutletWords.push_back({token.surface, katakanaToHiragana(reading), charType});
    }
    std::string joined;
    for (const Token& token : romajiTokens(cutletWords, words)) {
        joined += token.surface;
        if (token.space) joined += ' ';
    }
    std::string spaced;
    for (std::size_t at = 0; at < joined.size();) {
        const std::size_t end = std::min(joined.find(' ', at), joined.size());
        if (end > at) {
            if (!spaced.empty()) spaced += ' ';
            for (const char c : std::string_view(joined).substr(at, end - at)) {
                if (c == '(') spaced += "\u00AB";
                else if (c == ')') spaced += "\u00BB";
                else spaced += c;
            }
        }
        at = end + 1;
    }
    return removingSpacesAroundGlottalStop(spaced);
}

}  // namespace aurivox
