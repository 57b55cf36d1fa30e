/*
 * Turns a language value into its name, repository folder and layer count. The value's number
 * indexes one name table, and the lookup by name searches that same table through allCases(), so
 * both directions agree.
 */
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"

namespace aurivox {

namespace {

// Indexed by the enum's number, so the order must match Case: german is 2 and reads "german". A
// swapped pair would give one language the folder of another.
constexpr std::array<std::string_view, 10> pocketTtsLanguageRawValues = {
    "english",  "french_24l",  "german",     "german_24l",     "italian",
    "italian_24l", "portuguese", "portuguese_24l", "spanish", "spanish_24l",
};

}  // namespace

const std::array<PocketTtsLanguage, 10>& PocketTtsLanguage::allCases() {
    static const std::array<PocketTtsLanguage, 10> cases = {
        english, french24L, german, german24L, italian, italian24L, portuguese, portuguese24L, spanish, spanish24L,
    };
    return cases;
}

std::string_view PocketTtsLanguage::rawValue() const { return pocketTtsLanguageRawValues.at(value_); }

std::optional<PocketTtsLanguage> PocketTtsLanguage::fromRawValue(std::string_view rawValue) {
    for (const auto language : allCases()) {
        if (language.rawValue() == rawValue) return language;
    }
    return std::nullopt;
}

std::string PocketTtsLanguage::repoSubdirectory() const {
    std::string folder = "v2.1/";
    folder += rawValue();
    return folder;
}

std::int64_t PocketTtsLanguage::transformerLayers() const {
    // With each case listed and no default, a compiler's switch warning can point out a newly
    // added case.
    switch (value_) {
        case french24L:
        case german24L:
        case italian24L:
        case portuguese24L:
        case spanish24L:
            return 24;
        case english:
        case german:
        case italian:
        case portuguese:
        case spanish:
            break;
    }
    return 6;
}

}  // namespace aurivox
