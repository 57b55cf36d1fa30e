#include "itn/ja/date.h"

#include "itn/ja/cardinal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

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

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> WEEKDAYS = {{
    {"\u6708\u66DC\u65E5", "(\u6708)"}, {"\u706B\u66DC\u65E5", "(\u706B)"}, {"\u6C34\u66DC\u65E5", "(\u6C34)"},
    {"\u6728\u66DC\u65E5", "(\u6728)"}, {"\u91D1\u66DC\u65E5", "(\u91D1)"}, {"\u571F\u66DC\u65E5", "(\u571F)"},
    {"\u65E5\u66DC\u65E5", "(\u65E5)"},
}};

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out += text.substr(start, at - start);
        out += to;
        start = at + from.size();
    }
    out += text.substr(start);
    return out;
}

std::string abbreviate_weekdays(std::string_view text) {
    std::string out(text);
    for (const auto& [name, abbreviation] : WEEKDAYS) out = replace_all(out, name, abbreviation);
    return out;
}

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
            from = at + KARA.size() + right.size();
        } else {
            out += left_text;
            out += KARA;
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
    std::string out = abbreviate_weekdays(text);
    out = ranges(out);
    out = process_suffix(out, SEIKI);
    out = process_suffix(out, NENDAI);
    out = years(out);
    out = process_suffix(out, GATSU);
    return days(out);
}

}  // namespace veve::itn::ja::date
