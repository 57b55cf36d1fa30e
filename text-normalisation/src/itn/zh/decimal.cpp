#include "itn/zh/decimal.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"

namespace veve::itn::zh::decimal {

std::optional<DecimalMatch> parse_decimal_at(std::string_view text) {
    // The whole part is numerals only, so the point can only stand right after the run of them;
    // looking further would read the rest of the text at every numeral.
    const size_t point = numerals::leading_run_length(text);
    if (point == 0 || !(text.substr(point).starts_with("点") || text.substr(point).starts_with("點")))
        return std::nullopt;
    const std::optional<int64_t> integer = cardinal::zh_to_number(text.substr(0, point));
    if (!integer) return std::nullopt;
    constexpr size_t POINT_LENGTH = std::string_view("点").size();
    size_t end = point + POINT_LENGTH;
    std::string digits;
    while (end < text.size()) {
        size_t length = 0;
        const char32_t c = numerals::scalar_at(text, end, length);
        if (!numerals::is_digit(c)) break;
        digits += static_cast<char>('0' + *numerals::value(c));
        end += length;
    }
    if (digits.empty()) return std::nullopt;
    return DecimalMatch{cardinal::format_with_commas(*integer).append(".").append(digits), end};
}

std::string process(std::string_view text) {
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t length = 0;
        const char32_t c = numerals::scalar_at(text, at, length);
        std::optional<DecimalMatch> match;
        std::string_view sign;
        if (numerals::is_numeral(c)) {
            match = parse_decimal_at(text.substr(at));
            // Every start within a run of numerals finds the same point after the run, or none:
            // without one, the whole run is passed over at once.
            const size_t run = numerals::leading_run_length(text.substr(at));
            const std::string_view after = text.substr(at + run);
            if (!match && !after.starts_with("点") && !after.starts_with("點")) {
                at += run;
                continue;
            }
        } else if (c == U'负' || c == U'負') {
            match = parse_decimal_at(text.substr(at + length));
            sign = "-";
            if (match) match->length += length;
        }
        if (!match) {
            at += length;
            continue;
        }
        out.append(text.substr(copied, at - copied)).append(sign).append(match->written);
        at += match->length;
        copied = at;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace veve::itn::zh::decimal
