/*
 * Reads a spoken quantity with its unit and writes digits and symbol, as in "5 km". parse lowers
 * the span, handles the "per" forms itself and leaves the rest to parse_number_and_unit, which
 * finds the unit at the end and takes what precedes it as the number. Units are looked up in two
 * ways: by a scan of the UNITS rows as endings, where row order matters, and through a map of
 * exact spellings behind get_unit_symbol. The map is derived from the same rows plus
 * FURTHER_UNITS, so it knows words that the scan does not.
 */
#include "itn/en/measure.h"

#include "Lazy.h"
#include "ascii.h"
#include "itn/en/cardinal.h"
#include "itn/en/decimal.h"
#include "text.h"

#include <array>
#include <unordered_map>

namespace veve::itn::en::measure {
namespace {

// Megawatts, gigawatts and giga watt hours take their capitals ("MW", "GW", "GWh") and mega
// siemens "MS": the lower-case symbols name other units (milliwatt, millisecond).
constexpr std::array<UnitMapping, 90> UNITS = {{
    {" kilo watt hours", "kWh"},       {" giga watt hours", "GWh"},       {" mega watt hours", "MWh"},
    {" watt hours", "Wh"},             {" kilograms force", "kgf"},       {" astronomical units", "au"},
    {" miles per hour", "mph"},        {" kilometers per hour", "km/h"},  {" square kilometers", "km²"},
    {" square kilometer", "km²"},      {" square meters", "m²"},          {" square meter", "m²"},
    {" square feet", "sq ft"},         {" square foot", "sq ft"},         {" square miles", "sq mi"},
    {" square mile", "sq mi"},         {" cubic meters", "m³"},           {" cubic meter", "m³"},
    {" cubic deci meters", "dm³"},     {" cubic decimeters", "dm³"},      {" peta bytes", "pb"},
    {" petabytes", "pb"},              {" giga bytes", "gb"},             {" gigabytes", "gb"},
    {" mega bytes", "mb"},             {" megabytes", "mb"},              {" kilo bytes", "kb"},
    {" kilobytes", "kb"},              {" kilobits", "kb"},               {" bytes", "b"},
    {" megawatts", "MW"},              {" megawatt", "MW"},               {" kilowatts", "kW"},
    {" kilowatt", "kW"},               {" gigawatts", "GW"},              {" watts", "W"},
    {" watt", "W"},                    {" horsepower", "hp"},             {" gigabits per second", "gbps"},
    {" gigabit per second", "gbps"},   {" megabits per second", "mbps"},  {" megabit per second", "mbps"},
    {" degrees celsius", "°C"},        {" degree celsius", "°C"},         {" degrees fahrenheit", "°F"},
    {" degree fahrenheit", "°F"},      {" kelvin", "K"},                  {" megahertz", "mhz"},
    {" kilohertz", "khz"},             {" hertz", "hz"},                  {" milli volt", "mv"},
    {" millivolts", "mv"},             {" volts", "v"},                   {" volt", "v"},
    {" mega siemens", "MS"},           {" micrometers", "μm"},            {" micrometer", "μm"},
    {" nanometers", "nm"},             {" nanometer", "nm"},              {" millimeters", "mm"},
    {" millimeter", "mm"},             {" centimeters", "cm"},            {" centimeter", "cm"},
    {" kilometers", "km"},             {" kilometer", "km"},              {" meters", "m"},
    {" meter", "m"},                   {" feet", "ft"},                   {" foot", "ft"},
    {" miles", "mi"},                  {" mile", "mi"},                   {" ounces", "oz"},
    {" ounce", "oz"},                  {" kilograms", "kg"},              {" kilogram", "kg"},
    {" grams", "g"},                   {" gram", "g"},                    {" kilo liters", "kl"},
    {" milliliters", "ml"},            {" milliliter", "ml"},             {" liters", "l"},
    {" liter", "l"},                   {" c c", "cc"},                    {" hectares", "ha"},
    {" hectare", "ha"},                {" hours", "h"},                   {" hour", "h"},
    {" lumens", "lm"},                 {" lumen", "lm"},                  {" percent", "%"},
}};

// These reach the map but not the scan of endings, so they serve after "per", "square" or "cubic"
// and not straight after a number. "ten meters per second" gives "10 m/s", while "ten seconds" is
// not read here. They have no leading space, unlike the rows of UNITS.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> FURTHER_UNITS = {{
    {"second", "s"},      {"seconds", "s"},      {"minute", "min"},    {"minutes", "min"},   {"litre", "l"},
    {"litres", "l"},      {"decimeter", "dm"},   {"decimeters", "dm"}, {"deci meter", "dm"}, {"deci meters", "dm"},
}};

// Removes every "s" at the end, not just one.
std::string_view without_trailing_s(std::string_view text) {
    while (text.ends_with('s')) text.remove_suffix(1);
    return text;
}

// Every spelling of unit words get_unit_symbol reads, with the symbol of the first row that reads
// it: the sentence rules ask it of the word after nearly every number word.
using UnitSymbols = std::unordered_map<std::string_view, std::string_view>;

// emplace leaves an existing key alone, so an earlier row wins over a later one. The keys are
// views into the constant tables, which is what lets the map hold them without copies; a row built
// at run time would leave them dangling.
UnitSymbols build_unit_symbols() {
    UnitSymbols symbols;
    for (const UnitMapping& row : UNITS) {
        // Drops the leading space, which the scan of endings needs and a lookup by exact words
        // does not.
        const std::string_view spoken = row.spoken.substr(1);
        symbols.emplace(spoken, row.symbol);
        symbols.emplace(without_trailing_s(spoken), row.symbol);
    }
    for (const auto& [spoken, symbol] : FURTHER_UNITS) symbols.emplace(spoken, symbol);
    return symbols;
}

// constinit guarantees that the wrapper itself is set up at compile time, so its setup does not
// depend on the order in which static objects are initialised.
constinit const Lazy<UnitSymbols> UNIT_SYMBOLS{&build_unit_symbols};

// The number words as digits: a point form through the decimal class, else a cardinal.
std::optional<std::string> read_number(std::string_view words) {
    const std::string n = text::trim(words);
    // The second test catches a leading "point", which has no space before it once the words are
    // trimmed. The full decimal reading is used so that a scale word survives: "one point five
    // million meters" gives "1.5 million m", while "five million meters" takes the cardinal path
    // and gives "5000000 m".
    if (n.find(" point ") != std::string::npos || (n.size() > 5 && n.starts_with("point ")))
        return decimal::parse(n);
    const std::optional<int64_t> value = cardinal::to_int64(cardinal::words_to_number(n));
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

// The number words before the last occurrence of the marker and the symbol of the unit words
// after it; nothing when those words name no unit.
std::optional<std::pair<std::string, std::string>> marked_unit(std::string_view rest, std::string_view marker) {
    // The first of the pair is still words, not digits; the caller passes it to read_number.
    const size_t at = rest.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::optional<std::string> symbol = get_unit_symbol(rest.substr(at + marker.size()));
    if (!symbol) return std::nullopt;
    return std::pair{std::string(rest.substr(0, at)), *symbol};
}

}  // namespace

// The rows are handed out as the scan uses them, each spoken form with its leading space. The span
// refers to constant data and stays valid.
std::span<const UnitMapping> get_unit_mappings() { return UNITS; }

// An exact match after trimming, with no change of case, so callers pass lower-case words.
// Singular and plural spellings both work where the map has them: "kilometer" and "kilometers"
// give "km".
std::optional<std::string> get_unit_symbol(std::string_view words) {
    const std::string trimmed = text::trim(words);
    const auto found = UNIT_SYMBOLS->find(trimmed);
    if (found == UNIT_SYMBOLS->end()) return std::nullopt;
    return std::string(found->second);
}

// Returns the number already in digits and the symbol, apart, so that parse can put "/" and a
// second unit after them. The text is neither trimmed nor lowered here.
std::optional<std::pair<std::string, std::string>> parse_number_and_unit(std::string_view text) {
    bool negative = false;
    std::string_view rest = text;
    // Just "minus" is taken off at this point; a leading "negative" stays among the number words
    // for the number reading to judge.
    if (text.size() > 5 && text.starts_with("minus ")) {
        negative = true;
        rest = text.substr(6);
    }
    std::string numberWords;
    std::string unit;
    if (rest.size() > 14 && rest.ends_with(" miles per hour")) {
        numberWords = rest.substr(0, rest.size() - 15);
        unit = "mph";
    } else if (rest.find(" square ") != std::string_view::npos) {
        const auto marked = marked_unit(rest, " square ");
        if (!marked) return std::nullopt;
        numberWords = marked->first;
        // Feet and miles take "sq" in front, other units a raised two: "ten square feet" is "10 sq
        // ft", "ten square centimeters" is "10 cm²". Cubic units have no such exception.
        unit = marked->second == "ft" ? "sq ft" : marked->second == "mi" ? "sq mi" : marked->second + "²";
    } else if (rest.find(" cubic ") != std::string_view::npos) {
        const auto marked = marked_unit(rest, " cubic ");
        if (!marked) return std::nullopt;
        numberWords = marked->first;
        unit = marked->second + "³";
    } else {
        const UnitMapping* found = nullptr;
        // The first row that fits wins, so a longer name has to stand before any name that is its
        // ending. Were " hours" tried before " kilo watt hours", "five kilo watt hours" would
        // leave "five kilo watt" as its number words. The space that opens each row keeps a unit
        // from matching inside a longer word, as "meters" would in "kilometers".
        for (const UnitMapping& row : UNITS) {
            if (rest.ends_with(row.spoken)) {
                found = &row;
                break;
            }
        }
        if (!found) return std::nullopt;
        numberWords = rest.substr(0, rest.size() - found->spoken.size());
        unit = found->symbol;
    }
    const std::optional<std::string> number = read_number(numberWords);
    if (!number) return std::nullopt;
    return std::pair{(negative ? "-" : "") + *number, unit};
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = ascii::lower(text::trim(span));
    const std::string_view view = t;
    // Has to come before the general " per " case, which would read "sixty miles per hour" as "60
    // mi/h". The 15 cut off is the length of the ending with its leading space.
    if (view.size() > 14 && view.ends_with(" miles per hour")) {
        if (const auto number = read_number(view.substr(0, view.size() - 15))) return *number + " mph";
    } else if (view.size() >= 38 && view.ends_with(" kilograms force per square centimeter")) {
        if (const auto number = read_number(view.substr(0, view.size() - 38))) return *number + " kgf/cm²";
    } else if (const size_t at = view.find(" per square "); at != std::string_view::npos) {
        const auto number = read_number(view.substr(0, at));
        const auto symbol = get_unit_symbol(view.substr(at + 12));
        if (number && symbol) return *number + " /" + *symbol + "²";
    } else if (const size_t cubic = view.find(" per cubic "); cubic != std::string_view::npos) {
        const auto number = read_number(view.substr(0, cubic));
        const auto symbol = get_unit_symbol(view.substr(cubic + 11));
        if (number && symbol) return *number + " /" + *symbol + "³";
    } else if (const size_t per = view.find(" per "); per != std::string_view::npos) {
        // The left side is a full quantity, so its sign is kept: "minus five meters per second"
        // gives "-5 m/s".
        const auto first = parse_number_and_unit(view.substr(0, per));
        const auto second = get_unit_symbol(view.substr(per + 5));
        if (first && second) return first->first + " " + first->second + "/" + *second;
    }
    // The cases above exclude one another, so a span that enters one and fails comes here and not
    // to the next. "ten megabits per second" relies on this: "megabits" alone is no unit in the
    // table, but the whole ending has a row and gives "10 mbps".
    if (const auto measured = parse_number_and_unit(view)) return measured->first + " " + measured->second;
    return std::nullopt;
}

}  // namespace veve::itn::en::measure
