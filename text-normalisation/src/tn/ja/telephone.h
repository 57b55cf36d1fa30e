#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Japanese written telephone numbers for speech, digit by digit in their written groups joined
// with ", " ("01-2345-6789" is "zero ichi, ni san yon go, roku nana hachi kyuu"), a leading "+"
// spoken "purasu". A decimal (digits, one full stop, digits) is no telephone number. Pure and
// thread-safe.
namespace veve::tn::ja::telephone {

std::vector<std::string> split_phone_groups(std::string_view text);
std::string spell_digit_group(std::string_view group);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::ja::telephone
