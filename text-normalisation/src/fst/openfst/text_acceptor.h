#pragma once

// C++17 only (OpenFst 1.7.9).
#include <fst/vector-fst.h>

#include <string_view>

namespace veve::fst {

// The text as OpenFst reads it: one state per byte boundary, one arc per byte with the byte
// as both labels and weight 0, the last state final. The engine composes it with a grammar.
::fst::StdVectorFst text_acceptor(std::string_view text);

}  // namespace veve::fst
