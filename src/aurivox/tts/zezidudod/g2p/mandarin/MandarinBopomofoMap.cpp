#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBopomofoMap.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>

namespace aurivox {

namespace {

using Map = std::unordered_map<std::string, std::string>;
using CharacterSet = std::unordered_set<std::string>;

// Tried in this order, the first prefix winning, so the two-letter initials come first.
constexpr std::array<std::string_view, 21> initialOrder = {
    "zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l",
    "g", "k", "h", "j", "q", "x", "r", "z", "c", "s",
};

// Syllables written without an initial, as their finals.
const Map& zeroInitialRewrites() {
    static const Map rewrites = {
        {"yi", "i"},       {"ya", "ia"},     {"ye", "ie"},     {"yao", "iao"},   {"you", "iou"},
        {"yan", "ian"},    {"yin", "in"},    {"yang", "iang"}, {"ying", "ing"},  {"yong", "iong"},
        {"wu", "u"},       {"wa", "ua"},     {"wo", "uo"},     {"wai", "uai"},   {"wei", "uei"},
        {"wan", "uan"},    {"wen", "uen"},   {"wang", "uang"}, {"weng", "ueng"},
        {"yu", "v"},       {"yue", "ve"},    {"yuan", "van"},  {"yun", "vn"},
    };
    return rewrites;
}

// "i" after z, c, s is the apical vowel (ii); after zh, ch, sh, r the retroflex one (iii).
std::string sibilantIFix(std::string_view initial, std::string final) {
    if (final != "i") return final;
    if (initial == "z" || initial == "c" || initial == "s") return "ii";
    if (initial == "zh" || initial == "ch" || initial == "sh" || initial == "r") return "iii";
    return final;
}

// Readers take the set under the lock and keep it while a new one is set. A lock rather than an
// atomic shared pointer: libstdc++ 12 releases that one's inner lock without ordering after a
// load, so the load's read is not ordered before the next store.
struct PunctuationSlot {
    std::mutex lock;
    std::shared_ptr<const CharacterSet> characters = std::make_shared<const CharacterSet>(CharacterSet{
        ";", ":", ",", ".", "!", "?", "/", "\u2014", "\u2026", "\"", "(", ")", "\u201C", "\u201D", " ",
    });
};

PunctuationSlot& punctuationSlot() {
    static PunctuationSlot slot;
    return slot;
}

}  // namespace

const Map& MandarinBopomofoMap::initialMap() {
    static const Map map = {
        {"b", "ㄅ"}, {"p", "ㄆ"}, {"m", "ㄇ"}, {"f", "ㄈ"}, {"d", "ㄉ"}, {"t", "ㄊ"}, {"n", "ㄋ"},
        {"l", "ㄌ"}, {"g", "ㄍ"}, {"k", "ㄎ"}, {"h", "ㄏ"}, {"j", "ㄐ"}, {"q", "ㄑ"}, {"x", "ㄒ"},
        {"zh", "ㄓ"}, {"ch", "ㄔ"}, {"sh", "ㄕ"}, {"r", "ㄖ"}, {"z", "ㄗ"}, {"c", "ㄘ"}, {"s", "ㄙ"},
    };
    return map;
}

const Map& MandarinBopomofoMap::finalMap() {
    static const Map map = {
        {"a", "ㄚ"},    {"o", "ㄛ"},    {"e", "ㄜ"},     {"ie", "ㄝ"},   {"ai", "ㄞ"},  {"ei", "ㄟ"},
        {"ao", "ㄠ"},   {"ou", "ㄡ"},   {"an", "ㄢ"},    {"en", "ㄣ"},   {"ang", "ㄤ"}, {"eng", "ㄥ"},
        {"er", "ㄦ"},   {"i", "ㄧ"},    {"u", "ㄨ"},     {"v", "ㄩ"},    {"ii", "ㄭ"},  {"iii", "十"},
        {"ve", "月"},   {"ia", "压"},   {"ian", "言"},   {"iang", "阳"}, {"iao", "要"}, {"in", "阴"},
        {"ing", "应"},  {"iong", "用"}, {"iou", "又"},   {"ong", "中"},  {"ua", "穵"},  {"uai", "外"},
        {"uan", "万"},  {"uang", "王"}, {"uei", "为"},   {"uen", "文"},  {"ueng", "瓮"}, {"uo", "我"},
        {"van", "元"},  {"vn", "云"},
    };
    return map;
}

std::optional<std::string> MandarinBopomofoMap::encode(std::string_view syllable, int tone, bool erhua) {
    if (syllable.empty()) return std::nullopt;
    std::string pinyin(syllable);
    if (const auto rewrite = zeroInitialRewrites().find(pinyin); rewrite != zeroInitialRewrites().end())
        pinyin = rewrite->second;

    std::string_view initial;
    for (const std::string_view candidate : initialOrder) {
        if (pinyin.starts_with(candidate)) {
            initial = candidate;
            break;
        }
    }
    std::string final = sibilantIFix(initial, pinyin.substr(initial.size()));
    if ((initial == "j" || initial == "q" || initial == "x") && final.starts_with('u')) final[0] = 'v';
    if (!initial.empty()) {
        // Contracted spellings; without an initial the rewrites above already wrote them out.
        if (final == "ui") final = "uei";
        else if (final == "un") final = "uen";
        else if (final == "iu") final = "iou";
    }

    std::string out;
    if (!initial.empty()) out = initialMap().at(std::string(initial));
    if (!final.empty()) {
        const auto symbol = finalMap().find(final);
        if (symbol == finalMap().end()) return std::nullopt;
        out += symbol->second;
    }
    if (erhua) out += finalMap().at("er");
    if (tone >= 1 && tone <= 5) out += static_cast<char>('0' + tone);
    if (out.empty()) return std::nullopt;
    return out;
}

std::shared_ptr<const CharacterSet> MandarinBopomofoMap::allowedPunctuation() {
    PunctuationSlot& slot = punctuationSlot();
    std::lock_guard lock(slot.lock);
    return slot.characters;
}

void MandarinBopomofoMap::setAllowedPunctuation(CharacterSet characters) {
    std::shared_ptr<const CharacterSet> next = std::make_shared<const CharacterSet>(std::move(characters));
    PunctuationSlot& slot = punctuationSlot();
    std::lock_guard lock(slot.lock);
    slot.characters.swap(next);  // the old set goes once the lock is released
}

}  // namespace aurivox
