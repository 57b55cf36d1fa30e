#include "registry/standard/languages.h"

namespace veve::standard {

// English written to spoken. Each class takes its entry here once its parser is built
// (registry.tn_en.money = tn::en::money::parse); until then the entry stays empty and answers
// nothing.
void add_english_speech(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
