#include "registry/standard/languages.h"

namespace veve::standard {

// French in both directions, with the reader of the two-word fallback. Each class takes its entry
// here once its parser is built (registry.itn_fr_words_to_number =
// itn::fr::cardinal::words_to_number); until then the entry stays empty and answers nothing.
void add_french(ParserRegistry& /*registry*/) {}

}  // namespace veve::standard
