#pragma once

#include <string>
#include <string_view>

// Spoken Hindi titles written as their abbreviations ("डॉक्टर शर्मा" becomes "डॉ. शर्मा"), and
// "पाव" and "आधा" as "१/४" and "१/२". Words are joined by single spaces. Pure and thread-safe.
namespace veve::itn::hi::whitelist {

std::string process(std::string_view text);

}  // namespace veve::itn::hi::whitelist
