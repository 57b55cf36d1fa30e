#pragma once

#include <optional>
#include <string_view>

namespace mirelo {

// How a detected call starts recording: oneParty records it at once; twoParty asks the user
// to announce the recording and starts only when they confirm.
enum class ConsentMode { oneParty, twoParty };

// The case name, which is also the JSON form.
std::string_view rawValue(ConsentMode value);
// Exact and case-sensitive; no value for any other text.
std::optional<ConsentMode> consentMode(std::string_view raw);

}  // namespace mirelo
