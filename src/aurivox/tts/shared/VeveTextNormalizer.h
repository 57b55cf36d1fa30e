#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aurivox::VeveTextNormalizer {

// The text-normalisation library's languages; the raw values are its language codes.
enum class Language {
    english,   // "en"
    mandarin,  // "zh"
    japanese,  // "ja"
    french,    // "fr"
    spanish,   // "es"
    german,    // "de"
    hindi,     // "hi"
};

std::string_view rawValue(Language language);
// Exactly one of the seven codes ("EN" is none).
std::optional<Language> languageFromRawValue(std::string_view code);

// Written to spoken by the language's grammars; the input unchanged when the library gives no
// result. Never fails; any thread.
std::string normalize(std::string_view text, Language language);

// The library's answer itself, or no value when it gives none (unsupported code, invalid
// UTF-8, no result). Its string is copied and released at once.
std::optional<std::string> grammarNormalized(std::string_view text, std::string_view code);
std::optional<std::string> grammarNormalized(std::string_view text, Language language);

}  // namespace aurivox::VeveTextNormalizer
