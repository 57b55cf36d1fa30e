#pragma once

#include <string>
#include <string_view>

// Spoken Hindi house and plot numbers: runs of Devanagari digit tokens joined into one, with "-",
// "हाइफ़न" or "हाइफन" written "-" and "/" or "बटा" written "/" between them ("१२ बटा ३" becomes
// "१२/३"); a token ending in a comma ends the run and keeps its comma. Words are joined by single
// spaces. Pure and thread-safe.
namespace veve::itn::hi::address {

std::string process(std::string_view text);

}  // namespace veve::itn::hi::address
