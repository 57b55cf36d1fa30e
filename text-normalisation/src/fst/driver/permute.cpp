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

std::vector<std::string> extend(const std::vector<std::string>& prefixes, const Field& field) {
    std::vector<std::string> extended;
    if (const auto* text = std::get_if<std::string>(&field.value.value)) {
        for (const std::string& prefix : prefixes) extended.push_back(prefix + field.name + ": \"" + *text + "\" ");
    } else if (std::holds_alternative<Val::Flag>(field.value.value)) {
        for (const std::string& prefix : prefixes) extended.push_back(prefix + field.name + ": true ");
    } else {
        const std::vector<std::string> inner = permute(std::get<std::vector<Field>>(field.value.value));
        for (const std::string& prefix : prefixes)
            for (const std::string& rendering : inner)
                extended.push_back(prefix + " " + field.name + " { " + rendering + " } ");
    }
    return extended;
}

}  // namespace

std::vector<std::string> permute(const std::vector<Field>& fields) {
    const bool preserve = std::any_of(fields.begin(), fields.end(),
                                      [](const Field& field) { return field.name == "preserve_order"; });
    const std::vector<std::vector<Field>> orderings = preserve ? std::vector<std::vector<Field>>{fields} : perms(fields);
    std::vector<std::string> renderings;
    for (const std::vector<Field>& ordering : orderings) {
        std::vector<std::string> prefixes{""};
        for (const Field& field : ordering) prefixes = extend(prefixes, field);
        renderings.insert(renderings.end(), prefixes.begin(), prefixes.end());
    }
    return renderings;
}

}  // namespace veve::fst::driver
