#pragma once

#include <span>
#include <string_view>

namespace veve::tn::en {

// A symbol and the word it is spoken as ("#", "hash").
struct SymbolWord {
    std::string_view written;
    std::string_view word;

    // The first row of the table that the text begins with; null when none does.
    static const SymbolWord* at_start(std::span<const SymbolWord> table, std::string_view text) {
        for (const SymbolWord& symbol : table)
            if (text.starts_with(symbol.written)) return &symbol;
        return nullptr;
    }
};

}  // namespace veve::tn::en
