#include "tn/en/measure_units.h"

#include "ascii.h"

#include <algorithm>

namespace veve::tn::en::measure {
namespace {

struct Row {
    std::string_view key;
    UnitInfo names;
};

constexpr UnitInfo KILOMETERS_PER_HOUR{"kilometer per hour", "kilometers per hour"};
constexpr UnitInfo POUNDS{"pound", "pounds"};
constexpr UnitInfo LITERS{"liter", "liters"};
constexpr UnitInfo SECONDS{"second", "seconds"};
constexpr UnitInfo HOURS{"hour", "hours"};
constexpr UnitInfo CELSIUS{"degree Celsius", "degrees Celsius"};
constexpr UnitInfo FAHRENHEIT{"degree Fahrenheit", "degrees Fahrenheit"};

constexpr Row ROWS[] = {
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
    {"h", HOURS},
    {"hr", HOURS},
    {"hrs", HOURS},
    {"\u00B0C", CELSIUS},
    {"C", CELSIUS},
    {"\u00B0F", FAHRENHEIT},
    {"F", FAHRENHEIT},
    {"\u00B0K", {"kelvin", "kelvin"}},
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
    {"Hz", {"hertz", "hertz"}},
    {"kHz", {"kilohertz", "kilohertz"}},
    {"MHz", {"megahertz", "megahertz"}},
    {"GHz", {"gigahertz", "gigahertz"}},
    {"psi", {"p s i", "p s i"}},
    {"atm", {"atmosphere", "atmospheres"}},
    {"%", {"percent", "percent"}},
};

UnitTable build_units() {
    UnitTable table;
    for (const Row& row : ROWS) table.emplace(row.key, row.names);
    return table;
}

}  // namespace

constinit const Lazy<UnitTable> UNITS{&build_units};

bool is_candidate(std::string_view t, std::string_view k) {
    if (t.size() < k.size() || !t.ends_with(k)) return false;
    if (t.size() == k.size()) return true;
    const char before = t[t.size() - k.size() - 1];
    if (k.size() == 1 && ascii::is_letter(k.front())) return before == ' ';
    // A character of several bytes ends in a continuation byte, never a space or a digit.
    return before == ' ' || ascii::is_digit(before);
}

std::vector<Candidate> candidates(std::string_view t) {
    std::vector<Candidate> found;
    for (const auto& [key, names] : *UNITS)
        if (is_candidate(t, key)) found.emplace_back(key, &names);
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.first.size() > b.first.size(); });
    return found;
}

bool is_digit_run(std::string_view text) { return std::all_of(text.begin(), text.end(), ascii::is_digit); }

std::string remove_commas(std::string_view text) { return ascii::without(text, ','); }

}  // namespace veve::tn::en::measure
