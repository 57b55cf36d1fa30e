#include "registry/standard/languages.h"

namespace veve::standard {

// Japanese: written-to-spoken parsers and spoken-to-written passes. Each class takes its entry
// here once its parser is built (registry.itn_ja.cardinal =
// itn::ja::cardinal::replace_kanji_numbers); until then the entry stays empty and answers nothing.
void add_japanese(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
