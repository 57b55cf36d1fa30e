#include "fst/openfst/LayeredSearchIndex.h"

#include <limits>
#include <optional>
#include <utility>

namespace veve::fst {
namespace {

using ::fst::StdArc;
using StateId = StdArc::StateId;

bool searchable_arcs(const ::fst::StdVectorFst& fst) {
    for (StateId s = 0; s < fst.NumStates(); ++s) {
        StdArc::Label previous = 0;
        for (::fst::ArcIterator<::fst::StdVectorFst> it(fst, s); !it.Done(); it.Next()) {
            const StdArc& arc = it.Value();
            if (arc.ilabel < previous || arc.ilabel > 255 || arc.olabel < 0 || arc.olabel > 255) return false;
            if (arc.ilabel == 0 && arc.olabel == 0) return false;
            previous = arc.ilabel;
        }
    }
    return true;
}

// The finishing order of a depth-first search over the arcs that read nothing, or nothing when
// they form a cycle. Reversed, it is an order in which every state follows those leading to it.
std::optional<std::vector<StateId>> finishing_order(const ::fst::StdVectorFst& fst) {
    const auto n = static_cast<size_t>(fst.NumStates());
    enum class Mark : uint8_t { fresh, open, done };
    std::vector<Mark> mark(n, Mark::fresh);
    std::vector<StateId> finished;
    finished.reserve(n);
    std::vector<std::pair<StateId, size_t>> stack;
    for (StateId root = 0; root < static_cast<StateId>(n); ++root) {
        if (mark[static_cast<size_t>(root)] != Mark::fresh) continue;
        mark[static_cast<size_t>(root)] = Mark::open;
        stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto& [state, next] = stack.back();
            // Arcs are sorted by input label, so those that read nothing come first.
            if (next < fst.NumInputEpsilons(state)) {
                ::fst::ArcIterator<::fst::StdVectorFst> it(fst, state);
                it.Seek(next++);
                const auto target = static_cast<size_t>(it.Value().nextstate);
                if (mark[target] == Mark::open) return std::nullopt;
                if (mark[target] == Mark::fresh) {
                    mark[target] = Mark::open;
                    stack.emplace_back(static_cast<StateId>(target), 0);
                }
                continue;
            }
            mark[static_cast<size_t>(state)] = Mark::done;
            finished.push_back(state);
            stack.pop_back();
        }
    }
    return finished;
}

}  // namespace

LayeredSearchIndex::LayeredSearchIndex(const ::fst::StdVectorFst& fst) {
    if (!searchable_arcs(fst)) return;
    const std::optional<std::vector<StateId>> finished = finishing_order(fst);
    if (!finished) return;
    const auto n = static_cast<size_t>(fst.NumStates());
    states_.resize(n);
    for (size_t s = 0; s < n; ++s) {
        const auto id = static_cast<StateId>(s);
        State& state = states_[s];
        state.first = static_cast<uint32_t>(arcs_.size());
        state.reading = state.first + static_cast<uint32_t>(fst.NumInputEpsilons(id));
        for (::fst::ArcIterator<::fst::StdVectorFst> it(fst, id); !it.Done(); it.Next()) {
            const StdArc& arc = it.Value();
            arcs_.push_back({arc.nextstate, arc.weight.Value(), static_cast<uint8_t>(arc.ilabel),
                             static_cast<uint8_t>(arc.olabel)});
        }
        state.end = static_cast<uint32_t>(arcs_.size());
        state.final = fst.Final(id).Value();
        state.run_end = id;
        state.run_free = true;
    }
    for (size_t i = 0; i < n; ++i)
        states_[static_cast<size_t>((*finished)[i])].rank = static_cast<uint32_t>(n - 1 - i);
    // A run's states finish before the states that lead into them, so in finishing order each
    // state's successor is done first.
    for (const StateId id : *finished) {
        State& state = states_[static_cast<size_t>(id)];
        const bool passes = state.end - state.first == 1 && state.reading == state.end &&
                            state.final == std::numeric_limits<float>::infinity();
        if (!passes) continue;
        const Arc& only = arcs_[state.first];
        const State& next = states_[static_cast<size_t>(only.next)];
        state.run_end = next.run_end;
        state.run_free = only.weight == 0.0f && next.run_free;
    }
    start_ = fst.Start();
    usable_ = true;
}

}  // namespace veve::fst
