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

// The sets are a few short literals; comparing bytes in place beats a library call per item.
bool contains(std::initializer_list<std::string_view> set, std::string_view value) {
    for (const std::string_view item : set) {
        if (item.size() != value.size()) continue;
        size_t at = 0;
        while (at < item.size() && item[at] == value[at]) ++at;
        if (at == item.size()) return true;
    }
    return false;
}

// The scalar of a text that is exactly one well-formed scalar, else 0: a UTF-8 spelling is
// unique, so comparing it with a character literal is comparing the text with its spelling.
char32_t soleScalar(std::string_view text) {
    if (text.empty()) return 0;
    size_t offset = 0;
    const char32_t scalar = Text::nextScalar(text, offset);
    return offset == text.size() && scalar != U'\uFFFD' ? scalar : 0;
}

bool isSuteganaScalar(char32_t scalar) {
    switch (scalar) {
        case U'ゃ': case U'ゅ': case U'ょ': case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': return true;
        default: return false;
    }
}

bool isSutegana(std::string_view character) { return isSuteganaScalar(soleScalar(character)); }

// 〃 々 ゝ ゞ ヽ; the katakana voiced mark ヾ is deliberately not among them.
bool isOdorijiScalar(char32_t scalar) {
    switch (scalar) {
        case U'〃': case U'々': case U'ゝ': case U'ゞ': case U'ヽ': return true;
        default: return false;
    }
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

// kanaTable() in open addressing over power-of-two slots, hashed as the word index hashes: the
// readers look up two or three keys for every kana, and the keys are viewed, never copied.
class KanaIndex {
public:
    explicit KanaIndex(const std::unordered_map<std::string, std::string>& table) {
        size_t capacity = 16;
        while (capacity < 4 * table.size()) capacity *= 2;
        keys_.resize(capacity);
        values_.resize(capacity, nullptr);
        for (const auto& [key, value] : table) {
            size_t slot = hash(key) & (capacity - 1);
            while (values_[slot]) slot = (slot + 1) & (capacity - 1);
            keys_[slot] = key;
            values_[slot] = &value;
        }
    }

    const std::string* find(std::string_view key) const {
        const size_t mask = values_.size() - 1;
        for (size_t slot = hash(key) & mask; values_[slot]; slot = (slot + 1) & mask) {
            if (keys_[slot] == key) return values_[slot];
        }
        return nullptr;
    }

private:
    static size_t hash(std::string_view key) {
        return static_cast<size_t>(
            JapaneseCutlet::WordIndex::extendedHash(JapaneseCutlet::WordIndex::emptyHash, key));
    }

    std::vector<std::string_view> keys_;
    std::vector<const std::string*> values_;  // null for a free slot
};

const std::string* entry(std::string_view key) {
    static const KanaIndex index(JapaneseCutlet::kanaTable());
    if (const std::string* value = index.find(key)) return value;
    if (!hasMark(key)) return nullptr;
    return index.find(Text::nfc(key));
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

// Bytes as UTF-8, each invalid sequence replaced.
std::string japaneseCutletDecoded(std::string_view bytes) {
    if (Text::isValidUtf8(bytes)) return std::string(bytes);
    return Text::fromScalars(Text::scalars(bytes));
}

bool isAsciiSurface(std::string_view surface) {
    return std::all_of(surface.begin(), surface.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Whether text holds a character the first step of normalize() may replace: a wave dash
// (〜 U+301C, ～ U+FF5E) or a phonetic-extension katakana (ㇰ…ㇿ, U+31F0-U+31FF), looked for
// by their UTF-8 bytes.
bool holdsReplaceable(std::string_view text) {
    for (size_t at = 0; at + 2 < text.size(); ++at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead != 0xE3 && lead != 0xEF) continue;
        const auto second = static_cast<unsigned char>(text[at + 1]);
        const auto third = static_cast<unsigned char>(text[at + 2]);
        if (lead == 0xE3 && second == 0x80 && third == 0x9C) return true;
        if (lead == 0xEF && second == 0xBD && third == 0x9E) return true;
        if (lead == 0xE3 && second == 0x87 && third >= 0xB0 && third <= 0xBF) return true;
    }
    return false;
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
    // Most text holds no wave dash and no phonetic-extension kana, and then passes the first
    // step unchanged.
    const bool replaces = holdsReplaceable(text);
    std::string prepared;
    if (replaces) {
        prepared.reserve(text.size());
        const std::vector<size_t> bounds = Text::characterBoundaries(text);
        const auto characterAt = [&](size_t index) {
            return text.substr(bounds[index], bounds[index + 1] - bounds[index]);
        };
        const size_t count = bounds.size() - 1;
        for (size_t index = 0; index < count; ++index) {
            const std::string_view character = characterAt(index);
            if ((character == "〜" || character == "～") && index + 1 < count &&
                isDecimalDigit(characterAt(index + 1))) {
                prepared += "から";
            } else if (const auto full = phoneticExtensions().find(std::string(character));
                       full != phoneticExtensions().end()) {
                prepared += full->second;
            } else {
                prepared += character;
            }
        }
    }
    std::string composed = Text::nfkc(replaces ? std::string_view(prepared) : text);
    // Without an ASCII digit there is no number to read.
    if (std::none_of(composed.begin(), composed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return composed;
    std::string normalized;
    normalized.reserve(composed.size());
    std::string digits;
    const auto flush = [&] {
        if (digits.empty()) return;
        normalized += ' ';
        normalized += JapaneseNumberReader::hiragana(digits);
        digits.clear();
    };
    const std::vector<size_t> bounds = Text::characterBoundaries(composed);
    for (size_t index = 0; index + 1 < bounds.size(); ++index) {
        const std::string_view character =
            std::string_view(composed).substr(bounds[index], bounds[index + 1] - bounds[index]);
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
    std::string hiragana;
    hiragana.reserve(text.size());
    for (size_t offset = 0; offset < text.size();) {
        // ァ…ヶ are E3 82 A1…E3 83 B6, and moving them down by 0x60 only rewrites their last two
        // bytes; ASCII stays as it is. Everything else is decoded and encoded again.
        const auto lead = static_cast<unsigned char>(text[offset]);
        if (lead < 0x80) {
            hiragana += static_cast<char>(lead);
            ++offset;
            continue;
        }
        if (lead == 0xE3 && offset + 2 < text.size()) {
            const auto second = static_cast<unsigned char>(text[offset + 1]);
            const auto third = static_cast<unsigned char>(text[offset + 2]);
            const bool katakana = (second == 0x82 && third >= 0xA1 && third <= 0xBF) ||
                                  (second == 0x83 && third >= 0x80 && third <= 0xB6);
            if (katakana) {
                // U+30A1…U+30BF to U+3041…U+305F, U+30C0…U+30DF to U+3060…U+307F, and
                // U+30E0…U+30F6 to U+3080…U+3096.
                hiragana += '\xE3';
                if (second == 0x82) {
                    hiragana += '\x81';
                    hiragana += static_cast<char>(third - 0x20);
                } else if (third <= 0x9F) {
                    hiragana += '\x81';
                    hiragana += static_cast<char>(third + 0x20);
                } else {
                    hiragana += '\x82';
                    hiragana += static_cast<char>(third - 0x20);
                }
                offset += 3;
                continue;
            }
        }
        char32_t scalar = Text::nextScalar(text, offset);
        if (scalar >= 0x30A1 && scalar <= 0x30F6) scalar -= 0x60;
        Text::appendScalar(hiragana, scalar);
    }
    return hiragana;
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

namespace {

void appendEntry(std::string& out, std::string_view key) {
    if (const std::string* value = entry(key)) out += *value;
}

// The table entry of the two kana together, if both are there.
const std::string* pairEntry(const std::string_view* first, const std::string_view* second) {
    if (!first || !second) return nullptr;
    // Two kana fit a buffer on the stack.
    char buffer[32];
    const size_t size = first->size() + second->size();
    if (size > sizeof buffer) return entry(std::string(*first) + std::string(*second));
    std::copy(first->begin(), first->end(), buffer);
    std::copy(second->begin(), second->end(), buffer + first->size());
    return entry(std::string_view(buffer, size));
}

// singleMapping's reading, appended to `out`, of kana already in their canonical form, given
// the entries of the pairs the kana forms with its neighbours (pairEntry).
void appendMapping(std::string& out, const std::string_view* previous, std::string_view current,
                   const std::string_view* next, const std::string* previousPair, const std::string* nextPair) {
    // Iteration marks repeat the kana before them; ゞ repeats it voiced.
    const char32_t scalar = soleScalar(current);
    if (isOdorijiScalar(scalar)) {
        if (!previous) return;
        if (scalar == U'ゝ' || scalar == U'ヽ') return appendEntry(out, *previous);
        if (scalar == U'ゞ') {
            if (const auto voiced = JapaneseCutlet::addDakuten(*previous)) appendEntry(out, *voiced);
        }
        return;
    }
    // A two-kana syllable is produced at its second kana and nothing at its first.
    if (previousPair) {
        out += *previousPair;
        return;
    }
    if (next) {
        if (nextPair) return;
        if (isSutegana(*next)) {
            if (scalar == U'っ') return;
            // No pair entry: the kana's consonant with the small kana's vowel (でぇ -> de).
            const std::string own = entryOrEmpty(current);
            const size_t length = Text::characterCount(own);
            out += Text::prefix(own, length > 0 ? length - 1 : 0);
            appendEntry(out, *next);
            return;
        }
    }
    if (isSuteganaScalar(scalar)) return;
    if (scalar == U'ー') {
        out += "ː";
    } else if (scalar == U'っ') {
        out += kGlottalStop;
    } else if (scalar == U'ん') {
        out += moraicNasal(next ? std::optional<std::string_view>(*next) : std::nullopt);
    } else {
        appendEntry(out, current);
    }
}

}  // namespace

std::string JapaneseCutlet::singleMapping(std::optional<std::string_view> previousIn, std::string_view currentIn,
                                          std::optional<std::string_view> nextIn) {
    const std::string current = canonical(currentIn);
    const std::optional<std::string> previous = previousIn ? std::optional(canonical(*previousIn)) : std::nullopt;
    const std::optional<std::string> next = nextIn ? std::optional(canonical(*nextIn)) : std::nullopt;
    const std::string_view currentView = current;
    const std::string_view previousView = previous ? std::string_view(*previous) : std::string_view();
    const std::string_view nextView = next ? std::string_view(*next) : std::string_view();
    const std::string_view* before = previous ? &previousView : nullptr;
    const std::string_view* after = next ? &nextView : nullptr;
    std::string phonemes;
    appendMapping(phonemes, before, currentView, after, pairEntry(before, &currentView), pairEntry(&currentView, after));
    return phonemes;
}

namespace {

// Whether text is only kana scalars (U+3040-U+30FF) other than the combining sound marks: each
// such scalar is a character of its own, three bytes long, and canonical.
bool isPlainKana(std::string_view text) {
    if (text.size() % 3 != 0) return false;
    for (size_t at = 0; at < text.size(); at += 3) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto second = static_cast<unsigned char>(text[at + 1]);
        const auto third = static_cast<unsigned char>(text[at + 2]);
        if (lead != 0xE3 || second < 0x81 || second > 0x83 || third < 0x80 || third > 0xBF) return false;
        if (second == 0x82 && (third == 0x99 || third == 0x9A)) return false;
    }
    return true;
}

// romajiWord over views of the word's fields.
std::string romajiOf(std::string_view surface, std::string_view hira, int charType) {
    if (isAsciiSurface(surface)) return std::string(surface);
    if (charType == 3) {
        std::string phonemes;
        const std::vector<size_t> bounds = Text::characterBoundaries(surface);
        for (size_t index = 0; index + 1 < bounds.size(); ++index) {
            const std::string_view character = surface.substr(bounds[index], bounds[index + 1] - bounds[index]);
            const std::string* value = entry(character);
            if (value) {
                phonemes += *value;
            } else {
                phonemes += character;
            }
        }
        return phonemes;
    }
    if (charType == 6) {
        // Each kana in its canonical form, brought there once, not once per neighbour. Valid
        // kana without a mark are canonical already and are viewed in place. The views and
        // pair entries live in arrays each thread reuses.
        thread_local std::vector<std::string_view> kana;
        thread_local std::vector<const std::string*> pairs;
        kana.clear();
        std::vector<std::string> composed;
        if (isPlainKana(hira)) {
            for (size_t at = 0; at < hira.size(); at += 3) kana.push_back(hira.substr(at, 3));
        } else if (Text::isValidUtf8(hira) && !hasMark(hira)) {
            const std::vector<size_t> bounds = Text::characterBoundaries(hira);
            for (size_t index = 0; index + 1 < bounds.size(); ++index)
                kana.push_back(hira.substr(bounds[index], bounds[index + 1] - bounds[index]));
        } else {
            composed = Text::characters(hira);
            for (std::string& character : composed) {
                if (hasMark(character)) character = Text::nfc(character);
            }
            kana.assign(composed.begin(), composed.end());
        }
        // Each pair of neighbours is looked up once, for both of its kana.
        pairs.assign(kana.size(), nullptr);
        for (size_t index = 0; index + 1 < kana.size(); ++index) pairs[index] = pairEntry(&kana[index], &kana[index + 1]);
        std::string phonemes;
        phonemes.reserve(2 * hira.size());
        for (size_t index = 0; index < kana.size(); ++index) {
            const bool first = index == 0;
            const bool last = index + 1 == kana.size();
            appendMapping(phonemes, first ? nullptr : &kana[index - 1], kana[index], last ? nullptr : &kana[index + 1],
                          first ? nullptr : pairs[index - 1], last ? nullptr : pairs[index]);
        }
        return phonemes;
    }
    return {};
}

}  // namespace

std::string JapaneseCutlet::romajiWord(const Word& word) { return romajiOf(word.surface, word.hira, word.charType); }

JapaneseCutlet::WordIndex::WordIndex(const std::unordered_set<std::string>& words) {
    size_t capacity = 16;
    while (capacity < 2 * words.size()) capacity *= 2;
    slots_.resize(capacity);
    hashes_.resize(capacity);
    for (const std::string& word : words) {
        longest_ = std::max(longest_, word.size());
        if (word.empty()) {
            holdsEmptyWord_ = true;
            continue;
        }
        const std::uint64_t hash = extendedHash(emptyHash, word);
        size_t slot = static_cast<size_t>(hash) & (capacity - 1);
        while (!slots_[slot].empty()) slot = (slot + 1) & (capacity - 1);
        slots_[slot] = word;
        hashes_[slot] = hash;
    }
}

bool JapaneseCutlet::WordIndex::contains(std::string_view word, std::uint64_t hash) const {
    if (word.empty()) return holdsEmptyWord_;
    const size_t mask = slots_.size() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask; !slots_[slot].empty(); slot = (slot + 1) & mask) {
        if (hashes_[slot] == hash && slots_[slot] == word) return true;
    }
    return false;
}

namespace {

// Groups runs of same-category words (see romajiTokens); `longestMatch(joined, prefixSizes)`
// gives how many of the run's words form the longest dictionary word, or 0.
template <class LongestMatch>
std::vector<JapaneseCutlet::Token> tokensOfRuns(const std::vector<JapaneseCutlet::Word>& words, size_t longestWord,
                                                LongestMatch&& longestMatch);

}  // namespace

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
    std::string key;  // one prefix of joined, looked up in the word list
    return tokensOfRuns(words, longestWord, [&](std::string_view joined, const std::vector<size_t>& prefixSizes) {
        for (size_t count = prefixSizes.size(); count >= 1; --count) {
            const size_t size = prefixSizes[count - 1];
            if (size > longestWord) continue;
            key.assign(joined.data(), size);
            if (dictionaryWords.contains(key)) return count;
        }
        return size_t{0};
    });
}

std::vector<JapaneseCutlet::Token> JapaneseCutlet::romajiTokens(const std::vector<Word>& words,
                                                                const WordIndex& dictionaryWords) {
    std::vector<std::uint64_t> hashes;  // the hash of joined's prefix after each word
    return tokensOfRuns(words, dictionaryWords.longestWordSize(),
                        [&](std::string_view joined, const std::vector<size_t>& prefixSizes) {
                            hashes.clear();
                            std::uint64_t hash = WordIndex::emptyHash;
                            size_t hashed = 0;
                            for (const size_t size : prefixSizes) {
                                hash = WordIndex::extendedHash(hash, joined.substr(hashed, size - hashed));
                                hashed = size;
                                hashes.push_back(hash);
                            }
                            for (size_t count = prefixSizes.size(); count >= 1; --count) {
                                const size_t size = prefixSizes[count - 1];
                                if (size > dictionaryWords.longestWordSize()) continue;
                                if (dictionaryWords.contains(joined.substr(0, size), hashes[count - 1]))
                                    return count;
                            }
                            return size_t{0};
                        });
}

namespace {

template <class LongestMatch>
std::vector<JapaneseCutlet::Token> tokensOfRuns(const std::vector<JapaneseCutlet::Word>& words, size_t longestWord,
                                                LongestMatch&& longestMatch) {
    using Word = JapaneseCutlet::Word;
    using Token = JapaneseCutlet::Token;
    // Every surface back to back, once: a run's joined surface is a slice of it.
    std::string surfaces;
    std::vector<size_t> offsets;  // where each word's surface begins, then the end
    offsets.reserve(words.size() + 1);
    for (const Word& word : words) {
        offsets.push_back(surfaces.size());
        surfaces += word.surface;
    }
    offsets.push_back(surfaces.size());
    std::vector<Token> tokens;
    tokens.reserve(words.size());
    std::vector<size_t> prefixSizes;  // the joined size after each word of the run
    std::string hira;                 // the joined kana of a group of several words
    for (size_t start = 0; start < words.size();) {
        const int charType = words[start].charType;
        prefixSizes.clear();
        for (size_t index = start; index < words.size() && words[index].charType == charType; ++index) {
            if (!prefixSizes.empty() && prefixSizes.back() > longestWord) break;
            prefixSizes.push_back(offsets[index + 1] - offsets[start]);
        }
        const std::string_view joined = std::string_view(surfaces).substr(offsets[start], prefixSizes.back());
        const size_t match = longestMatch(joined, prefixSizes);
        const size_t length = match > 0 ? match : 1;
        // The group's surface is a slice of the joined surfaces; a lone word's kana are its own.
        const std::string_view surface = joined.substr(0, prefixSizes[length - 1]);
        std::string_view groupHira = words[start].hira;
        if (length > 1) {
            hira.clear();
            for (size_t index = start; index < start + length; ++index) hira += words[index].hira;
            groupHira = hira;
        }
        start += length;

        std::string phonemes = romajiOf(surface, groupHira, charType);
        bool space = false;
        if (contains({"「", "『", "«"}, surface) || contains({"(", "["}, phonemes)) {
            if (!tokens.empty()) tokens.back().space = true;
            space = false;
        } else if (contains({"」", "』", "»"}, surface) || contains({"]", ")", ".", ",", "?", "!", ":"}, phonemes)) {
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

}  // namespace

std::string JapaneseCutlet::removingSpacesAroundGlottalStop(std::string_view text) {
    // Only a space beside a ʔ goes.
    if (text.find(kGlottalStop) == std::string_view::npos || text.find(' ') == std::string_view::npos)
        return std::string(text);
    const std::vector<size_t> bounds = Text::characterBoundaries(text);
    const size_t count = bounds.size() - 1;
    const auto characterAt = [&](size_t index) {
        return text.substr(bounds[index], bounds[index + 1] - bounds[index]);
    };
    std::string result;
    result.reserve(text.size());
    for (size_t index = 0; index < count; ++index) {
        const std::string_view character = characterAt(index);
        if (character != " ") {
            result += character;
            continue;
        }
        const bool hasPrevious = index > 0;
        const bool hasNext = index + 1 < count;
        const std::string_view previous = hasPrevious ? characterAt(index - 1) : std::string_view();
        const std::string_view next = hasNext ? characterAt(index + 1) : std::string_view();
        const bool beforeGlottalStop =
            hasNext && next == kGlottalStop && hasPrevious && !keepsSpaceBeforeGlottalStop(previous);
        const bool afterGlottalStop =
            hasPrevious && previous == kGlottalStop && !(hasNext && contains({"\"", "«", "“"}, next));
        if (!beforeGlottalStop && !afterGlottalStop) result += character;
    }
    return result;
}

// MARK: - The whole pipeline

namespace {

// The whole pipeline, the word list's runs grouped by `tokensOf(cutletWords)`.
template <class TokensOf>
std::string phonemizeWith(std::string_view text, const JapaneseTokenizer& tokenizer, TokensOf&& tokensOf) {
    using Word = JapaneseCutlet::Word;
    using Token = JapaneseCutlet::Token;
    if (text.empty()) return {};
    const std::string normalized = JapaneseCutlet::normalize(text);
    // The tokenizer's words as views: only the reading used is decoded, and only if it must be.
    const std::vector<JapaneseTokenizer::WordBytes> tokens = tokenizer.wordBytes(normalized);
    // Slices of valid text at scalar boundaries are valid.
    const bool textIsValid = !tokens.empty() && Text::isValidUtf8(normalized);
    std::vector<Word> cutletWords;
    cutletWords.reserve(tokens.size());
    for (const JapaneseTokenizer::WordBytes& token : tokens) {
        std::string surface = textIsValid ? std::string(token.surface) : japaneseCutletDecoded(token.surface);
        // A field is empty exactly when its decoded form is.
        const std::string_view reading = !token.pron.empty() ? token.pron : !token.kana.empty() ? token.kana : surface;
        // Dictionary words, and unknown words of category 7, are read through their kana;
        // other unknown words keep their category.
        const int charType = token.isUnknown && token.charType != 7 ? static_cast<int>(token.charType) : 6;
        std::string hira = JapaneseCutlet::katakanaToHiragana(Text::isValidUtf8(reading) ? reading : japaneseCutletDecoded(reading));
        cutletWords.push_back({std::move(surface), std::move(hira), charType});
    }
    std::string joined;
    for (const Token& token : tokensOf(cutletWords)) {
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
    return JapaneseCutlet::removingSpacesAroundGlottalStop(spaced);
}

}  // namespace

std::string JapaneseCutlet::phonemize(std::string_view text, const JapaneseTokenizer& tokenizer,
                                      const std::unordered_set<std::string>& words) {
    return phonemizeWith(text, tokenizer, [&](const std::vector<Word>& cutletWords) {
        return romajiTokens(cutletWords, words);
    });
}

std::string JapaneseCutlet::phonemize(std::string_view text, const JapaneseTokenizer& tokenizer,
                                      const WordIndex& words) {
    return phonemizeWith(text, tokenizer, [&](const std::vector<Word>& cutletWords) {
        return romajiTokens(cutletWords, words);
    });
}

}  // namespace aurivox
