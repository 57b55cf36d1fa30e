#include "fst/openfst/LayeredSearchIndex.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace veve::fst {
namespace {

using ::fst::StdArc;
using StateId = StdArc::StateId;

// More steps than this and the grammar is left to the full composition.
constexpr size_t MAX_STEPS = size_t{1} << 22;
// A node with more steps than this finds those of a byte through a table.
constexpr uint32_t FEW_STEPS = 16;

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

// Whether the arcs that read nothing form a cycle (a depth-first search meets a state still open).
bool epsilon_cycle(const ::fst::StdVectorFst& fst) {
    const auto n = static_cast<size_t>(fst.NumStates());
    enum class Mark : uint8_t { fresh, open, done };
    std::vector<Mark> mark(n, Mark::fresh);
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
                if (mark[target] == Mark::open) return true;
                if (mark[target] == Mark::fresh) {
                    mark[target] = Mark::open;
                    stack.emplace_back(static_cast<StateId>(target), 0);
                }
                continue;
            }
            mark[static_cast<size_t>(state)] = Mark::done;
            stack.pop_back();
        }
    }
    return false;
}

// Pools that keep one copy of each distinct run of bytes or weights.
class Pools {
public:
    Pools(std::vector<char>& outputs, std::vector<float>& weights) : outputs_(outputs), weights_(weights) {}

    LayeredSearchIndex::Span output(const std::string& bytes) {
        const auto [it, added] = seenOutputs_.emplace(bytes, static_cast<uint32_t>(outputs_.size()));
        if (added) outputs_.insert(outputs_.end(), bytes.begin(), bytes.end());
        return {it->second, static_cast<uint32_t>(bytes.size())};
    }

    LayeredSearchIndex::Span weights(const std::vector<float>& values) {
        const std::string key(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
        const auto [it, added] = seenWeights_.emplace(key, static_cast<uint32_t>(weights_.size()));
        if (added) weights_.insert(weights_.end(), values.begin(), values.end());
        return {it->second, static_cast<uint32_t>(values.size())};
    }

private:
    std::vector<char>& outputs_;
    std::vector<float>& weights_;
    std::unordered_map<std::string, uint32_t> seenOutputs_;
    std::unordered_map<std::string, uint32_t> seenWeights_;
};

}  // namespace

LayeredSearchIndex::LayeredSearchIndex(const ::fst::StdVectorFst& fst) {
    if (fst.Start() == ::fst::kNoStateId) {
        usable_ = searchable_arcs(fst) && !epsilon_cycle(fst);
        return;
    }
    if (!searchable_arcs(fst) || epsilon_cycle(fst)) return;

    // A grammar the index cannot hold is left to the full composition, and the index keeps nothing.
    const auto abandon = [this] {
        nodes_.clear();
        states_.clear();
        node_ends_.clear();
        steps_.clear();
        step_weights_.clear();
        ends_.clear();
        outputs_.clear();
        weights_.clear();
        small_tables_.clear();
        tables_.clear();
        bytes_.clear();
        start_ = -1;
    };
    // Nodes are numbered as the search by position first meets them, from the start on.
    std::vector<int32_t> nodeOf(static_cast<size_t>(fst.NumStates()), -1);
    std::deque<StateId> pending;
    const auto node_of = [&](StateId state) {
        int32_t& id = nodeOf[static_cast<size_t>(state)];
        if (id < 0) {
            id = static_cast<int32_t>(nodes_.size());
            nodes_.push_back({});
            states_.push_back(state);
            node_ends_.push_back({});
            pending.push_back(state);
        }
        return id;
    };
    start_ = node_of(fst.Start());

    Pools pools(outputs_, weights_);
    // A state on the path being followed, the next of its arcs to take, and how much the path
    // had written and weighed when it came in.
    struct Frame {
        StateId state;
        size_t arc;
        size_t outputSize;
        size_t weightCount;
    };
    std::vector<Frame> path;
    std::string written;
    std::vector<float> weighed;
    // A step as it is found: its byte and where its weights are, beside what the search reads.
    struct Found {
        uint8_t byte;
        uint32_t weights;
        Step step;
    };
    std::vector<Found> steps;
    while (!pending.empty()) {
        const StateId from = pending.front();
        pending.pop_front();
        const auto id = static_cast<size_t>(nodeOf[static_cast<size_t>(from)]);
        node_ends_[id].first = static_cast<uint32_t>(ends_.size());
        steps.clear();
        written.clear();
        weighed.clear();
        // Every path of arcs that read nothing from the node, depth first; each state on one
        // may end the text or read the next byte.
        path.assign(1, {from, 0, 0, 0});
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.arc == 0) {
                const float final = fst.Final(frame.state).Value();
                if (final != std::numeric_limits<float>::infinity()) {
                    weighed.push_back(final);
                    ends_.push_back({pools.output(written), pools.weights(weighed)});
                    weighed.pop_back();
                }
            }
            if (frame.arc == fst.NumArcs(frame.state)) {
                written.resize(frame.outputSize);
                weighed.resize(frame.weightCount);
                path.pop_back();
                continue;
            }
            ::fst::ArcIterator<::fst::StdVectorFst> it(fst, frame.state);
            it.Seek(frame.arc++);
            const StdArc& arc = it.Value();
            const size_t outputSize = written.size(), weightCount = weighed.size();
            if (arc.olabel != 0) written.push_back(static_cast<char>(arc.olabel));
            if (arc.weight.Value() != 0.0f) weighed.push_back(arc.weight.Value());
            if (arc.ilabel == 0) {
                path.push_back({arc.nextstate, 0, outputSize, weightCount});
                continue;
            }
            const Span output = pools.output(written);
            // Longer runs than a step records leave the grammar to the full composition.
            if (output.size > UINT16_MAX || weighed.size() > UINT16_MAX) {
                abandon();
                return;
            }
            Step step{node_of(arc.nextstate), 0.0f, output.first, static_cast<uint16_t>(output.size),
                      static_cast<uint16_t>(weighed.size())};
            uint32_t weights = 0;
            if (weighed.size() == 1) {
                step.weight = weighed.front();
            } else if (weighed.size() > 1) {
                weights = pools.weights(weighed).first;
            }
            steps.push_back({static_cast<uint8_t>(arc.ilabel), weights, step});
            written.resize(outputSize);
            weighed.resize(weightCount);
        }
        node_ends_[id].second = static_cast<uint32_t>(ends_.size());
        std::stable_sort(steps.begin(), steps.end(), [](const Found& a, const Found& b) { return a.byte < b.byte; });
        nodes_[id].first_step = static_cast<uint32_t>(steps_.size());
        for (const Found& found : steps) {
            steps_.push_back(found.step);
            step_weights_.push_back(found.weights);
            bytes_.push_back(found.byte);
        }
        nodes_[id].end_step = static_cast<uint32_t>(steps_.size());
        nodes_[id].table = NO_TABLE;
        for (size_t k = 0; k < steps.size() && k < INLINE_STEPS; ++k) nodes_[id].bytes[k] = steps[k].byte;
        const auto table = [&](auto& pool) {
            nodes_[id].table = static_cast<uint32_t>(pool.size());
            size_t at = 0;
            for (size_t byte = 0; byte < BYTE_TABLE; ++byte) {
                while (at < steps.size() && steps[at].byte < byte) ++at;
                pool.push_back(static_cast<typename std::decay_t<decltype(pool)>::value_type>(at));
            }
        };
        if (steps.size() > FEW_STEPS && steps.size() <= BYTE_OFFSETS) {
            table(small_tables_);
        } else if (steps.size() > BYTE_OFFSETS && steps.size() <= UINT16_MAX) {
            table(tables_);
        }
        if (steps_.size() > MAX_STEPS) {
            abandon();
            return;
        }
    }
    usable_ = true;
}

}  // namespace veve::fst
