/*
 * Finds a span's spoken form with one exact hash lookup after trimming.
 */
#include "tn/whitelist_table.h"

#include "text.h"

namespace veve::tn::whitelist_table {

std::optional<std::string> lookup(std::string_view span, const Lazy<Table>& table) {
    const auto found = table->find(text::trim_view(span));
    if (found == table->end()) return std::nullopt;
    // Copied, so the result owns its text apart from the table's views.
    return std::string(found->second);
}

}  // namespace veve::tn::whitelist_table
