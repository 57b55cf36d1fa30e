#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Spoken English punctuation names that make up the whole span ("question mark" is "?"). Pure
// and thread-safe.
namespace veve::itn::en::punctuation {

using Table = std::vector<std::pair<std::string_view, std::string_view>>;

// The 38 names and their marks, in the order they are tried. Built on first use, by one thread
// while concurrent first users wait.
extern const Lazy<Table> PUNCTUATION;

std::optional<std::string> parse(std::string_view text);

}  // namespace veve::itn::en::punctuation
