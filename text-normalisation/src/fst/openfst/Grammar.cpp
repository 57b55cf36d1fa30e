/*
 * Builds the position search index once from the shared transducer at construction, then answers
 * start and size queries from that transducer.
 */
#include "fst/Grammar.h"

#include "fst/openfst/GrammarData.h"
#include "fst/openfst/LayeredSearchIndex.h"

#include <utility>

namespace veve::fst {

// Needs a non-null `data`. The index is built from `data_`, since `data` is already moved from, so
// `data_` must be initialised first.
Grammar::Grammar(std::shared_ptr<const GrammarData> data, uint64_t properties)
    : data_(std::move(data)),
      layered_(std::make_shared<const LayeredSearchIndex>(data_->fst)),
      properties_(properties) {}

std::optional<uint32_t> Grammar::start() const {
    const auto s = data_->fst.Start();
    // kNoStateId is -1; cast unchecked, it would come out as state 4294967295.
    if (s == ::fst::kNoStateId) return std::nullopt;
    return static_cast<uint32_t>(s);
}

size_t Grammar::num_states() const { return static_cast<size_t>(data_->fst.NumStates()); }

// Adds up the arc counts state by state on each call, so the cost grows with the number of states.
size_t Grammar::num_arcs() const {
    size_t arcs = 0;
    for (::fst::StateIterator<::fst::StdVectorFst> it(data_->fst); !it.Done(); it.Next())
        arcs += data_->fst.NumArcs(it.Value());
    return arcs;
}

}  // namespace veve::fst
