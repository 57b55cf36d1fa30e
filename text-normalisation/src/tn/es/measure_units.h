#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The Spanish unit table of the measure class, shared with the grammar builder.
namespace veve::tn::es::measure {

using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 35 written unit symbols, compared byte for byte (case-sensitive), with their names.
inline constexpr std::array<UnitRow, 35> UNIT_ROWS{{
    {"mm", {"milimetro", "milimetros"}},
    {"cm", {"centimetro", "centimetros"}},
    {"m", {"metro", "metros"}},
    {"km", {"kilometro", "kilometros"}},
    {"in", {"pulgada", "pulgadas"}},
    {"ft", {"pie", "pies"}},
    {"mi", {"milla", "millas"}},
    {"mg", {"miligramo", "miligramos"}},
    {"g", {"gramo", "gramos"}},
    {"kg", {"kilogramo", "kilogramos"}},
    {"lb", {"libra", "libras"}},
    {"oz", {"onza", "onzas"}},
    {"t", {"tonelada", "toneladas"}},
    {"ml", {"mililitro", "mililitros"}},
    {"l", {"litro", "litros"}},
    {"L", {"litro", "litros"}},
    {"km/h", {"kilometro por hora", "kilometros por hora"}},
    {"mph", {"milla por hora", "millas por hora"}},
    {"m/s", {"metro por segundo", "metros por segundo"}},
    {"s", {"segundo", "segundos"}},
    {"sec", {"segundo", "segundos"}},
    {"min", {"minuto", "minutos"}},
    {"h", {"hora", "horas"}},
    {"hr", {"hora", "horas"}},
    {"°C", {"grado celsius", "grados celsius"}},
    {"°F", {"grado fahrenheit", "grados fahrenheit"}},
    {"KB", {"kilobyte", "kilobytes"}},
    {"MB", {"megabyte", "megabytes"}},
    {"GB", {"gigabyte", "gigabytes"}},
    {"TB", {"terabyte", "terabytes"}},
    {"%", {"por ciento", "por ciento"}},
    {"Hz", {"hercio", "hercios"}},
    {"kHz", {"kilohercio", "kilohercios"}},
    {"MHz", {"megahercio", "megahercios"}},
    {"GHz", {"gigahercio", "gigahercios"}},
}};

// From unit symbol to names, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

}  // namespace veve::tn::es::measure
