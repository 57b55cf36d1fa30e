#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The French unit table of the measure class, shared with the grammar builder.
namespace veve::tn::fr::measure {

using tn::Gender;
using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 46 written unit symbols, compared byte for byte (case-sensitive), with their names and
// their gender. "in" is none of them: text in this language writes the inch out, and an "in"
// after a number is a word of the text ("in situ", a German or English phrase).
inline constexpr std::array<UnitRow, 50> UNIT_ROWS{{
    {"mm", {"millimetre", "millimetres", Gender::masculine}},
    {"cm", {"centimetre", "centimetres", Gender::masculine}},
    {"m", {"metre", "metres", Gender::masculine}},
    {"km", {"kilometre", "kilometres", Gender::masculine}},
    {"mm\u00B2", {"millimetre carre", "millimetres carres", Gender::masculine}},
    {"mm2", {"millimetre carre", "millimetres carres", Gender::masculine}},
    {"cm\u00B2", {"centimetre carre", "centimetres carres", Gender::masculine}},
    {"cm2", {"centimetre carre", "centimetres carres", Gender::masculine}},
    {"m\u00B2", {"metre carre", "metres carres", Gender::masculine}},
    {"m2", {"metre carre", "metres carres", Gender::masculine}},
    {"km\u00B2", {"kilometre carre", "kilometres carres", Gender::masculine}},
    {"km2", {"kilometre carre", "kilometres carres", Gender::masculine}},
    {"cm\u00B3", {"centimetre cube", "centimetres cubes", Gender::masculine}},
    {"cm3", {"centimetre cube", "centimetres cubes", Gender::masculine}},
    {"m\u00B3", {"metre cube", "metres cubes", Gender::masculine}},
    {"m3", {"metre cube", "metres cubes", Gender::masculine}},
    {"ft", {"pied", "pieds", Gender::masculine}},
    {"mi", {"mile", "miles", Gender::masculine}},
    {"mg", {"milligramme", "milligrammes", Gender::masculine}},
    {"g", {"gramme", "grammes", Gender::masculine}},
    {"kg", {"kilogramme", "kilogrammes", Gender::masculine}},
    {"lb", {"livre", "livres", Gender::feminine}},
    {"oz", {"once", "onces", Gender::feminine}},
    {"t", {"tonne", "tonnes", Gender::feminine}},
    {"ml", {"millilitre", "millilitres", Gender::masculine}},
    {"l", {"litre", "litres", Gender::masculine}},
    {"L", {"litre", "litres", Gender::masculine}},
    {"km/h", {"kilometre par heure", "kilometres par heure", Gender::masculine}},
    {"mph", {"mile par heure", "miles par heure", Gender::masculine}},
    {"m/s", {"metre par seconde", "metres par seconde", Gender::masculine}},
    {"s", {"seconde", "secondes", Gender::feminine}},
    {"sec", {"seconde", "secondes", Gender::feminine}},
    {"min", {"minute", "minutes", Gender::feminine}},
    {"ms", {"milliseconde", "millisecondes", Gender::feminine}},
    {"h", {"heure", "heures", Gender::feminine}},
    {"hr", {"heure", "heures", Gender::feminine}},
    {"°C", {"degre celsius", "degres celsius", Gender::masculine}},
    {"°F", {"degre fahrenheit", "degres fahrenheit", Gender::masculine}},
    {"℃", {"degre celsius", "degres celsius", Gender::masculine}},
    {"℉", {"degre fahrenheit", "degres fahrenheit", Gender::masculine}},
    {"°", {"degre", "degres", Gender::masculine}},
    {"KB", {"kilooctet", "kilooctets", Gender::masculine}},
    {"MB", {"megaoctet", "megaoctets", Gender::masculine}},
    {"GB", {"gigaoctet", "gigaoctets", Gender::masculine}},
    {"TB", {"teraoctet", "teraoctets", Gender::masculine}},
    {"%", {"pour cent", "pour cent", Gender::masculine}},
    {"Hz", {"hertz", "hertz", Gender::masculine}},
    {"kHz", {"kilohertz", "kilohertz", Gender::masculine}},
    {"MHz", {"megahertz", "megahertz", Gender::masculine}},
    {"GHz", {"gigahertz", "gigahertz", Gender::masculine}},
}};

// From unit symbol to names, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

}  // namespace veve::tn::fr::measure
