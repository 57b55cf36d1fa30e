#include "itn/zh/date.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"

#include <optional>

namespace veve::itn::zh::date {
namespace {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t copied = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, copied)) {
        out.append(text.substr(copied, at - copied)).append(to);
        copied = at + from.size();
    }
    out.append(text.substr(copied));
    return out;
}

// The text before 年 with its year written. Digit characters directly before 年 are read one by
// one. When they follow a unit (两千零二十四年) they are the end of one number written with units,
// and the whole run is read as that number, as months and days are: split, it would make two.
std::string with_year(std::string_view before) {
    const size_t digits_start = numerals::trailing_run_start(before, true);
    if (digits_start == before.size()) return std::string(before);
    const size_t run_start = numerals::trailing_run_start(before);
    if (run_start < digits_start) {
        const std::optional<int64_t> whole = cardinal::zh_to_number(before.substr(run_start));
        if (!whole) return std::string(before);
        return std::string(before.substr(0, run_start)).append(std::to_string(*whole));
    }
    std::string out(before.substr(0, digits_start));
    const std::string_view digits = before.substr(digits_start);
    for (size_t at = 0, length = 0; at < digits.size(); at += length) {
        out += static_cast<char>('0' + *numerals::value(numerals::scalar_at(digits, at, length)));
    }
    return out;
}

}  // namespace

std::string process_suffix(std::string_view text, std::string_view suffix) {
    std::string out;
    std::string_view rest = text;
    for (size_t at = rest.find(suffix); at != std::string_view::npos; at = rest.find(suffix)) {
        const std::string_view before = rest.substr(0, at);
        const size_t run_start = numerals::trailing_run_start(before);
        if (run_start == before.size()) {
            out.append(before);
        } else {
            const std::optional<std::string> digits = cardinal::format_zh_money(before.substr(run_start));
            out.append(before.substr(0, run_start)).append(digits ? std::string_view(*digits) : before.substr(run_start));
        }
        out.append(suffix);
        rest.remove_prefix(at + suffix.size());
    }
    out.append(rest);
    return out;
}

std::string process(std::string_view text) {
    std::string eras = replace_all(replace_all(text, "纪元前", "公元前"), "纪元", "公元");
    constexpr std::string_view YEAR = "年";
    std::string years;
    std::string_view rest = eras;
    for (size_t at = rest.find(YEAR); at != std::string_view::npos; at = rest.find(YEAR)) {
        years.append(with_year(rest.substr(0, at))).append(YEAR);
        rest.remove_prefix(at + YEAR.size());
    }
    years.append(rest);
    return process_suffix(process_suffix(years, "月"), "日");
}

}  // namespace veve::itn::zh::date
