/*
 * Turns a variant into the fixed data tied to it: its name, repository, default voice, voice list
 * and folder layout. The answers come from the wrapped enum value alone, and parsing a name
 * compares it with what rawValue() yields, so the two directions share one table.
 */
#include "aurivox/tts/zezidudod/ZeziduDodVariant.h"

#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"

namespace aurivox {

namespace Constants = ZeziduDodConstants;

const std::array<ZeziduDodVariant, 5>& ZeziduDodVariant::allCases() {
    static const std::array<ZeziduDodVariant, 5> cases{english, mandarin, japanese, spanish, french};
    return cases;
}

std::string_view ZeziduDodVariant::rawValue() const {
    // No default label, so a compiler can warn when a new case is left out; the return below
    // serves a value outside the enumerators.
    switch (value_) {
        case english: return "english";
        case mandarin: return "mandarin";
        case japanese: return "japanese";
        case spanish: return "spanish";
        case french: return "french";
    }
    return "english";
}

std::optional<ZeziduDodVariant> ZeziduDodVariant::fromRawValue(std::string_view rawValue) {
    // The match is exact: "french" is found at the fifth step, while "French" or an empty text
    // gives nullopt.
    for (const auto variant : allCases()) {
        if (variant.rawValue() == rawValue) return variant;
    }
    return std::nullopt;
}

Repo ZeziduDodVariant::repo() const {
    switch (value_) {
        case mandarin: return Repo::zeziduDodZh;
        case japanese: return Repo::zeziduDodJa;
        case english:
        case spanish:
        case french: break;
    }
    return Repo::zeziduDod;
}

std::string_view ZeziduDodVariant::defaultVoice() const {
    switch (value_) {
        case english: return Constants::defaultVoice;
        case mandarin: return Constants::defaultVoiceMandarin;
        case japanese: return Constants::defaultVoiceJapanese;
        case spanish: return Constants::defaultVoiceSpanish;
        case french: return Constants::defaultVoiceFrench;
    }
    return Constants::defaultVoice;
}

// Besides the path, this decides in ensureVoicePack whether the JSON fallback is tried: only
// variants that answer false have one.
bool ZeziduDodVariant::useVoicesSubdir() const { return value_ == mandarin || value_ == japanese; }

std::span<const std::string_view> ZeziduDodVariant::knownVoices() const {
    switch (value_) {
        case english: return Constants::englishVoices;
        case mandarin: return Constants::mandarinVoices;
        case japanese: return Constants::japaneseVoices;
        case spanish: return Constants::spanishVoices;
        case french: return Constants::frenchVoices;
    }
    return Constants::englishVoices;
}

}  // namespace aurivox
