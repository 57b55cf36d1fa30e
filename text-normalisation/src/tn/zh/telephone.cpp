/*
 * Decides whether a span is a telephone number and speaks it digit by digit. parse runs a chain of
 * checks that leave grouped numbers and decimals to other readers, then splits the text into
 * groups and passes them to phone_groups::speak with the Chinese word for the plus.
 */
#include "tn/zh/telephone.h"

#include "ascii.h"
#include "text.h"
#include "tn/zh/mod.h"
#include "tn/phone_groups.h"

#include <algorithm>

namespace veve::tn::zh::telephone {
namespace {

constexpr std::string_view SEPARATORS = " ()-.";

bool is_separator(char c) { return SEPARATORS.find(c) != std::string_view::npos; }

}  // namespace

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::string spell_digit_group(std::string_view digits) { return spell_digits(digits); }

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    const auto allowed = [](char c) { return ascii::is_digit(c) || is_separator(c) || c == '+'; };
    if (!std::all_of(text.begin(), text.end(), allowed)) return std::nullopt;
    if (std::count_if(text.begin(), text.end(), ascii::is_digit) < 7) return std::nullopt;
    // A plus is no separator, so "+1234567" declines just as "1234567" does.
    if (std::none_of(text.begin(), text.end(), is_separator)) return std::nullopt;
    // Digits grouped in thousands are a number, which the cardinal reads.
    if (phone_groups::spaces_group_number(text, false)) return std::nullopt;
    // One digit run, a full stop and one digit run is a decimal (3.141592), left to that class.
    const size_t stop = text.find('.');
    // Only a single stop can match: in "555.123.4567" the text after the first stop holds another,
    // so it stays a telephone number.
    if (stop != std::string_view::npos && stop > 0 && ascii::is_digits(text.substr(0, stop)) &&
        ascii::is_digits(text.substr(stop + 1)))
        return std::nullopt;
    const bool country_code = text.starts_with('+');
    std::string_view numbers = text;
    // The plus is cut off here and lives on in country_code, which has speak say it.
    if (country_code) {
        numbers.remove_prefix(1);
        while (!numbers.empty() && text::is_white_space(static_cast<unsigned char>(numbers.front()))) numbers.remove_prefix(1);
    }
    const std::vector<std::string> groups = split_phone_groups(numbers);
    if (groups.empty()) return std::nullopt;
    return phone_groups::speak(groups, country_code, {.plus = "jia", .spell_digits = spell_digits});
}

}  // namespace veve::tn::zh::telephone
