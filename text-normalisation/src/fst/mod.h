#pragma once

#include "fst/Grammar.h"

#include <string_view>

// Loading the grammars built into the library. C++17-compatible: the grammar builder loads
// every file it writes with the same code.
namespace veve::fst {

// Gunzips one embedded grammar file (its first gzip member) and parses the OpenFst binary in
// it. A file that does not unpack or parse is a defect of the program, not of any input: the
// process stops, after writing "bundled grammar is valid gzip" or "bundled grammar is valid
// OpenFST binary" and what was wrong to standard error.
Grammar load_gz(std::string_view bytes);

// The parse alone, for an OpenFst binary vector transducer with standard arcs (tropical
// weights), version 2 or later; throws GrammarFormatError (binary) when it is not one.
Grammar parse_grammar(std::string_view binary);

}  // namespace veve::fst
