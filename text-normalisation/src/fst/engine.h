#pragma once

#include "fst/Grammar.h"

#include <optional>
#include <string>
#include <string_view>

// Running one text through one grammar. C++17-compatible.
namespace veve::fst::engine {

// The output of the grammar's best path for the text's bytes: the composition of the text with
// the grammar (sequence filter), trimmed and without epsilon transitions, searched in
// topological order; ties go to the path relaxed first and to the lowest-numbered final state.
// Invalid UTF-8 in the output becomes U+FFFD. None when the grammar has no path for the text,
// when the best path outputs nothing, or when OpenFst reports an error. The grammar is only
// read; any number of threads may apply the same grammar at once. A grammar whose composition
// has cycles still gives an answer (the search visits each state once).
//
// The composition is first searched position by position, building only the states the text
// reaches, which costs time in proportion to the text; only when that search meets a tie that
// the composition's numbering of states would decide is a composition built, and only of the
// stretch of text around the tie between the nearest positions on either side that every path
// passes through one state. A stretch of more than a few hundred bytes (a run of tokens whose
// readings tie all along it) is cut into pieces at blanks or marks and each piece decided on its
// own, so that the time and the room a text takes grow with its length alone.
std::optional<std::string> apply(const Grammar& grammar, std::string_view text);

// The same answer from the composition of the whole text built in full, without the search by
// position: what apply is held against.
std::optional<std::string> apply_in_full(const Grammar& grammar, std::string_view text);

}  // namespace veve::fst::engine
