#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Spanish written telephone numbers for speech, digit by digit and group by group:
// "+34 612 345 678" is "mas tres cuatro, seis uno dos, tres cuatro cinco, seis siete ocho". A
// number grouped by thousands with full stops ("1.234.567"), a decimal number ("3.141592") and a
// negative one ("-11026998") are numbers, not telephone numbers. Pure and thread-safe.
namespace veve::tn::es::telephone {

// The digit groups of a text: blanks, "(", ")", "-" and "." close a group, other characters
// are skipped.
std::vector<std::string> split_phone_groups(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::telephone
