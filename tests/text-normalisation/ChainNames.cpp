/*
 * Qualifies, concatenates and subtracts lists of names, returning new lists that keep the input
 * order.
 */
#include "ChainNames.h"

#include <algorithm>

namespace veve::testing {

Names prefixed(const std::string& module, const Names& classes) {
    Names out;
    for (const auto& name : classes) out.push_back(module + "::" + name);
    return out;
}

// Duplicates stay: {a} and {a, b} give {a, a, b}.
Names joined(const Names& first, const Names& second) {
    Names out = first;
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

Names without(Names names, const Names& removed) {
    // Erases every copy of a listed name, editing only the by-value parameter.
    std::erase_if(names, [&](const std::string& name) {
        return std::find(removed.begin(), removed.end(), name) != removed.end();
    });
    return names;
}

}  // namespace veve::testing
