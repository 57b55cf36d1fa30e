#pragma once

#include <optional>
#include <string>
#include <string_view>

// One token mixing letters, digits and symbols, for speech: letters as written, digits one by
// one, symbols as words ("AT&T" is "AT and T", "mp3" "mp three", "50%" "five zero percent"). The
// token must hold a symbol, or letters and digits with a small letter among them ("MP3" and
// "hello" are not read). Asked in the sentence search only. Pure and thread-safe.
namespace veve::tn::en::word {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::word
