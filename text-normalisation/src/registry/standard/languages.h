#pragma once

#include "registry/ParserRegistry.h"

// The standard registry's entries, one function per language (and for English per direction),
// each putting in the parsers that language has.
namespace veve::standard {

void add_english_inverse(ParserRegistry& registry);
void add_english_speech(ParserRegistry& registry);
void add_german(ParserRegistry& registry);
void add_spanish(ParserRegistry& registry);
void add_french(ParserRegistry& registry);
void add_hindi(ParserRegistry& registry);
void add_japanese(ParserRegistry& registry);
void add_chinese(ParserRegistry& registry);

// The test of which tokens may stand in a span that the language's closed-vocabulary
// spoken-to-written classes read (KnownTokens over known_words), built on its first use.
TokenTest known_tokens(Language language);

}  // namespace veve::standard
