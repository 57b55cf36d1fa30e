/*
 * Rewrites a Spanish quantity with its unit, or a spoken sum, as digits and symbols. parse
 * normalises the text, drops what cannot be a measure, then tries the forms from the most specific
 * to the plainest: sum, half, fraction of a unit, decimal, and number with unit. The unit forms
 * walk one constant table and match names at the end of the text, so the table's order decides
 * which unit wins. parse_in_sentence is a stricter entry that filters a few phrases before calling
 * parse.
 */
#include "itn/es/measure.h"

#include "int128.h"
#include "itn/es/cardinal.h"
#include "itn/es/decimal.h"
#include "itn/es/fraction.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::es::measure {
namespace {

struct Unit {
    std::vector<std::string_view> names;
    std::string_view symbol;
};

// Walked in order: the compound names before the shorter names they end with.
const std::array<Unit, 20>& units() {
    // With "metros" ahead of "kilómetros", "cinco kilómetros" would match the shorter name and
    // leave "cinco kiló" as its number. A new unit whose name ends in an existing one has to go
    // above it.
    static const std::array<Unit, 20> table{{
        {{"kilómetros por hora", "kilómetro por hora"}, "kph"},
        {{"millas por hora", "milla por hora"}, "mph"},
        {{"metros por hora", "metro por hora"}, "m/h"},
        {{"metros cúbicos", "metro cúbico"}, "m³"},
        {{"kilómetros", "kilómetro"}, "km"},
        {{"centímetros", "centímetro"}, "cm"},
        {{"milímetros", "milímetro"}, "mm"},
        {{"metros", "metro"}, "m"},
        {{"kilogramos", "kilogramo", "kilos", "kilo"}, "kg"},
        {{"gramos", "gramo"}, "g"},
        {{"mililitros", "mililitro"}, "ml"},
        {{"litros", "litro"}, "l"},
        {{"horas", "hora"}, "h"},
        {{"segundos", "segundo"}, "s"},
        {{"minutos", "minuto"}, "min"},
        {{"grados farenheit", "grado farenheit"}, "° F"},
        {{"grados celsius", "grado celsius"}, "° C"},
        {{"grados", "grado"}, "°"},
        {{"por ciento", "porciento"}, "%"},
        {{"millas", "milla"}, "mi"},
    }};
    return table;
}

// Requires that s ends with the ending, which callers check first; otherwise the subtraction could
// wrap around. The result is a view into s.
std::string_view before(std::string_view s, std::string_view ending) { return s.substr(0, s.size() - ending.size()); }

// "dos más tres es igual a cinco" is cut at the equals phrase, then the left side at its operator,
// giving "2 + 3 = 5". The result is written as spoken; the arithmetic is not checked.
std::optional<std::string> spoken_sum(std::string_view s) {
    constexpr std::string_view equals = " es igual a ";
    const size_t at = s.find(equals);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string left = text::trim(s.substr(0, at));
    const std::optional<int128> result = cardinal::words_to_number(s.substr(at + equals.size()));
    if (!result) return std::nullopt;
    std::string_view joiner = " más ";
    std::string_view written = " + ";
    size_t op = left.find(joiner);
    if (op == std::string::npos) {
        joiner = " menos ";
        written = " - ";
        op = left.find(joiner);
    }
    if (op == std::string::npos) return std::nullopt;
    const std::optional<int128> a = cardinal::words_to_number(std::string_view(left).substr(0, op));
    const std::optional<int128> b = cardinal::words_to_number(std::string_view(left).substr(op + joiner.size()));
    if (!a || !b) return std::nullopt;
    return to_decimal(*a) + std::string(written) + to_decimal(*b) + " = " + to_decimal(*result);
}

// Takes the half in two places: after the unit ("dos kilómetros y medio") or before it ("dos y
// medio kilómetros"). Both leave "dos" as the number and give "2 1/2 km". The sign arrives
// separately because parse has already cut "menos " from t.
std::optional<std::string> halves(std::string_view t, const std::string& sign) {
    for (const Unit& unit : units()) {
        for (const std::string_view name : unit.names) {
            std::string number;
            bool matched = false;
            for (const std::string_view half : {" y medio", " y media"}) {
                const std::string ending = text::concat({" ", name, half});
                if (t.ends_with(ending)) {
                    number = text::trim(before(t, ending));
                    matched = true;
                    break;
                }
            }
            if (!matched && t.ends_with(name)) {
                const std::string front = text::trim(before(t, name));
                for (const std::string_view half : {" y medio", " y media"}) {
                    if (std::string_view(front).ends_with(half)) {
                        number = text::trim(before(front, half));
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched) continue;
            const std::optional<int128> value = cardinal::words_to_number(number);
            // The first unit that matches decides: a number that does not read ends the search
            // here, and parse goes on to the next form.
            if (!value) return std::nullopt;
            return sign + to_decimal(*value) + " 1/2 " + std::string(unit.symbol);
        }
    }
    return std::nullopt;
}

std::optional<std::string> fraction_of_unit(std::string_view s) {
    for (const Unit& unit : units()) {
        for (const std::string_view name : unit.names) {
            // The space in " de " keeps "metro" from matching inside "de kilómetro". The text
            // still carries its "menos ", which fraction::parse turns into the sign: "menos tres
            // cuartos de kilómetro" gives "-3/4 km".
            const std::string ending = " de " + std::string(name);
            if (!s.ends_with(ending)) continue;
            if (const auto fraction = fraction::parse(text::trim(before(s, ending))))
                return *fraction + " " + std::string(unit.symbol);
        }
    }
    return std::nullopt;
}

std::optional<std::string> decimal_with_unit(std::string_view s) {
    if (s.find(" coma ") == std::string_view::npos) return std::nullopt;
    for (const Unit& unit : units()) {
        for (const std::string_view name : unit.names) {
            if (!s.ends_with(name)) continue;
            if (const auto decimal = decimal::parse(text::trim(before(s, name))))
                return *decimal + " " + std::string(unit.symbol);
        }
    }
    return std::nullopt;
}

std::optional<std::string> number_and_unit(std::string_view t, const std::string& sign) {
    for (const Unit& unit : units()) {
        for (const std::string_view name : unit.names) {
            if (!t.ends_with(name)) continue;
            const std::string head = text::trim(before(t, name));
            // A unit name with nothing before it is no quantity.
            if (head.empty()) continue;
            // A range of quantities: "entre cincuenta y sesenta por ciento" is "entre 50 y 60 %".
            if (head.starts_with("entre ")) {
                const std::optional<std::string> range = cardinal::parse(head);
                // The range must still begin with "entre " after conversion, and a minus sign in
                // front of a whole range is refused.
                if (!range || !range->starts_with("entre ") || !sign.empty()) return std::nullopt;
                return text::concat({*range, " ", unit.symbol});
            }
            const std::optional<int128> value =
                head == "un" || head == "una" ? std::optional<int128>(1) : cardinal::words_to_number(head);
            if (!value) return std::nullopt;
            return sign + to_decimal(*value) + " " + std::string(unit.symbol);
        }
    }
    return std::nullopt;
}

// Whether the text ends in a unit's name (or in a half after one), or holds a spoken sum: every
// form below looks for one of them.
bool may_measure(std::string_view s) {
    // A half passes here even without a unit: "dos y medio" gets through and is then turned down
    // by the forms themselves.
    if (s.find(" es igual a ") != std::string_view::npos || s.ends_with(" y medio") || s.ends_with(" y media"))
        return true;
    for (const Unit& unit : units())
        for (const std::string_view name : unit.names)
            if (s.ends_with(name)) return true;
    return false;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::trim(text::lowercase(span));
    const std::string_view s(lowered);
    if (!may_measure(s)) return std::nullopt;
    // A quantity never begins with the joining "y": in "arena y cinco litros" it is the sentence's.
    if (s.starts_with("y ")) return std::nullopt;
    // Runs on the text before "menos " is split off, since a sum reads its own operator from the
    // words.
    if (auto answer = spoken_sum(s)) return answer;
    const bool negative = s.size() >= 6 && s.starts_with("menos ");
    const std::string sign = negative ? "-" : "";
    const std::string_view t = negative ? s.substr(6) : s;
    // These three come before number_and_unit because their texts can end in a unit name too: in
    // "tres cuartos de kilómetro" it would take "tres cuartos de" for the number.
    if (auto answer = halves(t, sign)) return answer;
    if (auto answer = fraction_of_unit(s)) return answer;
    if (auto answer = decimal_with_unit(s)) return answer;
    return number_and_unit(t, sign);
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    // Only the exact two-word phrase is held back; "una hora y media" has four words and goes on
    // to parse.
    if (words.size() == 2 && cardinal::is_article(words[0]) &&
        (words[1] == "hora" || words[1] == "minuto" || words[1] == "segundo"))
        return std::nullopt;
    return parse(span);
}

}  // namespace veve::itn::es::measure
