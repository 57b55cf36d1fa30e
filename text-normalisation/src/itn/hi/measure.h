#pragma once

#include <string>
#include <string_view>

// Spoken Hindi measures written as Devanagari digits and a unit symbol: "पाँच किलोमीटर" becomes
// "५ km", "साढ़े तीन किलोमीटर" "३.५ km" (a leading modifier is worked out as a fraction), and
// dimensions "दस बाई बीस मीटर" "१०x२० m". The unit name follows an amount of at most fourteen
// words. Words are joined by single spaces. Pure and thread-safe.
namespace veve::itn::hi::measure {

std::string process(std::string_view text);

}  // namespace veve::itn::hi::measure
