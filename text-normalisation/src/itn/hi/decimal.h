#pragma once

#include <string>
#include <string_view>

// Spoken Hindi decimals written with Devanagari digits: the number words before "दशमलव" and the
// digit words after it ("तीन दशमलव एक चार" becomes "३.१४"). A second decimal word finds no number
// before it that this pass has not already written. Words are joined by single spaces. Pure and
// thread-safe.
namespace veve::itn::hi::decimal {

std::string process(std::string_view text);

}  // namespace veve::itn::hi::decimal
