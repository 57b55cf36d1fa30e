/*
 * Returns its input unchanged, as a string of its own.
 */
#include "itn/zh/word.h"

namespace veve::itn::zh::word {

std::string process(std::string_view text) { return std::string(text); }

}  // namespace veve::itn::zh::word
