#pragma once

#include "tn/Gender.h"

#include <string_view>
#include <unordered_map>

// The unit tables of the German, Spanish and French measure classes: each language lists its
// written unit symbols with their spoken names, read by the measure class and the grammar builder.
namespace veve::tn::unit_table {

// The spoken names of one unit ("tonne", "tonnen") and their gender, which the German, Spanish
// and French word for one follows; the other languages leave it masculine.
struct UnitInfo {
    std::string_view singular;
    std::string_view plural;
    Gender gender = Gender::masculine;
};

struct UnitRow {
    std::string_view key;
    UnitInfo info;
};

using UnitTable = std::unordered_map<std::string_view, UnitInfo>;

// The table of the rows, from unit symbol to names: the builder of a language's table on first use.
template <const auto& rows>
UnitTable table_of() {
    UnitTable table;
    for (const UnitRow& row : rows) table.emplace(row.key, row.info);
    return table;
}

}  // namespace veve::tn::unit_table
