#include "registry/standard/languages.h"

namespace veve::standard {

// Chinese: written-to-spoken parsers and spoken-to-written passes. Each class takes its entry here
// once its parser is built (registry.itn_zh.cardinal = itn::zh::cardinal::replace_zh_numbers);
// until then the entry stays empty and answers nothing.
void add_chinese(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
