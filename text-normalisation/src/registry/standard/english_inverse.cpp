#include "registry/standard/languages.h"

namespace veve::standard {

// English spoken to written. Each class takes its entry here once its parser is built
// (registry.itn_en.money = itn::en::money::parse); until then the entry stays empty and answers
// nothing.
void add_english_inverse(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
