/*
 * Finds a unit at the end of the lower-cased text, reads the words before it as a number and
 * writes that number with the unit's symbol. The tables are tried from the compound units to the
 * plain ones: "par" units, speeds, areas and volumes, then single units. In the first two steps a
 * unit whose number can't be read only passes the text on to the next table, while in the last
 * step it ends the search.
 */
#include "itn/fr/measure.h"

#include "itn/fr/cardinal.h"
#include "itn/fr/decimal.h"
#include "text.h"

#include <array>
#include <span>
#include <utility>

namespace veve::itn::fr::measure {
namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Every name in these tables begins with a space, which makes it match whole words: "cinq
// kilomètres" ends with "mètres" but not with " mètres".
constexpr std::array<Row, 9> PER_UNIT{{
    {" par kilom\u00e8tre carr\u00e9", "/km\u00b2"},
    {" par m\u00e8tre carr\u00e9", "/m\u00b2"},
    {" par m\u00e8tre cube", "/m\u00b3"},
    {" par kilom\u00e8tre", "/km"},
    {" par m\u00e8tre", "/m"},
    {" par seconde", "/s"},
    {" par heure", "/h"},
    {" par minute", "/min"},
    {" par litre", "/l"},
}};

constexpr std::array<Row, 6> SPEED{{
    {" kilom\u00e8tres par heure", "km/h"},
    {" kilom\u00e8tre par heure", "km/h"},
    {" kilom\u00e8tres heure", "km/h"},
    {" kilom\u00e8tre heure", "km/h"},
    {" m\u00e8tres par seconde", "m/s"},
    {" m\u00e8tre par seconde", "m/s"},
}};

constexpr std::array<Row, 10> AREA_AND_VOLUME{{
    {" kilom\u00e8tres carr\u00e9s", "km\u00b2"},
    {" kilom\u00e8tre carr\u00e9", "km\u00b2"},
    {" m\u00e8tres carr\u00e9s", "m\u00b2"},
    {" m\u00e8tre carr\u00e9", "m\u00b2"},
    {" centim\u00e8tres carr\u00e9s", "cm\u00b2"},
    {" centim\u00e8tre carr\u00e9", "cm\u00b2"},
    {" m\u00e8tres cubes", "m\u00b3"},
    {" m\u00e8tre cube", "m\u00b3"},
    {" centim\u00e8tres cubes", "cm\u00b3"},
    {" centim\u00e8tre cube", "cm\u00b3"},
}};

constexpr std::array<Row, 42> UNITS{{
    {" kilom\u00e8tres", "km"},       {" kilom\u00e8tre", "km"},
    {" m\u00e8tres", "m"},            {" m\u00e8tre", "m"},
    {" centim\u00e8tres", "cm"},      {" centim\u00e8tre", "cm"},
    {" millim\u00e8tres", "mm"},      {" millim\u00e8tre", "mm"},
    {" microm\u00e8tres", "\u00b5m"}, {" microm\u00e8tre", "\u00b5m"},
    {" kilogrammes", "kg"},           {" kilogramme", "kg"},
    {" grammes", "g"},                {" gramme", "g"},
    {" tonnes", "t"},                 {" tonne", "t"},
    {" litres", "l"},                 {" litre", "l"},
    {" millilitres", "ml"},           {" millilitre", "ml"},
    {" heures", "h"},                 {" heure", "h"},
    {" minutes", "min"},              {" minute", "min"},
    {" secondes", "s"},               {" seconde", "s"},
    {" degr\u00e9s celsius", "\u00b0C"}, {" degr\u00e9 celsius", "\u00b0C"},
    {" degr\u00e9s", "\u00b0"},       {" degr\u00e9", "\u00b0"},
    {" gigaoctets", "Go"},            {" gigaoctet", "Go"},
    {" m\u00e9gaoctets", "Mo"},       {" m\u00e9gaoctet", "Mo"},
    {" kilooctets", "Ko"},            {" kilooctet", "Ko"},
    {" kilowatts", "kW"},             {" kilowatt", "kW"},
    {" watts", "W"},                  {" watt", "W"},
    {" pourcent", "%"},               {" pour cent", "%"},
}};

// The returned pointer leads into the table behind the span, so it is valid only as long as that
// table; the tables here live for the whole program.
const Row* ending_of(std::string_view t, std::span<const Row> rows) {
    for (const Row& row : rows)
        if (t.ends_with(row.first)) return &row;
    return nullptr;
}

// The text must end with the row's name, as ending_of has found; otherwise the subtraction would
// cut the wrong bytes or wrap around.
std::optional<std::string> number_before(std::string_view t, const Row& row) {
    return parse_number_value(text::trim(t.substr(0, t.size() - row.first.size())));
}

std::optional<std::string> with_symbol(std::string_view t, std::span<const Row> rows) {
    const Row* row = ending_of(t, rows);
    if (!row) return std::nullopt;
    const std::optional<std::string> number = number_before(t, *row);
    if (!number) return std::nullopt;
    return text::concat({*number, " ", row->second});
}

}  // namespace

// Compares words byte for byte, so the text has to be trimmed and in lower case. Whole numbers are
// grouped as a string of digits and need not fit 64 bits; "mille deux cents" gives "1 200".
std::optional<std::string> parse_number_value(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text == "zero" || text == "z\u00e9ro") return "0";
    if (text.find("virgule") != std::string_view::npos) return decimal::parse(text);
    const std::optional<int128> value = cardinal::words_to_number(text);
    if (!value) return std::nullopt;
    return decimal::group_from_right(to_decimal(*value));
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    // "cinquante kilomètres par heure" also ends with " par heure", but "cinquante kilomètres" is
    // no number, so this step gives nothing and the speed table answers with "50 km/h".
    if (auto answer = with_symbol(t, PER_UNIT)) return answer;
    // Must run before the plain units: "cinquante kilomètres heure" ends with " heure" too, and
    // there the unreadable rest would end the search.
    if (auto answer = with_symbol(t, SPEED)) return answer;
    std::string_view rest(t);
    const bool negative = rest.starts_with("moins ");
    // The sign is taken off so that only number words reach the reader, and put back in front of
    // the digits: "moins cinq degrés celsius" is read as "cinq" and written "-5 °C".
    if (negative) rest.remove_prefix(6);
    const Row* row = ending_of(rest, AREA_AND_VOLUME);
    if (!row) row = ending_of(rest, UNITS);
    if (!row) return std::nullopt;
    const std::optional<std::string> number = number_before(rest, *row);
    if (!number) return std::nullopt;
    return text::concat({negative ? "-" : "", *number, " ", row->second});
}

}  // namespace veve::itn::fr::measure
