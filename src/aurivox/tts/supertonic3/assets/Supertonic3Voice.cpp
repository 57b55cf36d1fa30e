/*
 * Maps voices to their texts and back; named() goes through fromRawValue(), which compares with
 * each case's rawValue().
 */
#include "aurivox/tts/supertonic3/assets/Supertonic3Voice.h"

#include "platform/foundation/Text.h"

namespace aurivox {

const std::array<Supertonic3Voice, 10>& Supertonic3Voice::allCases() {
    static constexpr std::array<Supertonic3Voice, 10> cases{f1, f2, f3, f4, f5, m1, m2, m3, m4, m5};
    return cases;
}

std::string_view Supertonic3Voice::rawValue() const {
    // Indexed by the enum's number, so the order must follow the declaration: m1 is 5 and gives
    // "M1".
    static constexpr std::array<std::string_view, 10> raw{"F1", "F2", "F3", "F4", "F5",
                                                          "M1", "M2", "M3", "M4", "M5"};
    return raw[static_cast<std::size_t>(value_)];
}

std::optional<Supertonic3Voice> Supertonic3Voice::fromRawValue(std::string_view rawValue) {
    for (const Supertonic3Voice voice : allCases()) {
        if (voice.rawValue() == rawValue) return voice;
    }
    return std::nullopt;
}

std::optional<Supertonic3Voice> Supertonic3Voice::named(std::string_view name) {
    return fromRawValue(platform::foundation::Text::uppercased(name));
}

// The folder belongs to the name because the downloader compares this string with whole repository
// paths.
std::string Supertonic3Voice::fileName() const { return "voice_styles/" + std::string(rawValue()) + ".json"; }

}  // namespace aurivox
