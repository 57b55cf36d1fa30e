#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The German unit table of the measure class, shared with the grammar builder.
namespace veve::tn::de::measure {

using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 35 written unit symbols, compared byte for byte (case-sensitive), with their names.
inline constexpr std::array<UnitRow, 35> UNIT_ROWS{{
    {"mm", {"millimeter", "millimeter"}},
    {"cm", {"zentimeter", "zentimeter"}},
    {"m", {"meter", "meter"}},
    {"km", {"kilometer", "kilometer"}},
    {"in", {"zoll", "zoll"}},
    {"ft", {"fuss", "fuss"}},
    {"mi", {"meile", "meilen"}},
    {"mg", {"milligramm", "milligramm"}},
    {"g", {"gramm", "gramm"}},
    {"kg", {"kilogramm", "kilogramm"}},
    {"lb", {"pfund", "pfund"}},
    {"oz", {"unze", "unzen"}},
    {"t", {"tonne", "tonnen"}},
    {"ml", {"milliliter", "milliliter"}},
    {"l", {"liter", "liter"}},
    {"L", {"liter", "liter"}},
    {"km/h", {"kilometer pro stunde", "kilometer pro stunde"}},
    {"mph", {"meile pro stunde", "meilen pro stunde"}},
    {"m/s", {"meter pro sekunde", "meter pro sekunde"}},
    {"s", {"sekunde", "sekunden"}},
    {"sec", {"sekunde", "sekunden"}},
    {"min", {"minute", "minuten"}},
    {"h", {"stunde", "stunden"}},
    {"hr", {"stunde", "stunden"}},
    {"°C", {"grad celsius", "grad celsius"}},
    {"°F", {"grad fahrenheit", "grad fahrenheit"}},
    {"KB", {"kilobyte", "kilobyte"}},
    {"MB", {"megabyte", "megabyte"}},
    {"GB", {"gigabyte", "gigabyte"}},
    {"TB", {"terabyte", "terabyte"}},
    {"%", {"prozent", "prozent"}},
    {"Hz", {"hertz", "hertz"}},
    {"kHz", {"kilohertz", "kilohertz"}},
    {"MHz", {"megahertz", "megahertz"}},
    {"GHz", {"gigahertz", "gigahertz"}},
}};

// From unit symbol to names, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

}  // namespace veve::tn::de::measure
