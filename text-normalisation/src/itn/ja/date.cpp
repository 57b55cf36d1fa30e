/*
 * Rewrites the kanji numbers of dates as plain digits in a chain of passes over the whole text,
 * each reading the output of the one before. Ranges joined by から go first, as they need the
 * numerals on both sides still in kanji. Each later pass then looks for one unit and has the
 * cardinal helpers convert the run that ends right before it, leaving the unit itself in place.
 */
#include "itn/ja/date.h"

#include "itn/ja/cardinal.h"

#include <cstdint>
#include <optional>

namespace veve::itn::ja::date {
namespace {

constexpr std::string_view KARA = "\u304B\u3089";     // から
constexpr std::string_view WAVE_DASH = "\u301C";      // 〜
constexpr std::string_view SEIKI = "\u4E16\u7D00";    // 世紀
constexpr std::string_view NENDAI = "\u5E74\u4EE3";   // 年代
constexpr std::string_view NEN = "\u5E74";            // 年
constexpr std::string_view DAI = "\u4EE3";            // 代
constexpr std::string_view GATSU = "\u6708";          // 月
constexpr std::string_view NICHI = "\u65E5";          // 日

// A から becomes 〜 only when a run on each side converts and 日, 月 or 年代 follows the right one. In
// 三から五日 the runs are 三 and 五 and the tail is 日, so 3〜5 is written and 日 is copied later. Otherwise
// the text is copied as it stands, から included.
std::string ranges(std::string_view text) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(KARA); at != std::string_view::npos; at = text.find(KARA, from)) {
        const std::string_view left_text = text.substr(from, at - from);
        const std::string_view after = text.substr(at + KARA.size());
        const std::string_view left = cardinal::trailing_run(left_text);
        const std::string_view right = cardinal::leading_run(after);
        const std::string_view tail = after.substr(right.size());
        const bool unit_follows = tail.starts_with(NICHI) || tail.starts_with(GATSU) || tail.starts_with(NENDAI);
        const std::optional<int64_t> left_value = unit_follows ? cardinal::kanji_to_number(left) : std::nullopt;
        const std::optional<int64_t> right_value = unit_follows ? cardinal::kanji_to_number(right) : std::nullopt;
        if (left_value && right_value) {
            out += left_text.substr(0, left_text.size() - left.size());
            out += std::to_string(*left_value);
            out += WAVE_DASH;
            out += std::to_string(*right_value);
            // Resumes before the unit, so that it is copied with the text that follows.
            from = at + KARA.size() + right.size();
        } else {
            out += left_text;
            out += KARA;
            // The right run is not consumed here, so it can still open the next range: 一から三から五日
            // gives 一から3〜5日.
            from = at + KARA.size();
        }
    }
    out += text.substr(from);
    return out;
}

std::string years(std::string_view text) {
    // The 年 of 年代 (a decade) is no year.
    return cardinal::convert_runs_before(text, NEN, [](std::string_view all, size_t at) {
        return all.substr(at + NEN.size()).starts_with(DAI);
    });
}

std::string days(std::string_view text) {
    // An abbreviated Sunday, (日) or （日）, keeps its day.
    return cardinal::convert_runs_before(text, NICHI, [](std::string_view all, size_t at) {
        const std::string_view all_before = all.substr(0, at);
        return all_before.ends_with("(") || all_before.ends_with("\uFF08");
    });
}

}  // namespace

std::string process_suffix(std::string_view text, std::string_view suffix) {
    return cardinal::convert_runs_before(text, suffix);
}

std::string process(std::string_view text) {
    // Must come before the 日, 月 and 年代 passes: they would turn 三から五日 into 三から5日, whose right side
    // is no longer a numeral run.
    std::string out = ranges(text);
    out = process_suffix(out, SEIKI);
    out = process_suffix(out, NENDAI);
    out = years(out);
    out = process_suffix(out, GATSU);
    return days(out);
}

}  // namespace veve::itn::ja::date
