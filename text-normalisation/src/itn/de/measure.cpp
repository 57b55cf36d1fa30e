/*
 * Writes a spoken amount with its unit as digits and a symbol. parse tries an amount "pro" unit
 * first, then speeds, then areas and volumes, then the plain units, so that a long unit phrase is
 * matched before a shorter unit it ends with. Each reading cuts the unit off and hands the words
 * in front to parse_number_value, which tries them as a fraction, a decimal, a number with a scale
 * word and a cardinal.
 */
#include "itn/de/measure.h"

#include "itn/de/cardinal.h"
#include "itn/de/decimal.h"
#include "itn/de/fraction.h"
#include "text.h"

#include <array>

namespace veve::itn::de::measure {
namespace {

struct Unit {
    std::string_view spoken;
    std::string_view written;
};

// Longer words before the shorter words they end with.
constexpr std::array<Unit, 26> UNITS{{
    {"kilowattstunden", "kwh"}, {"kilowattstunde", "kwh"}, {"mikrometer", "μm"}, {"millimeter", "mm"},
    {"zentimeter", "cm"},       {"kilometer", "km"},       {"millivolt", "mv"},  {"milliliter", "ml"},
    {"kilogramm", "kg"},        {"milligramm", "mg"},      {"meter", "m"},       {"gramm", "g"},
    {"tonnen", "t"},            {"tonne", "t"},            {"liter", "l"},       {"stunden", "h"},
    {"stunde", "h"},            {"minuten", "min"},        {"minute", "min"},    {"sekunden", "s"},
    {"sekunde", "s"},           {"hertz", "hz"},           {"volt", "v"},        {"watt", "w"},
    {"fuß", "ft"},              {"fuss", "ft"},
}};

constexpr std::array<Unit, 4> AREAS_AND_VOLUMES{{{"quadrat kilometer", "km²"},
                                                 {"quadrat meter", "m²"},
                                                 {"kubik zentimeter", "cm³"},
                                                 {"kubik meter", "m³"}}};

constexpr std::array<Unit, 2> SPEEDS{{{"kilometer pro stunde", "km/h"}, {"meter pro sekunde", "m/s"}}};

constexpr std::array<std::string_view, 4> SCALES{"millionen", "million", "milliarden", "milliarde"};

// The unit of the list that `t` ends with, and the written amount in front of it.
template <size_t N>
std::optional<std::string> amount_and_unit(std::string_view t, const std::array<Unit, N>& units) {
    // The first unit that matches decides, even when its amount is no number. This is why order
    // counts: with "meter" ahead of "kilometer", "fünf kilometer" would leave "fünf kilo" and get
    // no answer.
    for (const Unit& unit : units) {
        if (!t.ends_with(unit.spoken)) continue;
        const std::optional<std::string> amount =
            parse_number_value(text::trim_view(t.substr(0, t.size() - unit.spoken.size())));
        if (!amount) return std::nullopt;
        return text::concat({*amount, " ", unit.written});
    }
    return std::nullopt;
}

// An amount for each unit, with no unit of its own: "drei pro quadrat meter" is "3 /m²". The words
// after "pro" must equal a unit in full.
std::optional<std::string> per(std::string_view t) {
    const size_t at = t.find(" pro ");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view first = text::trim_view(t.substr(0, at));
    const std::string_view second = text::trim_view(t.substr(at + 5));
    std::string_view symbol;
    for (const Unit& unit : AREAS_AND_VOLUMES) {
        if (second == unit.spoken) symbol = unit.written;
    }
    for (const Unit& unit : UNITS) {
        if (symbol.empty() && second == unit.spoken) symbol = unit.written;
    }
    if (symbol.empty()) return std::nullopt;
    // For "zehn kilometer pro stunde" the unit "stunde" is found, but "zehn kilometer" is no
    // number, so the phrase is left to the speeds and becomes "10 km/h".
    const std::optional<std::string> amount = parse_number_value(first);
    if (!amount) return std::nullopt;
    return text::concat({*amount, " /", symbol});
}

}  // namespace

// Expects lower-case text, since "komma", "null" and the scale words are compared as they stand.
std::optional<std::string> parse_number_value(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (auto answer = fraction::parse(text)) return answer;
    // With "komma" in the text the decimal reading is final, and its failure is not followed by
    // another try.
    if (text.find("komma") != std::string_view::npos) return decimal::parse(text);
    for (const std::string_view scale : SCALES) {
        if (!text.ends_with(scale)) continue;
        const std::optional<int128> value =
            cardinal::words_to_number(text::trim_view(text.substr(0, text.size() - scale.size())));
        // The scale word is kept: "zwei millionen" is "2 millionen". If the words before it are no
        // number, the whole text still goes to the cardinal reading below.
        if (value) return text::concat({to_decimal(*value), " ", scale});
        break;
    }
    // Takes numbers that go on after the scale word: "zwei millionen dreihunderttausend" is
    // 2300000.
    if (const std::optional<int128> value = cardinal::words_to_number(text)) return to_decimal(*value);
    // words_to_number gives nothing for zero, so "null meter" needs this line to become "0 m".
    if (text == "null") return "0";
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::trim(text::lowercase(span));
    std::string_view t(lowered);
    if (auto answer = per(t)) return answer;
    if (auto answer = amount_and_unit(t, SPEEDS)) return answer;
    // Has to come before the plain units: "drei quadrat meter" also ends with "meter", which would
    // leave "drei quadrat" as the amount.
    if (auto answer = amount_and_unit(t, AREAS_AND_VOLUMES)) return answer;
    std::string_view sign;
    // The sign is taken off here because the cardinal reading has no word for it; "minus zehn
    // meter" is read as "10 m" and becomes "-10 m".
    if (t.starts_with("minus ")) {
        sign = "-";
        t.remove_prefix(6);
    }
    const std::optional<std::string> plain = amount_and_unit(t, UNITS);
    if (!plain) return std::nullopt;
    return text::concat({sign, *plain});
}

}  // namespace veve::itn::de::measure
