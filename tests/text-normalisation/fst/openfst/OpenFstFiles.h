#pragma once

// C++17 only (OpenFst 1.7.9).
#include "fst/Grammar.h"

#include <fst/vector-fst.h>

#include <sstream>
#include <string>

namespace veve::testing {

// The binary file OpenFst's own writer makes of the transducer.
template <class Arc>
std::string openfst_binary(const ::fst::VectorFst<Arc>& fst) {
    std::ostringstream out;
    fst.Write(out, ::fst::FstWriteOptions("test.fst"));
    return out.str();
}

// The transducer as a grammar, without a file between.
fst::Grammar grammar_of(const ::fst::StdVectorFst& fst);

}  // namespace veve::testing
