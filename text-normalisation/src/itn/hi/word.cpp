/*
 * Copies the text unchanged, so its white space stays as given.
 */
#include "itn/hi/word.h"

namespace veve::itn::hi::word {

std::string process(std::string_view text) { return std::string(text); }

}  // namespace veve::itn::hi::word
