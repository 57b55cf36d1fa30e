/*
 * Takes every file name from Variant::fileName, so the default bundle, a single bundle and the
 * full set cannot drift apart.
 */
#include "aurivox/modelnames/LSEEND.h"

namespace aurivox::ModelNames::LSEEND {

std::vector<std::string> defaultBundle() { return bundle(defaultVariant, defaultStep); }

std::vector<std::string> bundle(Variant variant, StepSize step) { return {variant.fileName(step)}; }

std::set<std::string> requiredModels() {
    static const auto names = [] {
        std::set<std::string> out;
        for (const auto variant : Variant::allCases) {
            // allCases holds plain enumerators, which have no members, hence the wrapping in
            // Variant; step converts implicitly.
            for (const auto step : StepSize::allCases) out.insert(Variant(variant).fileName(step));
        }
        return out;
    }();
    return names;
}

}  // namespace aurivox::ModelNames::LSEEND
