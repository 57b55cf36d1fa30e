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

}  // namespace veve::standard
