#pragma once

#include "fst/driver/Field.h"

#include <optional>
#include <string>
#include <vector>

// The candidate strings a verbalize grammar is offered for one token, one per field order.
namespace veve::fst::driver {

// Every ordering of the list, in lexicographic order of the given positions (the given order
// first): n! orderings, one empty ordering for an empty list.
std::vector<std::vector<Field>> perms(const std::vector<Field>& list);

// Every rendering of a field list: text fields as name: "value" and a space, flags as
// name: true and a space, groups as a space, the name, a space, an opening brace, a space, the
// group's rendering, a space, a closing brace and a space. A level holding a field named
// preserve_order renders in its given order only; levels below it are still permuted.
// Renderings of the first ordering come first. Nothing is capped.
std::vector<std::string> permute(const std::vector<Field>& fields);

// The rendering of the list holding the field alone, when that list has one rendering only (each
// group below it of one field, or holding preserve_order); else none.
std::optional<std::string> only_rendering(const Field& field);

}  // namespace veve::fst::driver
