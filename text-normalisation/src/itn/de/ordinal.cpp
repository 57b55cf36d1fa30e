#include "itn/de/ordinal.h"

#include "int128.h"
#include "itn/de/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::de::ordinal {
namespace {

// The ordinals zero to nine with the endings -e, -er, -em and -es.
constexpr std::array<std::string_view, 40> KEPT_WORDS{
    "nullte",  "nullter",  "nulltem",  "nulltes",  "erste",    "erster",   "erstem",   "erstes",
    "zweite",  "zweiter",  "zweitem",  "zweites",  "dritte",   "dritter",  "drittem",  "drittes",
    "vierte",  "vierter",  "viertem",  "viertes",  "fünfte",   "fünfter",  "fünftem",  "fünftes",
    "sechste", "sechster", "sechstem", "sechstes", "siebte",   "siebter",  "siebtem",  "siebtes",
    "achte",   "achter",   "achtem",   "achtes",   "neunte",   "neunter",  "neuntem",  "neuntes"};

constexpr std::array<std::string_view, 11> LEADING_WORDS{"dem ", "der ", "des ", "die ", "das ", "den ",
                                                         "am ",  "im ",  "vom ", "zum ", "beim "};

constexpr std::array<std::string_view, 8> ENDINGS{"stem", "stes", "ster", "ste", "tem", "tes", "ter", "te"};

// The stems of the irregular ordinals that may end a larger one ("einhunderterste",
// "einhundertdritte", "einhundertsiebte", "einhundertachte") and the numbers they stand for.
struct IrregularStem {
    std::string_view stem;
    std::string_view number;
};
constexpr std::array<IrregularStem, 4> IRREGULAR_STEMS{{{"ers", "eins"}, {"drit", "drei"}, {"sieb", "sieben"}, {"ach", "acht"}}};

// The value of an ordinal's stem. The reader takes no lone "hundert" or "tausend", but as an
// ordinal stem they count once: "hundertste" is the hundredth.
std::optional<int128> stem_value(std::string_view stem) {
    if (stem == "hundert" || stem == "tausend") return cardinal::words_to_number(text::concat({"ein", stem}));
    if (std::optional<int128> value = cardinal::words_to_number(stem)) return value;
    for (const IrregularStem& irregular : IRREGULAR_STEMS) {
        if (stem.size() > irregular.stem.size() && stem.ends_with(irregular.stem)) {
            const std::string_view front = stem.substr(0, stem.size() - irregular.stem.size());
            return cardinal::words_to_number(text::concat({front, irregular.number}));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::lowercase(span);
    const std::string_view text = text::trim_view(lowered);
    if (std::find(KEPT_WORDS.begin(), KEPT_WORDS.end(), text) != KEPT_WORDS.end()) return std::string(text);
    std::string_view article;
    std::string_view rest = text;
    for (const std::string_view leading : LEADING_WORDS) {
        if (!text.starts_with(leading)) continue;
        article = leading.substr(0, leading.size() - 1);
        rest = text.substr(leading.size());
        break;
    }
    for (const std::string_view ending : ENDINGS) {
        if (!rest.ends_with(ending)) continue;
        const std::optional<int128> value = stem_value(rest.substr(0, rest.size() - ending.size()));
        if (!value || *value < 10) continue;
        const std::string digits = to_decimal(*value);
        if (article.empty()) return text::concat({digits, "."});
        return text::concat({article, " ", digits, "."});
    }
    return std::nullopt;
}

}  // namespace veve::itn::de::ordinal
