#pragma once

#include "tn/Stretch.h"

#include <string_view>
#include <vector>

namespace veve::tn::en::first_readings {

// The stretches of the sentence read from the words around them before the classes read the
// rest (tn/Stretch.h): scores, versions, the dashes of ranges, number signs, codes and the like.
std::vector<Stretch> read(std::string_view sentence);
// The same of each of the sentences, appended to `out` in their order.
void read_each(std::span<const std::string_view> sentences, std::vector<std::vector<Stretch>>& out);

}  // namespace veve::tn::en::first_readings
