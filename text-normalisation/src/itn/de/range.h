#pragma once

#include <optional>
#include <string>
#include <string_view>

// German ranges said with "zwischen": the two ends of "zwischen A und B" are two numbers, split at
// the first spaced "und" with a number on each side ("zwischen sieben und zwanzig" is "zwischen 7
// und 20", never 27; "zwischen neunhundert und eintausendeinhundert" 900 und 1100), both written
// alike: in digits, or as words where both are single digits ("zwischen drei und fünf" declines).
// "zwischen" is no word of the closed classes, so this reader stands apart from them (the
// sentence search asks it only of spans that begin with it). Pure and thread-safe.
namespace veve::itn::de::range {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::range
