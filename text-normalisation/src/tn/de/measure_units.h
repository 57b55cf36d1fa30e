#pragma once

#include "Lazy.h"
#include "tn/unit_table.h"

#include <array>
#include <string_view>

// The German unit table of the measure class, shared with the grammar builder.
namespace veve::tn::de::measure {

using tn::Gender;
using unit_table::UnitInfo;
using unit_table::UnitRow;
using unit_table::UnitTable;

// The 50 written unit symbols, compared byte for byte (case-sensitive), with their names and
// their gender. "in" is none of them: after a number it is the preposition in this language.
inline constexpr std::array<UnitRow, 54> UNIT_ROWS{{
    {"mm", {"millimeter", "millimeter", Gender::masculine}},
    {"cm", {"zentimeter", "zentimeter", Gender::masculine}},
    {"m", {"meter", "meter", Gender::masculine}},
    {"km", {"kilometer", "kilometer", Gender::masculine}},
    {"mm\u00B2", {"quadratmillimeter", "quadratmillimeter", Gender::masculine}},
    {"mm2", {"quadratmillimeter", "quadratmillimeter", Gender::masculine}},
    {"cm\u00B2", {"quadratzentimeter", "quadratzentimeter", Gender::masculine}},
    {"cm2", {"quadratzentimeter", "quadratzentimeter", Gender::masculine}},
    {"m\u00B2", {"quadratmeter", "quadratmeter", Gender::masculine}},
    {"m2", {"quadratmeter", "quadratmeter", Gender::masculine}},
    {"km\u00B2", {"quadratkilometer", "quadratkilometer", Gender::masculine}},
    {"km2", {"quadratkilometer", "quadratkilometer", Gender::masculine}},
    {"cm\u00B3", {"kubikzentimeter", "kubikzentimeter", Gender::masculine}},
    {"cm3", {"kubikzentimeter", "kubikzentimeter", Gender::masculine}},
    {"m\u00B3", {"kubikmeter", "kubikmeter", Gender::masculine}},
    {"m3", {"kubikmeter", "kubikmeter", Gender::masculine}},
    {"ft", {"fuss", "fuss", Gender::masculine}},
    {"mi", {"meile", "meilen", Gender::feminine}},
    {"mg", {"milligramm", "milligramm", Gender::neuter}},
    {"g", {"gramm", "gramm", Gender::neuter}},
    {"kg", {"kilogramm", "kilogramm", Gender::neuter}},
    {"lb", {"pfund", "pfund", Gender::neuter}},
    {"oz", {"unze", "unzen", Gender::feminine}},
    {"t", {"tonne", "tonnen", Gender::feminine}},
    {"ml", {"milliliter", "milliliter", Gender::neuter}},
    {"l", {"liter", "liter", Gender::neuter}},
    {"L", {"liter", "liter", Gender::neuter}},
    {"km/h", {"kilometer pro stunde", "kilometer pro stunde", Gender::masculine}},
    {"mph", {"meile pro stunde", "meilen pro stunde", Gender::feminine}},
    {"m/s", {"meter pro sekunde", "meter pro sekunde", Gender::masculine}},
    {"s", {"sekunde", "sekunden", Gender::feminine}},
    {"sec", {"sekunde", "sekunden", Gender::feminine}},
    {"min", {"minute", "minuten", Gender::feminine}},
    {"ms", {"millisekunde", "millisekunden", Gender::feminine}},
    {"h", {"stunde", "stunden", Gender::feminine}},
    {"hr", {"stunde", "stunden", Gender::feminine}},
    {"Std.", {"stunde", "stunden", Gender::feminine}},
    {"Std", {"stunde", "stunden", Gender::feminine}},
    {"Min.", {"minute", "minuten", Gender::feminine}},
    {"Sek.", {"sekunde", "sekunden", Gender::feminine}},
    {"°C", {"grad celsius", "grad celsius", Gender::masculine}},
    {"°F", {"grad fahrenheit", "grad fahrenheit", Gender::masculine}},
    {"℃", {"grad celsius", "grad celsius", Gender::masculine}},
    {"℉", {"grad fahrenheit", "grad fahrenheit", Gender::masculine}},
    {"°", {"grad", "grad", Gender::masculine}},
    {"KB", {"kilobyte", "kilobyte", Gender::neuter}},
    {"MB", {"megabyte", "megabyte", Gender::neuter}},
    {"GB", {"gigabyte", "gigabyte", Gender::neuter}},
    {"TB", {"terabyte", "terabyte", Gender::neuter}},
    {"%", {"prozent", "prozent", Gender::neuter}},
    {"Hz", {"hertz", "hertz", Gender::neuter}},
    {"kHz", {"kilohertz", "kilohertz", Gender::neuter}},
    {"MHz", {"megahertz", "megahertz", Gender::neuter}},
    {"GHz", {"gigahertz", "gigahertz", Gender::neuter}},
}};

// From unit symbol to names, built on first use and read-only afterwards.
extern const Lazy<UnitTable> UNITS;

}  // namespace veve::tn::de::measure
