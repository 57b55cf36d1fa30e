/*
 * Passes text and a language code to the veve C library and brings its answer back as an owned C++
 * string. The Language overload looks up the code and forwards to the string overload, and
 * normalize() adds the fallback to the input text.
 */
#include "aurivox/tts/shared/VeveTextNormalizer.h"

#include <array>
#include <memory>

#include "veve.h"

namespace aurivox::VeveTextNormalizer {

namespace {

struct Code {
    Language language;
    std::string_view code;
};

constexpr std::array<Code, 7> codes{{
    {Language::english, "en"},
    {Language::mandarin, "zh"},
    {Language::japanese, "ja"},
    {Language::french, "fr"},
    {Language::spanish, "es"},
    {Language::german, "de"},
    {Language::hindi, "hi"},
}};

// Lets unique_ptr hand the string back to the library that allocated it, on each way out of the
// function. unique_ptr does not call it for null.
struct VeveStringRelease {
    void operator()(char* string) const { veve_free_string(string); }
};

}  // namespace

std::string_view rawValue(Language language) {
    for (const auto& entry : codes) {
        if (entry.language == language) return entry.code;
    }
    return "en";
}

std::optional<Language> languageFromRawValue(std::string_view code) {
    for (const auto& entry : codes) {
        if (entry.code == code) return entry.language;
    }
    return std::nullopt;
}

std::optional<std::string> grammarNormalized(std::string_view text, std::string_view code) {
    // The library reads NUL-terminated strings; a NUL inside the text would cut it short, so
    // such a text is passed whole or not at all.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // A string_view need not end in NUL, so both arguments are copied to get terminated strings
    // for the C call.
    const std::string textCopy(text);
    const std::string codeCopy(code);
    const std::unique_ptr<char, VeveStringRelease> answer(veve_tn_fst(textCopy.c_str(), codeCopy.c_str()));
    if (!answer) return std::nullopt;
    return std::string(answer.get());
}

std::optional<std::string> grammarNormalized(std::string_view text, Language language) {
    return grammarNormalized(text, rawValue(language));
}

std::string normalize(std::string_view text, Language language) {
    return grammarNormalized(text, language).value_or(std::string(text));
}

}  // namespace aurivox::VeveTextNormalizer
