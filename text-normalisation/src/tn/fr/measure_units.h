#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The French unit table of the measure class, shared with the grammar builder.
namespace veve::tn::fr::measure {

using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 35 written unit symbols, compared byte for byte (case-sensitive), with their names.
inline constexpr std::array<UnitRow, 35> UNIT_ROWS{{
    {"mm", {"millimetre", "millimetres"}},
    {"cm", {"centimetre", "centimetres"}},
    {"m", {"metre", "metres"}},
    {"km", {"kilometre", "kilometres"}},
    {"in", {"pouce", "pouces"}},
    {"ft", {"pied", "pieds"}},
    {"mi", {"mile", "miles"}},
    {"mg", {"milligramme", "milligrammes"}},
    {"g", {"gramme", "grammes"}},
    {"kg", {"kilogramme", "kilogrammes"}},
    {"lb", {"livre", "livres"}},
    {"oz", {"once", "onces"}},
    {"t", {"tonne", "tonnes"}},
    {"ml", {"millilitre", "millilitres"}},
    {"l", {"litre", "litres"}},
    {"L", {"litre", "litres"}},
    {"km/h", {"kilometre par heure", "kilometres par heure"}},
    {"mph", {"mile par heure", "miles par heure"}},
    {"m/s", {"metre par seconde", "metres par seconde"}},
    {"s", {"seconde", "secondes"}},
    {"sec", {"seconde", "secondes"}},
    {"min", {"minute", "minutes"}},
    {"h", {"heure", "heures"}},
    {"hr", {"heure", "heures"}},
    {"°C", {"degre celsius", "degres celsius"}},
    {"°F", {"degre fahrenheit", "degres fahrenheit"}},
    {"KB", {"kilooctet", "kilooctets"}},
    {"MB", {"megaoctet", "megaoctets"}},
    {"GB", {"gigaoctet", "gigaoctets"}},
    {"TB", {"teraoctet", "teraoctets"}},
    {"%", {"pour cent", "pour cent"}},
    {"Hz", {"hertz", "hertz"}},
    {"kHz", {"kilohertz", "kilohertz"}},
    {"MHz", {"megahertz", "megahertz"}},
    {"GHz", {"gigahertz", "gigahertz"}},
}};

// From unit symbol to names, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

}  // namespace veve::tn::fr::measure
