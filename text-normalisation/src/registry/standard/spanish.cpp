#include "registry/standard/languages.h"

namespace veve::standard {

// Spanish in both directions. Each class takes its entry here once its parser is built
// (registry.tn_es.money = tn::es::money::parse); until then the entry stays empty and answers
// nothing.
void add_spanish(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
