#pragma once

// C++17 only (OpenFst 1.7.9).
#include <fst/vector-fst.h>

#include <cstdint>
#include <vector>

namespace veve::fst {

// The grammar as the engine's search by text position reads it, worked out once when the
// grammar is made: every state's arcs side by side in one array, those that read nothing first,
// then those that read a byte, sorted by that byte.
//
// The composition of a text with a grammar pairs each byte position with grammar states; arcs
// that read a byte go one position on, arcs that read nothing (input label 0) stay. Within one
// position those must be followed in an order where every state comes after all states that
// lead to it: each state's `rank` is its place in such an order. A state that only passes on
// (not final, one arc, which reads nothing: one step of a run of written output) is gone through
// without being kept; `run_end` is where its run stops.
//
// The search applies when every state's arcs are sorted by input label, every label is a byte,
// no arc reads and writes nothing (no epsilon arc, so epsilon removal folds no weight), and the
// arcs that read nothing form no cycle.
class LayeredSearchIndex {
public:
    struct Arc {
        int32_t next;
        float weight;
        uint8_t ilabel;
        uint8_t olabel;
    };
    struct State {
        uint32_t first;    // its first arc
        uint32_t reading;  // its first arc that reads a byte
        uint32_t end;      // one past its last arc
        uint32_t rank;
        int32_t run_end;   // the state itself unless it passes on
        float final;       // +infinity when not final
        bool run_free;     // every arc of the run from here to its end weighs 0
    };

    explicit LayeredSearchIndex(const ::fst::StdVectorFst& fst);

    bool usable() const { return usable_; }
    int32_t start() const { return start_; }
    const State& state(int32_t s) const { return states_[static_cast<size_t>(s)]; }
    const Arc& arc(uint32_t a) const { return arcs_[a]; }
    bool passes_on(int32_t s) const { return state(s).run_end != s; }

private:
    bool usable_ = false;
    int32_t start_ = -1;
    std::vector<State> states_;
    std::vector<Arc> arcs_;
};

}  // namespace veve::fst
