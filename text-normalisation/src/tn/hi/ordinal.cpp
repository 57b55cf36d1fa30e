#include "tn/hi/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/hi/mod.h"

#include <array>

namespace veve::tn::hi::ordinal {
namespace {

// The ordinal's ending as the mark after the digits asks it: masculine ("3rd", "5वां"),
// feminine ("5वीं", "3री") or oblique and plural ("5वें", "3रे").
enum class Form { masculine, feminine, oblique };

struct Mark {
    std::string_view text;
    Form form;
};

// Tried in this order; the first that ends the span decides. The Devanagari marks of the first
// four (1ला, 2रा, 3रा, 4था, 6ठा) and of the rest (वां, वीं, वें), with and without the
// candrabindu, and the English ones.
constexpr std::array<Mark, 22> MARKS{{{"\u0935\u093E\u0902", Form::masculine}, {"\u0935\u093E\u0901", Form::masculine},
                                      {"\u0935\u0940\u0902", Form::feminine},  {"\u0935\u0947\u0902", Form::oblique},
                                      {"\u0932\u093E", Form::masculine},        {"\u0932\u0940", Form::feminine},
                                      {"\u0932\u0947", Form::oblique},          {"\u0930\u093E", Form::masculine},
                                      {"\u0930\u0940", Form::feminine},         {"\u0930\u0947", Form::oblique},
                                      {"\u0925\u093E", Form::masculine},        {"\u0925\u0940", Form::feminine},
                                      {"\u0925\u0947", Form::oblique},          {"\u0920\u093E", Form::masculine},
                                      {"\u0920\u0940", Form::feminine},         {"\u0920\u0947", Form::oblique},
                                      {"vaan", Form::masculine},                   {"veen", Form::feminine},
                                      {"th", Form::masculine},                     {"st", Form::masculine},
                                      {"nd", Form::masculine},                     {"rd", Form::masculine}}};

// One to four have ordinals of their own, each ending in "a" (masculine), "i" (feminine) or "e"
// (oblique), and so has six written with its own mark (6ठा, "chhatha").
constexpr std::array<std::string_view, 4> OWN{"pehl", "doosr", "teesr", "chauth"};
// Five to ten before "vaan": their stems as the ordinals say them.
constexpr std::array<std::string_view, 6> STEMS{"paanch", "chhath", "saat", "aath", "nau", "das"};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    const Mark* mark = nullptr;
    for (const Mark& candidate : MARKS) {
        if (text.ends_with(candidate.text)) {
            mark = &candidate;
            break;
        }
    }
    if (!mark) return std::nullopt;
    const std::string_view digits = text.substr(0, text.size() - mark->text.size());
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || *value == 0) return std::nullopt;
    const std::string_view vowel = mark->form == Form::masculine ? "a" : mark->form == Form::feminine ? "i" : "e";
    if (*value <= 4) return text::concat({OWN[static_cast<size_t>(*value - 1)], vowel});
    if (*value == 6 && mark->text.starts_with("\u0920")) return text::concat({"chhath", vowel});
    // From five on the number's words and "vaan", "veen" or "ven".
    const std::string_view ending = mark->form == Form::masculine ? "vaan" : mark->form == Form::feminine ? "veen" : "ven";
    const std::string words = *value <= 10 ? std::string(STEMS[static_cast<size_t>(*value - 5)]) : number_to_words(*value);
    return text::concat({words, ending});
}

}  // namespace veve::tn::hi::ordinal
