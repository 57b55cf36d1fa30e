#pragma once

#include <optional>
#include <string>
#include <string_view>

// Chinese written decimals for speech: "3.14" is "san dian yi si", the fraction read digit by
// digit; a leading "-" is "fu"; a trailing pinyin scale "yi" or "wan" is spoken last. Pure and
// thread-safe.
namespace veve::tn::zh::decimal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::zh::decimal
