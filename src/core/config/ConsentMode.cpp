/*
 * Maps ConsentMode to its JSON text and back; both functions must use the same strings, or a saved
 * mode would not read back.
 */
#include "core/config/ConsentMode.h"

namespace mirelo {

std::string_view rawValue(ConsentMode value) {
    switch (value) {
        case ConsentMode::oneParty: return "oneParty";
        case ConsentMode::twoParty: return "twoParty";
    }
    // Reached only by a value outside the enum's cases.
    return "";
}

std::optional<ConsentMode> consentMode(std::string_view raw) {
    if (raw == "oneParty") return ConsentMode::oneParty;
    if (raw == "twoParty") return ConsentMode::twoParty;
    return std::nullopt;
}

}  // namespace mirelo
