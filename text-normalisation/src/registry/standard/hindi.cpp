#include "registry/standard/languages.h"

namespace veve::standard {

// Hindi: written-to-spoken parsers and spoken-to-written passes. Each class takes its entry here
// once its parser is built (registry.itn_hi.cardinal = itn::hi::cardinal::process); until then the
// entry stays empty and answers nothing.
void add_hindi(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
