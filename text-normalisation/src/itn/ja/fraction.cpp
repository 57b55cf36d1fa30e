/*
 * Turns each 分の with a convertible numeral run on both sides into a fraction, swapping the two
 * numbers because the denominator is said first. From the denominator it works backwards through
 * the text, first for a joined whole number, then for a minus word. What is finished goes to the
 * output, and the search goes on in the shrinking rest.
 */
#include "itn/ja/fraction.h"

#include "itn/ja/cardinal.h"

#include <array>
#include <cstdint>
#include <optional>

namespace veve::itn::ja::fraction {
namespace {

constexpr std::string_view MARKER = "\u5206\u306E";  // 分の
constexpr std::string_view MINUS = "\u30DE\u30A4\u30CA\u30B9";  // マイナス
constexpr std::array<std::string_view, 2> JOINERS = {"\u3068", "\u8377"};  // と 荷

}  // namespace

std::string process(std::string_view text) {
    std::string out;
    std::string_view rest = text;
    while (true) {
        const size_t at = rest.find(MARKER);
        if (at == std::string_view::npos) break;
        const std::string_view before = rest.substr(0, at);
        const std::string_view after = rest.substr(at + MARKER.size());
        const std::string_view denominator_run = cardinal::trailing_run(before);
        const std::string_view numerator_run = cardinal::leading_run(after);
        const std::optional<int64_t> denominator = cardinal::kanji_to_number(denominator_run);
        const std::optional<int64_t> numerator = cardinal::kanji_to_number(numerator_run);
        // Only the text through the marker is given up, so the numerals after it can still be the
        // denominator of a following 分の.
        if (!denominator || !numerator) {
            out += before;
            out += MARKER;
            rest = after;
            continue;
        }
        std::string_view prefix = before.substr(0, before.size() - denominator_run.size());
        std::optional<int64_t> whole;
        for (const std::string_view joiner : JOINERS) {
            // The joiner is dropped only when the numerals before it convert; otherwise it stays
            // in the prefix and is written out as ordinary text.
            if (!prefix.ends_with(joiner)) continue;
            const std::string_view ahead = prefix.substr(0, prefix.size() - joiner.size());
            const std::string_view whole_run = cardinal::trailing_run(ahead);
            whole = cardinal::kanji_to_number(whole_run);
            if (whole) {
                prefix = ahead.substr(0, ahead.size() - whole_run.size());
                break;
            }
        }
        // Looked for after the whole number is cut off, since the sign stands before it:
        // マイナス一と二分の一 leaves マイナス as the prefix and gives -1 1/2.
        const bool negative = prefix.ends_with(MINUS);
        if (negative) prefix.remove_suffix(MINUS.size());
        out += prefix;
        if (negative) out += '-';
        if (whole) {
            out += std::to_string(*whole);
            out += ' ';
        }
        out += std::to_string(*numerator);
        out += '/';
        out += std::to_string(*denominator);
        rest = after.substr(numerator_run.size());
    }
    out += rest;
    return out;
}

}  // namespace veve::itn::ja::fraction
