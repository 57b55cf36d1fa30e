/*
 * Rewrites each 分之 whose numerals on both sides read as numbers, working left to right on a
 * shrinking view of the text. The numerals before the marker are the denominator and those after
 * it the numerator, both read by cardinal::zh_to_number; decimal::parse_decimal_at is asked only
 * for percentages. Each round cuts at least the marker from the rest, so the loop ends.
 */
#include "itn/zh/fraction.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/decimal.h"
#include "itn/zh/numerals.h"

#include <optional>

namespace veve::itn::zh::fraction {

std::string process(std::string_view text) {
    constexpr std::string_view HUNDRED = "百";
    constexpr std::string_view MARKER = "分之";
    constexpr std::string_view AND = "又";
    std::string out;
    std::string_view rest = text;
    for (size_t at = rest.find(MARKER); at != std::string_view::npos; at = rest.find(MARKER)) {
        const std::string_view prefix = rest.substr(0, at);
        const std::string_view after = rest.substr(at + MARKER.size());
        const size_t denominator_start = numerals::trailing_run_start(prefix);
        // An empty run reads as nothing, so a marker without numerals on one side is copied below.
        const std::optional<int64_t> denominator = cardinal::zh_to_number(prefix.substr(denominator_start));
        const size_t numerator_length = numerals::leading_run_length(after);
        const std::optional<int64_t> numerator = cardinal::zh_to_number(after.substr(0, numerator_length));
        if (!denominator || !numerator) {
            // The numerals after the marker stay in the rest and are looked at again.
            out.append(prefix).append(MARKER);
            rest = after;
            continue;
        }
        std::string_view lead = prefix.substr(0, denominator_start);
        if (prefix.substr(denominator_start) == HUNDRED) {
            // 百分之N is N percent, its decimal places included (百分之三点五 is 3.5%).
            const std::optional<decimal::DecimalMatch> places = decimal::parse_decimal_at(after);
            const std::string written = places ? places->written : std::to_string(*numerator);
            out.append(lead).append(written).append("%");
            // For 三点五 the match is 9 bytes long but the numerator run only 3, so the cut must
            // follow whichever was written.
            rest = after.substr(places ? places->length : numerator_length);
            continue;
        }
        const std::string written = std::to_string(*numerator).append("/").append(std::to_string(*denominator));
        std::optional<int64_t> whole;
        size_t whole_start = 0;
        if (lead.ends_with(AND)) {
            const std::string_view before_and = lead.substr(0, lead.size() - AND.size());
            whole_start = numerals::trailing_run_start(before_and);
            // In 二又五分之三 the lead is 二又, so whole is 2 and the result 2又3/5. With no number before
            // 又, the lead is copied as it stands.
            whole = cardinal::zh_to_number(before_and.substr(whole_start));
        }
        if (whole) {
            out.append(lead.substr(0, whole_start)).append(std::to_string(*whole)).append(AND).append(written);
        } else {
            out.append(lead).append(written);
        }
        rest = after.substr(numerator_length);
    }
    out.append(rest);
    return out;
}

}  // namespace veve::itn::zh::fraction
