#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

// The languages of the multilingual grapheme-to-phoneme model; the raw value is the language
// code the model reads. Compared by that code.
class MultilingualG2PLanguage {
public:
    enum Case {
        americanEnglish,
        britishEnglish,
        spanish,
        french,
        hindi,
        italian,
        japanese,
        brazilianPortuguese,
        mandarinChinese,
    };

    constexpr MultilingualG2PLanguage(Case value) : value_(value) {}  // NOLINT: an enum's case

    static const std::array<MultilingualG2PLanguage, 9>& allCases();
    // Exact match of a code; none otherwise.
    static std::optional<MultilingualG2PLanguage> fromRawValue(std::string_view code);
    // By the first two characters of a Kokoro voice name ("ff_siwis" is french); none for a
    // shorter name or an unknown prefix.
    static std::optional<MultilingualG2PLanguage> fromKokoroVoice(std::string_view voice);

    std::string_view rawValue() const;
    std::string_view charsiuCode() const { return rawValue(); }
    // "<code>: ", the text that goes before the word.
    std::string prefix() const;

    constexpr operator Case() const { return value_; }  // NOLINT: switch over the cases

private:
    Case value_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::MultilingualG2PLanguage> {
    std::size_t operator()(aurivox::MultilingualG2PLanguage language) const noexcept {
        return std::hash<std::string_view>{}(language.rawValue());
    }
};
