#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The Spanish unit table of the measure class, shared with the grammar builder.
namespace veve::tn::es::measure {

using tn::Gender;
using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 46 written unit symbols, compared byte for byte (case-sensitive), with their names and
// their gender. "in" is none of them: text in this language writes the inch out, and an "in"
// after a number is a word of the text ("in situ", a German or English phrase).
inline constexpr std::array<UnitRow, 50> UNIT_ROWS{{
    {"mm", {"milimetro", "milimetros", Gender::masculine}},
    {"cm", {"centimetro", "centimetros", Gender::masculine}},
    {"m", {"metro", "metros", Gender::masculine}},
    {"km", {"kilometro", "kilometros", Gender::masculine}},
    {"mm\u00B2", {"milimetro cuadrado", "milimetros cuadrados", Gender::masculine}},
    {"mm2", {"milimetro cuadrado", "milimetros cuadrados", Gender::masculine}},
    {"cm\u00B2", {"centimetro cuadrado", "centimetros cuadrados", Gender::masculine}},
    {"cm2", {"centimetro cuadrado", "centimetros cuadrados", Gender::masculine}},
    {"m\u00B2", {"metro cuadrado", "metros cuadrados", Gender::masculine}},
    {"m2", {"metro cuadrado", "metros cuadrados", Gender::masculine}},
    {"km\u00B2", {"kilometro cuadrado", "kilometros cuadrados", Gender::masculine}},
    {"km2", {"kilometro cuadrado", "kilometros cuadrados", Gender::masculine}},
    {"cm\u00B3", {"centimetro cubico", "centimetros cubicos", Gender::masculine}},
    {"cm3", {"centimetro cubico", "centimetros cubicos", Gender::masculine}},
    {"m\u00B3", {"metro cubico", "metros cubicos", Gender::masculine}},
    {"m3", {"metro cubico", "metros cubicos", Gender::masculine}},
    {"ft", {"pie", "pies", Gender::masculine}},
    {"mi", {"milla", "millas", Gender::feminine}},
    {"mg", {"miligramo", "miligramos", Gender::masculine}},
    {"g", {"gramo", "gramos", Gender::masculine}},
    {"kg", {"kilogramo", "kilogramos", Gender::masculine}},
    {"lb", {"libra", "libras", Gender::feminine}},
    {"oz", {"onza", "onzas", Gender::feminine}},
    {"t", {"tonelada", "toneladas", Gender::feminine}},
    {"ml", {"mililitro", "mililitros", Gender::masculine}},
    {"l", {"litro", "litros", Gender::masculine}},
    {"L", {"litro", "litros", Gender::masculine}},
    {"km/h", {"kilometro por hora", "kilometros por hora", Gender::masculine}},
    {"mph", {"milla por hora", "millas por hora", Gender::feminine}},
    {"m/s", {"metro por segundo", "metros por segundo", Gender::masculine}},
    {"s", {"segundo", "segundos", Gender::masculine}},
    {"sec", {"segundo", "segundos", Gender::masculine}},
    {"min", {"minuto", "minutos", Gender::masculine}},
    {"ms", {"milisegundo", "milisegundos", Gender::masculine}},
    {"h", {"hora", "horas", Gender::feminine}},
    {"hr", {"hora", "horas", Gender::feminine}},
    {"°C", {"grado celsius", "grados celsius", Gender::masculine}},
    {"°F", {"grado fahrenheit", "grados fahrenheit", Gender::masculine}},
    {"℃", {"grado celsius", "grados celsius", Gender::masculine}},
    {"℉", {"grado fahrenheit", "grados fahrenheit", Gender::masculine}},
    {"°", {"grado", "grados", Gender::masculine}},
    {"KB", {"kilobyte", "kilobytes", Gender::masculine}},
    {"MB", {"megabyte", "megabytes", Gender::masculine}},
    {"GB", {"gigabyte", "gigabytes", Gender::masculine}},
    {"TB", {"terabyte", "terabytes", Gender::masculine}},
    {"%", {"por ciento", "por ciento", Gender::masculine}},
    {"Hz", {"hercio", "hercios", Gender::masculine}},
    {"kHz", {"kilohercio", "kilohercios", Gender::masculine}},
    {"MHz", {"megahercio", "megahercios", Gender::masculine}},
    {"GHz", {"gigahercio", "gigahercios", Gender::masculine}},
}};

// From unit symbol to names, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

}  // namespace veve::tn::es::measure
