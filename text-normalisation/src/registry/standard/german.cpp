#include "registry/standard/languages.h"

namespace veve::standard {

// German in both directions. Each class takes its entry here once its parser is built
// (registry.itn_de.time = itn::de::time::parse); until then the entry stays empty and answers
// nothing.
void add_german(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
