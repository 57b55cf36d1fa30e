/*
 * Lists the stages in running order and maps each one to its report name and its bundle name. The
 * two name switches cover the same seven cases, and the reverse lookup goes through the first of
 * them, so each report name is spelled in one place.
 */
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodStage.h"

#include "aurivox/modelnames/ZeziduDod.h"

namespace aurivox {

const std::array<ZeziduDodStage, 7>& ZeziduDodStage::allCases() {
    static const std::array<ZeziduDodStage, 7> cases{albert, postAlbert, alignment, prosody, noise, vocoder, tail};
    return cases;
}

std::string_view ZeziduDodStage::rawValue() const {
    switch (value_) {
        case albert: return "albert";
        case postAlbert: return "postAlbert";
        case alignment: return "alignment";
        case prosody: return "prosody";
        case noise: return "noise";
        case vocoder: return "vocoder";
        case tail: return "tail";
    }
    return "";
}

std::string_view ZeziduDodStage::bundleName() const {
    namespace names = ModelNames::ZeziduDod;
    switch (value_) {
        case albert: return names::albert;
        case postAlbert: return names::postAlbert;
        case alignment: return names::alignment;
        case prosody: return names::prosody;
        case noise: return names::noise;
        case vocoder: return names::vocoder;
        case tail: return names::tail;
    }
    return "";
}

// An exact, case-sensitive match against rawValue(): "postAlbert" gives the stage, while
// "postalbert" and an empty string give nullopt.
std::optional<ZeziduDodStage> ZeziduDodStage::fromRawValue(std::string_view rawValue) {
    for (ZeziduDodStage stage : allCases()) {
        if (stage.rawValue() == rawValue) return stage;
    }
    return std::nullopt;
}

}  // namespace aurivox
