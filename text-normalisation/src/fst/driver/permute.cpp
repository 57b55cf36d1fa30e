#include "fst/driver/permute.h"

#include <algorithm>

namespace veve::fst::driver {

std::vector<std::vector<Field>> perms(const std::vector<Field>& list) {
    if (list.size() < 2) return {list};
    std::vector<std::vector<Field>> orderings;
    for (size_t i = 0; i < list.size(); ++i) {
        std::vector<Field> rest = list;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::vector<Field>& ordering : perms(rest)) {
            ordering.insert(ordering.begin(), list[i]);
            orderings.push_back(std::move(ordering));
        }
    }
    return orderings;
}

namespace {

// Each prefix followed by the field's renderings, in place where the field has one.
void extend(std::vector<std::string>& prefixes, const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field.value.value)) {
        for (std::string& prefix : prefixes) {
            prefix.reserve(prefix.size() + field.name.size() + text->size() + 5);
            prefix.append(field.name).append(": \"").append(*text).append("\" ");
        }
        return;
    }
    if (std::holds_alternative<Val::Flag>(field.value.value)) {
        for (std::string& prefix : prefixes) prefix.append(field.name).append(": true ");
        return;
    }
    const std::vector<std::string> inner = permute(std::get<std::vector<Field>>(field.value.value));
    const auto append = [&](std::string& to, const std::string& rendering) {
        to.reserve(to.size() + field.name.size() + rendering.size() + 7);
        to.append(" ").append(field.name).append(" { ").append(rendering).append(" } ");
    };
    if (inner.size() == 1) {
        for (std::string& prefix : prefixes) append(prefix, inner.front());
        return;
    }
    std::vector<std::string> extended;
    extended.reserve(prefixes.size() * inner.size());
    for (const std::string& prefix : prefixes)
        for (const std::string& rendering : inner) append(extended.emplace_back(prefix), rendering);
    prefixes = std::move(extended);
}

}  // namespace

std::vector<std::string> permute(const std::vector<Field>& fields) {
    const bool preserve = std::any_of(fields.begin(), fields.end(),
                                      [](const Field& field) { return field.name == "preserve_order"; });
    // The orderings as positions, in lexicographic order: the order perms gives them in.
    std::vector<size_t> order(fields.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<std::string> renderings;
    do {
        std::vector<std::string> prefixes{""};
        for (const size_t i : order) extend(prefixes, fields[i]);
        for (std::string& prefix : prefixes) renderings.push_back(std::move(prefix));
    } while (!preserve && std::next_permutation(order.begin(), order.end()));
    return renderings;
}

}  // namespace veve::fst::driver
