/*
 * Holds the written forms of units with their spoken names, and the word lists that a measure
 * needs besides. UNIT_ROWS fills the lookup table UNITS, which serves plain quantities, the unit
 * after "per" and unit_name. AREA_AND_VOLUME is consulted for a pair of sides and has plurals
 * only, so even "1x1 m2" ends in "square meters". SCALE_WORDS must stay in lower case, because the
 * input is lowered before it is compared with them.
 */
#pragma once

#include "tn/en/UnitInfo.h"
#include "tn/en/UnitRow.h"

#include <array>
#include <string_view>
#include <utility>

// The English measure tables, shared by the measure class (tn/en/measure.h, tn/en/measure_units.h)
// and by the grammar builder, which compiles the same units into the English grammars. Plain
// constants, also read by sources compiled as C++17.
namespace veve::tn::en::measure {

// Several written forms share some names.
inline constexpr UnitInfo KILOMETERS_PER_HOUR{"kilometer per hour", "kilometers per hour"};
// For "lb" and "lbs"; the number decides between singular and plural, not the written form.
inline constexpr UnitInfo POUNDS{"pound", "pounds"};
// Both cases of the letter need a row, as keys are compared byte for byte.
inline constexpr UnitInfo LITERS{"liter", "liters"};
// "s" needs a space before it, while "sec" may follow a digit directly, as in "5sec".
inline constexpr UnitInfo SECONDS{"second", "seconds"};
inline constexpr UnitInfo HOURS{"hour", "hours"};
inline constexpr UnitInfo CELSIUS{"degree Celsius", "degrees Celsius"};
inline constexpr UnitInfo FAHRENHEIT{"degree Fahrenheit", "degrees Fahrenheit"};

// The order of the rows does not matter: they go into an unordered map, and candidates sorts the
// matches by length. Keys should be unique, since emplace keeps the first of two equal ones and
// drops the other silently. A key may end another, as "in" ends "min": in "5 min" the byte before
// "in" is "m", neither a space nor a digit, so "in" is no candidate. Units without a separate
// plural, such as "Hz", repeat the same name, because the plural is used for every number but one.
inline constexpr UnitRow UNIT_ROWS[] = {
    {"mm", {"millimeter", "millimeters"}},
    {"cm", {"centimeter", "centimeters"}},
    {"m", {"meter", "meters"}},
    {"km", {"kilometer", "kilometers"}},
    {"in", {"inch", "inches"}},
    {"ft", {"foot", "feet"}},
    {"yd", {"yard", "yards"}},
    {"mi", {"mile", "miles"}},
    {"mg", {"milligram", "milligrams"}},
    {"g", {"gram", "grams"}},
    {"kg", {"kilogram", "kilograms"}},
    {"lb", POUNDS},
    {"lbs", POUNDS},
    {"oz", {"ounce", "ounces"}},
    {"t", {"ton", "tons"}},
    {"ml", {"milliliter", "milliliters"}},
    {"l", LITERS},
    {"L", LITERS},
    {"gal", {"gallon", "gallons"}},
    {"tbsp", {"tablespoon", "tablespoons"}},
    {"tsp", {"teaspoon", "teaspoons"}},
    {"km/h", KILOMETERS_PER_HOUR},
    {"kmh", KILOMETERS_PER_HOUR},
    {"kph", KILOMETERS_PER_HOUR},
    {"mph", {"mile per hour", "miles per hour"}},
    {"m/s", {"meter per second", "meters per second"}},
    {"mbps", {"megabit per second", "megabits per second"}},
    {"gbps", {"gigabit per second", "gigabits per second"}},
    {"kbps", {"kilobit per second", "kilobits per second"}},
    {"s", SECONDS},
    {"sec", SECONDS},
    {"min", {"minute", "minutes"}},
    {"ms", {"millisecond", "milliseconds"}},
    {"h", HOURS},
    {"hr", HOURS},
    {"hrs", HOURS},
    {"\u00B0C", CELSIUS},
    {"C", CELSIUS},
    {"\u00B0F", FAHRENHEIT},
    {"F", FAHRENHEIT},
    {"\u00B0K", {"kelvin", "kelvin"}},
    {"\u2103", CELSIUS},
    {"\u2109", FAHRENHEIT},
    {"\u00B0", {"degree", "degrees"}},
    {"KB", {"kilobyte", "kilobytes"}},
    {"MB", {"megabyte", "megabytes"}},
    {"GB", {"gigabyte", "gigabytes"}},
    {"TB", {"terabyte", "terabytes"}},
    {"sq ft", {"square foot", "square feet"}},
    {"sq m", {"square meter", "square meters"}},
    {"sq km", {"square kilometer", "square kilometers"}},
    {"mm\u00B3", {"cubic millimeter", "cubic millimeters"}},
    {"cm\u00B3", {"cubic centimeter", "cubic centimeters"}},
    {"m\u00B3", {"cubic meter", "cubic meters"}},
    {"km\u00B3", {"cubic kilometer", "cubic kilometers"}},
    {"mm\u00B2", {"square millimeter", "square millimeters"}},
    {"mm2", {"square millimeter", "square millimeters"}},
    {"cm\u00B2", {"square centimeter", "square centimeters"}},
    {"cm2", {"square centimeter", "square centimeters"}},
    {"m\u00B2", {"square meter", "square meters"}},
    {"m2", {"square meter", "square meters"}},
    {"km\u00B2", {"square kilometer", "square kilometers"}},
    {"km2", {"square kilometer", "square kilometers"}},
    {"ft\u00B2", {"square foot", "square feet"}},
    {"ft2", {"square foot", "square feet"}},
    {"cm3", {"cubic centimeter", "cubic centimeters"}},
    {"m3", {"cubic meter", "cubic meters"}},
    {"Hz", {"hertz", "hertz"}},
    {"kHz", {"kilohertz", "kilohertz"}},
    {"MHz", {"megahertz", "megahertz"}},
    {"GHz", {"gigahertz", "gigahertz"}},
    {"psi", {"p s i", "p s i"}},
    {"atm", {"atmosphere", "atmospheres"}},
    {"%", {"percent", "percent"}},
};

// The area and volume forms after a dimension pair; not units of their own.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 13> AREA_AND_VOLUME{{
    {"m2", "square meters"},
    {"m\u00B2", "square meters"},
    {"km2", "square kilometers"},
    {"km\u00B2", "square kilometers"},
    {"cm2", "square centimeters"},
    {"cm\u00B2", "square centimeters"},
    {"mm2", "square millimeters"},
    {"mm\u00B2", "square millimeters"},
    {"ft2", "square feet"},
    {"m3", "cubic meters"},
    {"m\u00B3", "cubic meters"},
    {"km3", "cubic kilometers"},
    {"km\u00B3", "cubic kilometers"},
}};

// The scale words a whole number may carry before its unit ("5 million km"), in any ASCII case.
inline constexpr std::array<std::string_view, 4> SCALE_WORDS{"million", "billion", "thousand", "trillion"};

}  // namespace veve::tn::en::measure
