/*
 * Converts the numerals before 番目 first, then those right after 第 in that result. With 第三番目 the
 * first step already gives 第3番目, and the second finds no kanji run left to change.
 */
#include "itn/ja/ordinal.h"

#include "itn/ja/cardinal.h"

namespace veve::itn::ja::ordinal {
namespace {

constexpr std::string_view BANME = "\u756A\u76EE";  // 番目
constexpr std::string_view DAI = "\u7B2C";  // 第

std::string convert_after_prefix(std::string_view text) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(DAI); at != std::string_view::npos; at = text.find(DAI, from)) {
        out += text.substr(from, at + DAI.size() - from);
        from = at + DAI.size();
        const std::string_view run = cardinal::leading_run(text.substr(from));
        if (!run.empty()) cardinal::append_run(out, run);
        // Skips the run whether or not it converted, because append_run has written it either way.
        from += run.size();
    }
    out += text.substr(from);
    return out;
}

}  // namespace

std::string process(std::string_view text) { return convert_after_prefix(cardinal::convert_runs_before(text, BANME)); }

}  // namespace veve::itn::ja::ordinal
