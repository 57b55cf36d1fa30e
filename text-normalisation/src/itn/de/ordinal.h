#pragma once

#include <optional>
#include <string>
#include <string_view>

// German spoken ordinals of ten and more to digits with a full stop, after an optional article
// or contracted preposition: "der zwanzigste" is "der 20.", "elfter" "11.", "einhunderterste"
// "101.". The ordinals zero to nine alone come back as words, so that no later class reads
// them. Pure and thread-safe.
namespace veve::itn::de::ordinal {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::ordinal
