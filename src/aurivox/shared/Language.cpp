/*
 * Answers language queries from one constant table whose rows stand in enumeration order. Going
 * from a language to its code or script is a direct index; going from a code to a language is a
 * linear search. The list of languages is built from the same rows.
 */
#include "aurivox/shared/Language.h"

namespace aurivox {
namespace {

struct Entry {
    Language language;
    std::string_view code;
    Script script;
};

// A new language needs its enumerator, a row at the same position and a larger array size here and
// in allLanguages().
constexpr std::array<Entry, 28> entries{{
    {Language::english, "en", Script::latin},       {Language::spanish, "es", Script::latin},
    {Language::french, "fr", Script::latin},        {Language::german, "de", Script::latin},
    {Language::italian, "it", Script::latin},       {Language::portuguese, "pt", Script::latin},
    {Language::romanian, "ro", Script::latin},      {Language::dutch, "nl", Script::latin},
    {Language::danish, "da", Script::latin},        {Language::swedish, "sv", Script::latin},
    {Language::finnish, "fi", Script::latin},       {Language::hungarian, "hu", Script::latin},
    {Language::estonian, "et", Script::latin},      {Language::latvian, "lv", Script::latin},
    {Language::lithuanian, "lt", Script::latin},    {Language::maltese, "mt", Script::latin},
    {Language::polish, "pl", Script::latin},        {Language::czech, "cs", Script::latin},
    {Language::slovak, "sk", Script::latin},        {Language::slovenian, "sl", Script::latin},
    {Language::croatian, "hr", Script::latin},      {Language::bosnian, "bs", Script::latin},
    {Language::russian, "ru", Script::cyrillic},    {Language::ukrainian, "uk", Script::cyrillic},
    {Language::belarusian, "be", Script::cyrillic}, {Language::bulgarian, "bg", Script::cyrillic},
    {Language::serbian, "sr", Script::cyrillic},    {Language::greek, "el", Script::greek},
}};

// Compares each row's enumerator with its index. A row left out of the initializer is zero-filled
// and reads as english, so it fails too unless it is row 0.
constexpr bool entriesFollowTheEnumeration() {
    for (size_t i = 0; i < entries.size(); ++i)
        if (static_cast<size_t>(entries[i].language) != i) return false;
    return true;
}
static_assert(entriesFollowTheEnumeration());

// Indexes without a bounds check, so the argument must be a declared enumerator that has a row:
// spanish is 1 and finds "es".
const Entry& entry(Language language) { return entries[static_cast<size_t>(language)]; }

}  // namespace

std::string_view rawValue(Language language) { return entry(language).code; }

Script script(Language language) { return entry(language).script; }

// Compares whole strings, case included: "el" gives greek, while "EL", "el-GR" and empty text give
// none.
std::optional<Language> languageFromRawValue(std::string_view code) {
    for (const Entry& e : entries)
        if (e.code == code) return e.language;
    return std::nullopt;
}

// Filled once, on the first call, which the language makes thread-safe for local statics; the
// returned reference stays valid until static objects are destroyed at exit.
const std::array<Language, 28>& allLanguages() {
    static const std::array<Language, 28> all = [] {
        std::array<Language, 28> out{};
        for (size_t i = 0; i < entries.size(); ++i) out[i] = entries[i].language;
        return out;
    }();
    return all;
}

}  // namespace aurivox
