#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The Hindi unit table of the measure class, shared with the grammar builder.
namespace veve::tn::hi::measure {

using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 47 written unit symbols, compared byte for byte (case-sensitive), with their names; only
// the hour has a plural of its own.
inline constexpr std::array<UnitRow, 51> UNIT_ROWS{{
    {"mm", {"millimetre", "millimetre"}},
    {"cm", {"centimetre", "centimetre"}},
    {"m", {"metre", "metre"}},
    {"km", {"kilometre", "kilometre"}},
    {"mm\u00B2", {"varg millimetre", "varg millimetre"}},
    {"mm2", {"varg millimetre", "varg millimetre"}},
    {"cm\u00B2", {"varg centimetre", "varg centimetre"}},
    {"cm2", {"varg centimetre", "varg centimetre"}},
    {"m\u00B2", {"varg metre", "varg metre"}},
    {"m2", {"varg metre", "varg metre"}},
    {"km\u00B2", {"varg kilometre", "varg kilometre"}},
    {"km2", {"varg kilometre", "varg kilometre"}},
    {"cm\u00B3", {"ghan centimetre", "ghan centimetre"}},
    {"cm3", {"ghan centimetre", "ghan centimetre"}},
    {"m\u00B3", {"ghan metre", "ghan metre"}},
    {"m3", {"ghan metre", "ghan metre"}},
    {"in", {"inch", "inch"}},
    {"ft", {"feet", "feet"}},
    {"mi", {"mile", "mile"}},
    {"mg", {"milligram", "milligram"}},
    {"g", {"gram", "gram"}},
    {"kg", {"kilogram", "kilogram"}},
    {"lb", {"pound", "pound"}},
    {"oz", {"aunce", "aunce"}},
    {"t", {"tan", "tan"}},
    {"ml", {"millilitre", "millilitre"}},
    {"l", {"litre", "litre"}},
    {"L", {"litre", "litre"}},
    {"km/h", {"kilometre prati ghanta", "kilometre prati ghanta"}},
    {"mph", {"mile prati ghanta", "mile prati ghanta"}},
    {"m/s", {"metre prati second", "metre prati second"}},
    {"s", {"second", "second"}},
    {"sec", {"second", "second"}},
    {"min", {"minat", "minat"}},
    {"ms", {"millisecond", "millisecond"}},
    {"h", {"ghanta", "ghante"}},
    {"hr", {"ghanta", "ghante"}},
    {"\u00B0C", {"digri selsiyas", "digri selsiyas"}},
    {"\u00B0F", {"digri farenheit", "digri farenheit"}},
    {"\u2103", {"digri selsiyas", "digri selsiyas"}},
    {"\u2109", {"digri farenheit", "digri farenheit"}},
    {"\u00B0", {"digri", "digri"}},
    {"KB", {"kilobyte", "kilobyte"}},
    {"MB", {"megabyte", "megabyte"}},
    {"GB", {"gigabyte", "gigabyte"}},
    {"TB", {"terabyte", "terabyte"}},
    {"%", {"pratishat", "pratishat"}},
    {"Hz", {"hertz", "hertz"}},
    {"kHz", {"kilohertz", "kilohertz"}},
    {"MHz", {"megahertz", "megahertz"}},
    {"GHz", {"gigahertz", "gigahertz"}},
}};

}  // namespace veve::tn::hi::measure
