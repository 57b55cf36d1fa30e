#pragma once

#include <string_view>
#include <vector>

#include "aurivox/tts/ssml/SSMLParsedTag.h"

namespace aurivox::SSMLTagParser {

// The element patterns (matched case-blind; group 1 the attributes, group 2 the content). The
// content may hold no "<", so nested elements and other markup are never tags.
inline constexpr std::string_view phonemePattern = R"(<phoneme\s+([^>]+)>([^<]*)</phoneme>)";
inline constexpr std::string_view subPattern = R"(<sub\s+([^>]+)>([^<]*)</sub>)";
inline constexpr std::string_view sayAsPattern = R"(<say-as\s+([^>]+)>([^<]*)</say-as>)";

// The phoneme, sub and say-as elements of the text, latest start first. An element without its
// required attribute (ph, alias, interpret-as) is no tag. Never fails; any thread.
std::vector<SSMLParsedTag> parse(std::string_view text);

}  // namespace aurivox::SSMLTagParser
