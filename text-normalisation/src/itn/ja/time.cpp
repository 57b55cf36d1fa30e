/*
 * Converts the hours first, through the suffix step shared with dates, then the minutes in that
 * result, so 三時十五分 passes through 3時十五分.
 */
#include "itn/ja/time.h"

#include "itn/ja/cardinal.h"
#include "itn/ja/date.h"

namespace veve::itn::ja::time {
namespace {

constexpr std::string_view JI = "\u6642";   // 時
constexpr std::string_view FUN = "\u5206";  // 分
constexpr std::string_view NO = "\u306E";   // の

std::string minutes(std::string_view text) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(FUN); at != std::string_view::npos; at = text.find(FUN, from)) {
        const std::string_view before = text.substr(from, at - from);
        // In 三分の一 the 三 must stay in kanji, because the fraction pass recognises only numeral
        // characters as a denominator.
        if (text.substr(at + FUN.size()).starts_with(NO)) out += before;
        else cardinal::append_converting_trailing_run(out, before);
        out += FUN;
        from = at + FUN.size();
    }
    out += text.substr(from);
    return out;
}

}  // namespace

std::string process(std::string_view text) { return minutes(date::process_suffix(text, JI)); }

}  // namespace veve::itn::ja::time
