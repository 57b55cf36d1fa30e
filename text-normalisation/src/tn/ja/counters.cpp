/*
 * Finds the counter at the start of a text and reads a number together with it. counter_at gives
 * the written form that read takes as its key. Months and days of the month go to the date
 * readings, and the other counters go through one constant table of sound changes.
 */
#include "tn/ja/counters.h"

#include "text.h"
#include "tn/ja/date.h"
#include "tn/ja/mod.h"

#include <array>

namespace veve::tn::ja::counters {
namespace {

// A counter, its reading, and what a last digit of 1 to 9, or a last "juu" (10), says with it in
// place of the digit's word and the reading (empty: the two apart).
struct Counter {
    std::string_view written;
    std::string_view reading;
    // Indexed by the last digit, with 10 for a number ending in ten. Slot 0 stays empty, as read
    // never looks it up.
    std::array<std::string_view, 11> ends;
};

constexpr std::array<Counter, 14> COUNTERS{{
    {"\u6642\u9593", "jikan", {"", "", "", "", "yo jikan", "", "", "shichi jikan", "", "ku jikan", ""}},
    {"\u4EBA", "nin", {"", "", "", "", "yo nin", "", "", "shichi nin", "", "kyuu nin", ""}},
    {"\u500B", "ko", {"", "ikko", "", "", "", "", "rokko", "", "hakko", "", "jukko"}},
    {"\u672C", "hon", {"", "ippon", "", "san bon", "", "", "roppon", "", "happon", "", "juppon"}},
    {"\u56DE", "kai", {"", "ikkai", "", "", "", "", "rokkai", "", "hakkai", "", "jukkai"}},
    {"\u968E", "kai", {"", "ikkai", "", "san gai", "", "", "rokkai", "", "hakkai", "", "jukkai"}},
    {"\u6B73", "sai", {"", "issai", "", "", "", "", "", "", "hassai", "", "jussai"}},
    {"\u518A", "satsu", {"", "issatsu", "", "", "", "", "", "", "hassatsu", "", "jussatsu"}},
    {"\u5339", "hiki", {"", "ippiki", "", "san biki", "", "", "roppiki", "", "happiki", "", "juppiki"}},
    {"\u676F", "hai", {"", "ippai", "", "san bai", "", "", "roppai", "", "happai", "", "juppai"}},
    {"\u5206", "fun", {"", "ippun", "", "san pun", "yon pun", "", "roppun", "", "happun", "", "juppun"}},
    {"\u5E74", "nen", {"", "", "", "", "", "", "", "", "", "", ""}},
    {"\u679A", "mai", {"", "", "", "", "", "", "", "", "", "", ""}},
    {"\u53F0", "dai", {"", "", "", "", "", "", "", "", "", "", ""}},
}};

constexpr std::string_view MONTH = "\u6708";
constexpr std::string_view DAY = "\u65E5";

}  // namespace

// The view returned points at a constant here and not into `text`, so it stays valid after `text`
// is gone.
std::optional<std::string_view> counter_at(std::string_view text) {
    if (text.starts_with(MONTH)) return MONTH;
    if (text.starts_with(DAY)) return DAY;
    for (const Counter& counter : COUNTERS)
        if (text.starts_with(counter.written)) return counter.written;
    return std::nullopt;
}

std::optional<std::string> read(uint64_t value, std::string_view counter) {
    if (!is_spellable(value)) return std::nullopt;
    if (counter == MONTH) {
        // The range is checked on the 64-bit value before the cast, so a large number cannot be
        // cut down to a valid month.
        if (value < 1 || value > 12) return std::nullopt;
        return date::month_to_romaji(static_cast<uint32_t>(value));
    }
    if (counter == DAY) {
        if (value < 1 || value > 31) return std::nullopt;
        return date::day_to_romaji(static_cast<uint32_t>(value));
    }
    for (const Counter& c : COUNTERS) {
        if (c.written != counter) continue;
        // Only exactly one and two people have these words; 21 goes on to the table, where slot 1
        // is empty, and ends in "nin".
        if (c.written == "\u4EBA" && value == 1) return "hitori";
        if (c.written == "\u4EBA" && value == 2) return "futari";
        const std::string words = unsigned_to_words(value);
        // The last word is the last digit's ("ichi" of "juu ichi"), or "juu" when the number ends in ten.
        const size_t last = words.rfind(' ') == std::string::npos ? 0 : words.rfind(' ') + 1;
        const std::string_view head = std::string_view(words).substr(0, last);
        // For 13 with 本 the index is 3, the head is "juu " and the result "juu san bon". For 110
        // the index is 10, so "juppon" replaces the last "juu" and gives "hyaku juppon". Index 0
        // leaves number and reading apart.
        const size_t index = value % 10 != 0 ? value % 10 : value % 100 == 10 ? 10 : 0;
        if (index != 0 && !c.ends[index].empty()) return text::concat({head, c.ends[index]});
        return text::concat({words, " ", c.reading});
    }
    return std::nullopt;
}

}  // namespace veve::tn::ja::counters
