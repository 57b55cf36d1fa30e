#include "itn/ja/decimal.h"

#include "itn/ja/cardinal.h"
#include "platform/foundation/Text.h"

#include <cstdint>

namespace veve::itn::ja::decimal {
namespace {

using platform::foundation::Text;

constexpr std::string_view POINT = "\u70B9";  // 点
constexpr std::string_view MINUS = "\u30DE\u30A4\u30CA\u30B9";  // マイナス

// The byte length of the UTF-8 character that starts with this byte (1 for a stray byte).
size_t character_bytes(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    return 1;
}

bool starts_with_numeral(std::string_view text) { return !cardinal::leading_run(text).empty(); }

}  // namespace

std::optional<Decimal> parse_decimal_at(std::string_view text) {
    // The whole part is numerals only, so the point can only stand right after the run of them;
    // looking further would read the rest of the text at every numeral.
    const size_t point = cardinal::leading_run(text).size();
    if (point == 0 || !text.substr(point).starts_with(POINT)) return std::nullopt;
    const std::optional<int64_t> value = cardinal::kanji_to_number(text.substr(0, point));
    if (!value) return std::nullopt;
    const std::string_view digits = cardinal::leading_digit_characters(text.substr(point + POINT.size()));
    if (digits.empty()) return std::nullopt;
    std::string written = std::to_string(*value);
    written += '.';
    for (const char32_t digit : Text::scalars(digits)) written += static_cast<char>('0' + *cardinal::numeral_value(digit));
    return Decimal{std::move(written), point + POINT.size() + digits.size()};
}

std::string process(std::string_view text) {
    std::string out;
    std::string_view rest = text;
    size_t k = 0;
    while (k < rest.size()) {
        std::optional<Decimal> found;
        size_t start = k;
        if (starts_with_numeral(rest.substr(k))) {
            found = parse_decimal_at(rest.substr(k));
            // Every start within a run of numerals finds the same point after the run, or none:
            // without one, the whole run is passed over at once.
            const size_t run = cardinal::leading_run(rest.substr(k)).size();
            if (!found && !rest.substr(k + run).starts_with(POINT)) {
                k += run;
                continue;
            }
        } else if (rest.substr(k).starts_with(MINUS)) {
            found = parse_decimal_at(rest.substr(k + MINUS.size()));
            if (found) {
                found->written.insert(0, 1, '-');
                start = k + MINUS.size();
            }
        }
        if (!found) {
            k += character_bytes(static_cast<unsigned char>(rest[k]));
            continue;
        }
        out += rest.substr(0, k);
        out += found->written;
        rest = rest.substr(start + found->replaced_bytes);
        k = 0;
    }
    out += rest;
    return out;
}

}  // namespace veve::itn::ja::decimal
