#pragma once

// C++17 only (OpenFst 1.7.9).
#include <fst/vector-fst.h>

namespace veve::fst {

// What a Grammar holds: the transducer in OpenFst's own vector form, which keeps each state's
// counts of input and output epsilons beside its arc list, so composition reads it directly.
struct GrammarData {
    ::fst::StdVectorFst fst;
};

}  // namespace veve::fst
