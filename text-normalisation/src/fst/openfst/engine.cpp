#include "fst/engine.h"

#include "fst/openfst/GrammarData.h"
#include "fst/openfst/LayeredSearchIndex.h"
#include "fst/openfst/text_acceptor.h"
#include "ascii.h"

#include <fst/compose.h>
#include <fst/connect.h>
#include <fst/rmepsilon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace veve::fst::engine {
namespace {

using ::fst::StdArc;
using ::fst::StdVectorFst;
using StateId = StdArc::StateId;

constexpr float INFINITE = std::numeric_limits<float>::infinity();

// Composition with sorted matchers on both sides and the sequence filter; the lazy result is
// expanded state by state in id order, which numbers the states breadth first from the start
// pair.
StdVectorFst compose(const StdVectorFst& acceptor, const ::fst::Fst<StdArc>& grammar) {
    using Matcher = ::fst::SortedMatcher<::fst::Fst<StdArc>>;
    using Filter = ::fst::SequenceComposeFilter<Matcher>;
    ::fst::ComposeFstOptions<StdArc, Matcher, Filter> options;
    options.gc_limit = 0;
    ::fst::ComposeFst<StdArc> lazy(acceptor, grammar, options);
    return StdVectorFst(lazy);
}

// The finishing order of a depth-first search from the start over `n` states, where
// `successors(state, visit)` calls `visit` with the state each arc of the state leads to, in arc
// order. Each state is entered once, so cycles cannot make it loop.
template <class Successors>
std::vector<StateId> finishing_order(size_t n, StateId start, Successors&& successors) {
    std::vector<bool> visited(n, false);
    std::vector<StateId> finished;
    finished.reserve(n);
    std::vector<std::pair<StateId, bool>> stack{{start, false}};
    while (!stack.empty()) {
        const auto [state, expanded] = stack.back();
        stack.pop_back();
        if (expanded) {
            finished.push_back(state);
            continue;
        }
        if (visited[static_cast<size_t>(state)]) continue;
        visited[static_cast<size_t>(state)] = true;
        stack.emplace_back(state, true);
        successors(state, [&](StateId next) {
            if (!visited[static_cast<size_t>(next)]) stack.emplace_back(next, false);
        });
    }
    return finished;
}

// The finishing order reversed: a topological order of an acyclic transducer.
std::vector<StateId> search_order(const StdVectorFst& fst) {
    std::vector<StateId> order =
        finishing_order(static_cast<size_t>(fst.NumStates()), fst.Start(), [&](StateId state, const auto& visit) {
            for (::fst::ArcIterator<StdVectorFst> arc(fst, state); !arc.Done(); arc.Next()) visit(arc.Value().nextstate);
        });
    std::reverse(order.begin(), order.end());
    return order;
}

struct Predecessor {
    StateId state = ::fst::kNoStateId;
    StdArc::Label olabel = 0;
};

// What a UTF-8 sequence starting with the byte holds: its length (0 for a byte no sequence
// starts with) and the range of its second byte (the later ones are 0x80-0xBF).
struct Utf8Lead {
    size_t length;
    unsigned char low;
    unsigned char high;
};

Utf8Lead utf8_lead(unsigned char lead) {
    if (lead < 0x80) return {1, 0x80, 0xBF};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80), static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80), static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0x80, 0xBF};
}

// Whether the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes) {
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        if (at(i) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Lead lead = utf8_lead(at(i));
        if (lead.length == 0 || i + lead.length > bytes.size()) return false;
        for (size_t k = 1; k < lead.length; ++k) {
            const unsigned char c = at(i + k);
            if (c < (k == 1 ? lead.low : 0x80) || c > (k == 1 ? lead.high : 0xBF)) return false;
        }
        i += lead.length;
    }
    return true;
}

// Invalid sequences become U+FFFD, one per maximal bad prefix, as a UTF-8 decoder replaces them.
std::string repair_utf8(std::string bytes) {
    if (is_utf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const auto [length, low, high] = utf8_lead(at(i));
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        size_t good = 1;
        while (good < length && i + good < bytes.size()) {
            const unsigned char c = at(i + good);
            const unsigned char lo = good == 1 ? low : 0x80, hi = good == 1 ? high : 0xBF;
            if (c < lo || c > hi) break;
            ++good;
        }
        if (good == length) {
            out.append(bytes, i, length);
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += good;
    }
    return out;
}

// The best path of a composition and what it weighs.
struct Searched {
    std::string bytes;  // as written, not yet read as UTF-8
    float total;
};

// The composition of the text with the grammar built in full, trimmed, without epsilons, and
// searched in topological order from the distance given at its start.
std::optional<Searched> composed_search(std::string_view text, const ::fst::Fst<StdArc>& grammar, float start) {
    const StdVectorFst acceptor = text_acceptor(text);
    StdVectorFst composed = compose(acceptor, grammar);
    if (composed.Properties(::fst::kError, false)) return std::nullopt;
    ::fst::Connect(&composed);
    if (composed.Properties(::fst::kError, false)) return std::nullopt;
    if (composed.NumStates() == 0 || composed.Start() == ::fst::kNoStateId) return std::nullopt;
    ::fst::RmEpsilon(&composed);
    if (composed.Properties(::fst::kError, false) || composed.Start() == ::fst::kNoStateId) return std::nullopt;

    const std::vector<StateId> order = search_order(composed);
    const auto n = static_cast<size_t>(composed.NumStates());
    std::vector<float> distance(n, INFINITE);
    std::vector<Predecessor> predecessor(n);
    distance[static_cast<size_t>(composed.Start())] = start;
    for (const StateId state : order) {
        const float here = distance[static_cast<size_t>(state)];
        if (here == INFINITE) continue;
        for (::fst::ArcIterator<StdVectorFst> it(composed, state); !it.Done(); it.Next()) {
            const StdArc& arc = it.Value();
            const float candidate = here + arc.weight.Value();
            // Strictly less: of two paths of equal weight the one relaxed first stays.
            if (candidate < distance[static_cast<size_t>(arc.nextstate)]) {
                distance[static_cast<size_t>(arc.nextstate)] = candidate;
                predecessor[static_cast<size_t>(arc.nextstate)] = {state, arc.olabel};
            }
        }
    }

    StateId best = ::fst::kNoStateId;
    float bestTotal = INFINITE;
    for (size_t s = 0; s < n; ++s) {
        const float final = composed.Final(static_cast<StateId>(s)).Value();
        if (final == INFINITE || distance[s] == INFINITE) continue;
        const float total = distance[s] + final;
        if (total < bestTotal) {
            bestTotal = total;
            best = static_cast<StateId>(s);
        }
    }
    if (best == ::fst::kNoStateId) return std::nullopt;

    std::string bytes;
    // On an acyclic transducer the links end at the start. A cycle of negative weight could
    // link states in a ring, so the walk also stops after as many steps as there are states.
    size_t steps = 0;
    for (StateId s = best; predecessor[static_cast<size_t>(s)].state != ::fst::kNoStateId && steps < n; ++steps) {
        const Predecessor& link = predecessor[static_cast<size_t>(s)];
        if (link.olabel != 0) bytes += static_cast<char>(link.olabel & 0xFF);
        s = link.state;
    }
    std::reverse(bytes.begin(), bytes.end());
    return Searched{std::move(bytes), bestTotal};
}

// The composition of the whole text built in full and searched.
std::optional<std::string> composed_best_path(const Grammar& grammar, std::string_view text) {
    std::optional<Searched> searched = composed_search(text, grammar.data().fst, 0.0f);
    if (!searched || searched->bytes.empty()) return std::nullopt;
    return repair_utf8(std::move(searched->bytes));
}

// The search of composed_search over the composition of a stretch of text with the grammar read
// from one of its states on, made without OpenFst building that composition (which costs many
// times more). It applies to the grammars the search by position reads (no arc reads and writes
// nothing, no cycle of arcs that read nothing), where it is the same search step for step:
// - The composition's states pair a position of the stretch with a grammar state; a state's arcs
//   are the grammar state's arcs that read nothing or the next byte, in the grammar's order.
//   OpenFst numbers the states in the order a breadth-first expansion meets them; here they are
//   numbered position by position, which changes nothing but which of several final states of
//   the least total comes first, so that choice is made by a breadth-first expansion too.
// - Trimming keeps the order of the states that stay; the states it takes away lead to no final
//   state, so they change neither the search's order of the others nor any distance.
// - Epsilon removal, with no epsilon arc, gives each state its arcs back merged (arcs of the same
//   labels and target as one, at the place of the first, of the lesser weight) and in reverse
//   order.
// - The depth-first order, the relaxation and the choice among final states are
//   composed_search's.
// The start is the grammar state `start` at distance `distance`; the final states are the
// grammar's or, when `only_final` is a state, that state alone at no weight.
//
// The lists it builds are the caller's (`lists`), kept from one stretch of a text to the next,
// so that a text of many stretches takes the room of its longest and sets up the grammar-sized
// ones once.
struct StretchLists {
    // An arc of the composition: its target state, and what it writes and weighs.
    struct Arc {
        StateId next;
        float weight;
        StdArc::Label olabel;
    };
    std::vector<StateId> grammar_state;  // of each state of the composition
    std::vector<uint32_t> first_arc;     // each state's arcs, as epsilon removal leaves them
    std::vector<Arc> arcs;
    std::vector<uint32_t> base;  // where each position's states begin
    // The number of the composition's state of each grammar state at the position expanded and at
    // the next, counted from the position's first; -1 for none, which every entry is again once a
    // search ends.
    std::vector<int32_t> here, next;
    std::vector<StateId> at, after;  // the grammar states of the position and the next, as met
};

std::optional<Searched> stretch_search(std::string_view text, const StdVectorFst& grammar, StateId start,
                                       StateId only_final, float distance, StretchLists& lists) {
    using Arc = StretchLists::Arc;
    std::vector<StateId>& grammar_state = lists.grammar_state;
    std::vector<uint32_t>& first_arc = lists.first_arc;
    std::vector<Arc>& arcs = lists.arcs;
    std::vector<uint32_t>& base = lists.base;
    std::vector<StateId>& at = lists.at;
    std::vector<StateId>& after = lists.after;
    grammar_state.clear();
    first_arc.assign(1, 0);
    arcs.clear();
    base.assign(1, 0);
    at.assign(1, start);
    after.clear();
    const auto count = static_cast<size_t>(grammar.NumStates());
    if (lists.here.size() != count) {
        lists.here.assign(count, -1);
        lists.next.assign(count, -1);
    }
    // The position's and the next's, which trade places from one position to the next.
    std::vector<int32_t>* here_met = &lists.here;
    std::vector<int32_t>* next_met = &lists.next;
    (*here_met)[static_cast<size_t>(start)] = 0;
    const size_t last = text.size();
    for (size_t position = 0;; ++position) {
        const size_t first_state = grammar_state.size();
        const uint32_t here_base = base.back();
        // Arcs to the next position are numbered from there once this position's states are all
        // known: until then they hold the state's number counted from the next position's first,
        // marked by a set top bit.
        constexpr StateId NEXT = StateId{1} << 30;
        for (size_t local = 0; local < at.size(); ++local) {
            const StateId g = at[local];
            grammar_state.push_back(g);
            const size_t epsilons = grammar.NumInputEpsilons(g), all = grammar.NumArcs(g);
            ::fst::ArcIterator<StdVectorFst> it(grammar, g);
            for (size_t k = 0; k < epsilons; ++k, it.Next()) {
                const StdArc& arc = it.Value();
                int32_t& met = (*here_met)[static_cast<size_t>(arc.nextstate)];
                if (met < 0) {
                    met = static_cast<int32_t>(at.size());
                    at.push_back(arc.nextstate);
                }
                arcs.push_back({static_cast<StateId>(here_base) + met, arc.weight.Value(), arc.olabel});
            }
            if (position < last) {
                // The arcs that read the next byte, found by halving: the arcs are sorted by input.
                const auto byte = static_cast<StdArc::Label>(static_cast<uint8_t>(text[position]));
                size_t low = epsilons, high = all;
                while (low < high) {
                    const size_t middle = low + (high - low) / 2;
                    it.Seek(middle);
                    if (it.Value().ilabel < byte) {
                        low = middle + 1;
                    } else {
                        high = middle;
                    }
                }
                for (it.Seek(low); !it.Done() && it.Value().ilabel == byte; it.Next()) {
                    const StdArc& arc = it.Value();
                    int32_t& met = (*next_met)[static_cast<size_t>(arc.nextstate)];
                    if (met < 0) {
                        met = static_cast<int32_t>(after.size());
                        after.push_back(arc.nextstate);
                    }
                    arcs.push_back({NEXT | met, arc.weight.Value(), arc.olabel});
                }
            }
            first_arc.push_back(static_cast<uint32_t>(arcs.size()));
        }
        const uint32_t next_base = here_base + static_cast<uint32_t>(at.size());
        base.push_back(next_base);
        // This position's arcs numbered, then merged and turned round as epsilon removal does,
        // each state's closing up behind those of the state before.
        uint32_t write = first_arc[first_state];
        for (size_t state = first_state; state < grammar_state.size(); ++state) {
            const uint32_t from = first_arc[state], end = first_arc[state + 1], kept = write;
            for (uint32_t a = from; a < end; ++a) {
                Arc arc = arcs[a];
                if (arc.next & NEXT) arc.next = static_cast<StateId>(next_base) + (arc.next & ~NEXT);
                uint32_t same = kept;
                while (same < write && (arcs[same].next != arc.next || arcs[same].olabel != arc.olabel)) ++same;
                if (same < write) {
                    if (arc.weight < arcs[same].weight) arcs[same].weight = arc.weight;
                } else {
                    arcs[write++] = arc;
                }
            }
            std::reverse(arcs.begin() + kept, arcs.begin() + write);
            first_arc[state] = kept;
        }
        first_arc.back() = write;
        arcs.resize(write);
        for (const StateId g : at) (*here_met)[static_cast<size_t>(g)] = -1;
        if (position == last) break;
        if (after.empty()) return std::nullopt;  // no path reads the stretch
        std::swap(here_met, next_met);
        std::swap(at, after);
        after.clear();
    }
    const size_t n = grammar_state.size();
    const auto final_weight = [&](size_t s) {
        if (s < base[last]) return INFINITE;
        const StateId g = grammar_state[s];
        if (only_final != ::fst::kNoStateId) return g == only_final ? 0.0f : INFINITE;
        return grammar.Final(g).Value();
    };

    // The finishing order of the depth-first search, reversed. Trimming would first take away
    // the states that reach no final state, but those lead only to one another: the order of the
    // others is the same with them, and they are left out of the relaxation.
    std::vector<StateId> order = finishing_order(n, 0, [&](StateId state, const auto& visit) {
        for (uint32_t a = first_arc[static_cast<size_t>(state)]; a < first_arc[static_cast<size_t>(state) + 1]; ++a)
            visit(arcs[a].next);
    });
    // A state finishes after every state it leads to.
    std::vector<bool> live(n, false);
    for (const StateId state : order) {
        const auto s = static_cast<size_t>(state);
        live[s] = final_weight(s) != INFINITE;
        for (uint32_t a = first_arc[s]; a < first_arc[s + 1] && !live[s]; ++a) live[s] = live[static_cast<size_t>(arcs[a].next)];
    }
    if (!live[0]) return std::nullopt;
    std::reverse(order.begin(), order.end());

    std::vector<float> reached(n, INFINITE);
    std::vector<Predecessor> predecessor(n);
    reached[0] = distance;
    for (const StateId state : order) {
        const float from = reached[static_cast<size_t>(state)];
        if (from == INFINITE) continue;
        for (uint32_t a = first_arc[static_cast<size_t>(state)]; a < first_arc[static_cast<size_t>(state) + 1]; ++a) {
            const auto to = static_cast<size_t>(arcs[a].next);
            if (!live[to]) continue;
            const float candidate = from + arcs[a].weight;
            if (candidate < reached[to]) {
                reached[to] = candidate;
                predecessor[to] = {state, arcs[a].olabel};
            }
        }
    }

    // Of the final states of the least total, the one the composition numbers first: the one a
    // breadth-first expansion from the start meets first.
    float best_total = INFINITE;
    std::vector<StateId> best;
    for (size_t s = base[last]; s < n; ++s) {
        const float final = final_weight(s);
        if (final == INFINITE || reached[s] == INFINITE) continue;
        const float total = reached[s] + final;
        if (total < best_total) {
            best_total = total;
            best.assign(1, static_cast<StateId>(s));
        } else if (total == best_total) {
            best.push_back(static_cast<StateId>(s));
        }
    }
    if (best.empty()) return std::nullopt;
    StateId chosen = best.front();
    if (best.size() > 1) {
        std::vector<bool> met(n, false);
        std::vector<bool> wanted(n, false);
        for (const StateId s : best) wanted[static_cast<size_t>(s)] = true;
        std::vector<StateId> queue{0};
        met[0] = true;
        // The composition's own order of each state's arcs: the kept ones turned back round (a
        // merged arc met its target where the first of them did).
        for (size_t k = 0; k < queue.size(); ++k) {
            const auto s = static_cast<size_t>(queue[k]);
            if (wanted[s]) {
                chosen = queue[k];
                break;
            }
            for (uint32_t a = first_arc[s + 1]; a-- > first_arc[s];) {
                const auto to = static_cast<size_t>(arcs[a].next);
                if (!met[to]) {
                    met[to] = true;
                    queue.push_back(arcs[a].next);
                }
            }
        }
    }

    std::string bytes;
    for (StateId s = chosen; predecessor[static_cast<size_t>(s)].state != ::fst::kNoStateId;) {
        const Predecessor& link = predecessor[static_cast<size_t>(s)];
        if (link.olabel != 0) bytes += static_cast<char>(link.olabel & 0xFF);
        s = link.state;
    }
    std::reverse(bytes.begin(), bytes.end());
    return Searched{std::move(bytes), best_total};
}

// One state of the composition met by the search by position: a node of the index at one byte
// position, the best distance found so far, and the step it came by.
struct Node {
    int32_t node = 0;
    float distance = 0.0f;
    int32_t previous = -1;  // the node it came from; -1 for the start
    // The index holds fewer steps than a 31-bit number counts. Both bit fields are zero in a
    // node made by value (emplace_back()).
    uint32_t step : 31;
    // Another link of exactly the same distance was met: which one wins depends on the order in
    // which the composition numbers its states.
    uint32_t tied : 1;
};

// The nodes of one position by index node. A position's nodes are made while the one before it
// is read, so they lie side by side at the end of the list of all nodes: the layer is a range of
// it, looked through one by one while there are few, by open addressing once there are more.
class Layer {
public:
    // An empty layer whose nodes are added from `first` on.
    void start(int32_t first) {
        if (!slots_.empty()) {
            for (const size_t slot : used_) slots_[slot] = -1;
            used_.clear();
        }
        first_ = first;
        end_ = first;
    }
    int32_t first() const { return first_; }
    int32_t end() const { return end_; }
    bool empty() const { return end_ == first_; }

    // The search node of the index node at this position, or -1.
    int32_t find(const std::vector<Node>& nodes, int32_t node) const {
        if (size() <= FEW) {
            for (int32_t member = first_; member < end_; ++member)
                if (nodes[static_cast<size_t>(member)].node == node) return member;
            return -1;
        }
        for (size_t slot = hash(node);; slot = (slot + 1) & mask()) {
            const int32_t at = slots_[slot];
            if (at < 0 || nodes[static_cast<size_t>(at)].node == node) return at;
        }
    }

    // Takes in the node just made, the last of the list.
    void add(const std::vector<Node>& nodes) {
        const int32_t member = end_++;
        if (size() <= FEW) return;
        if (size() * 2 > slots_.size()) {
            rebuild(nodes);
        } else if (size() == FEW + 1) {
            // The few were only listed; now all are placed.
            for (int32_t listed = first_; listed < end_; ++listed) place(nodes, listed);
        } else {
            place(nodes, member);
        }
    }

private:
    static constexpr size_t FEW = 8;

    size_t size() const { return static_cast<size_t>(end_ - first_); }
    size_t mask() const { return slots_.size() - 1; }
    size_t hash(int32_t node) const {
        return (static_cast<size_t>(static_cast<uint32_t>(node)) * 0x9E3779B97F4A7C15ULL >> 24) & mask();
    }

    void place(const std::vector<Node>& nodes, int32_t member) {
        size_t slot = hash(nodes[static_cast<size_t>(member)].node);
        while (slots_[slot] >= 0) slot = (slot + 1) & mask();
        slots_[slot] = member;
        used_.push_back(slot);
    }

    void rebuild(const std::vector<Node>& nodes) {
        slots_.assign(std::max<size_t>(64, slots_.size() * 2), -1);
        used_.clear();
        for (int32_t member = first_; member < end_; ++member) place(nodes, member);
    }

    std::vector<int32_t> slots_;
    std::vector<size_t> used_;
    int32_t first_ = 0;
    int32_t end_ = 0;
};

// The distance plus the weights, one by one in path order, as the composition adds them arc by
// arc.
float plus(float distance, const float* weights, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) distance = distance + weights[i];
    return distance;
}

// Most steps write one byte or none, for which a call to copy costs more than the copy.
void copy_output(std::string_view written, char* to) {
    if (written.size() == 1) {
        *to = written.front();
    } else if (!written.empty()) {
        std::memcpy(to, written.data(), written.size());
    }
}

// The best way to end among the last position's nodes: its node, its end, its total, and
// whether another end has the same total.
struct BestEnd {
    int32_t member = -1;
    uint32_t end = 0;
    float total = INFINITE;
    bool shared = false;
};

// What the search by position met: the nodes a best path of some node of the last position may
// run through, those of one position side by side and in the order of their positions; whether
// each position was reached by one node only (a cut); where the nodes of the last position begin;
// and the best way to end.
struct PositionSearch {
    std::vector<Node> nodes;
    std::vector<uint8_t> single;
    int32_t last_first = 0;
    BestEnd best;
};

// The nodes the nodes from `frontier` on (the position being read) are reached through, kept in
// their order, and the others let go: most nodes a position meets lead nowhere, and the history
// the text's best path is read back from would otherwise grow by every one of them. The frontier
// layer is renumbered with them. Returns how many nodes stay. Rarely called, and kept out of the
// search's loop so that the loop's code stays as tight as without it.
[[gnu::cold]] [[gnu::noinline]] size_t keep_reaching(std::vector<Node>& nodes, Layer& frontier, std::vector<int32_t>& renumbered) {
    const auto first = static_cast<size_t>(frontier.first());
    renumbered.assign(nodes.size(), -1);
    // A node's link always points to an earlier node, so one walk back marks every node reached.
    for (size_t at = nodes.size(); at-- > 0;) {
        if (at < first && renumbered[at] < 0) continue;
        renumbered[at] = 0;
        if (nodes[at].previous >= 0) renumbered[static_cast<size_t>(nodes[at].previous)] = 0;
    }
    size_t kept = 0;
    for (size_t at = 0; at < nodes.size(); ++at) {
        if (renumbered[at] < 0) continue;
        renumbered[at] = static_cast<int32_t>(kept);
        Node& node = nodes[kept++] = nodes[at];
        if (node.previous >= 0) node.previous = renumbered[static_cast<size_t>(node.previous)];
    }
    const int32_t end = frontier.end(), moved_first = renumbered[first];
    nodes.resize(kept);
    frontier.start(moved_first);
    for (int32_t member = moved_first; member < moved_first + (end - static_cast<int32_t>(first)); ++member)
        frontier.add(nodes);
    return kept;
}

// The search by position over the whole text (LayeredSearchIndex): each node of a position takes
// its steps that read the next byte into the next position. False when a position has no node:
// no path reads the text.
bool search_by_position(const LayeredSearchIndex& index, std::string_view text, PositionSearch& search) {
    using Index = LayeredSearchIndex;
    std::vector<Node>& nodes = search.nodes;
    // About one node per byte: most grammars keep one or two paths alive at a time. A first
    // block below the allocator's large sizes keeps it from sorting its free lists on each call.
    nodes.reserve(text.size() + 16);
    search.single.assign(text.size() + 1, 0);
    nodes.emplace_back().node = index.start();
    Layer layers[2];
    Layer* here = &layers[0];
    Layer* next = &layers[1];
    here->start(0);
    here->add(nodes);
    search.single[0] = 1;
    // The history is let go of what leads nowhere once it holds twice what stayed the last time
    // and twice the text's length in nodes: in all, work and room in proportion to the text.
    std::vector<int32_t> renumbered;
    size_t limit = 2 * (text.size() + 16);

    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<uint8_t>(text[at]);
        next->start(static_cast<int32_t>(nodes.size()));
        for (int32_t member = here->first(); member < here->end(); ++member) {
            const float distance = nodes[static_cast<size_t>(member)].distance;
            const Index::Node& from = index.node(nodes[static_cast<size_t>(member)].node);
            const auto [first, end] = index.steps_reading(from, byte);
            for (uint32_t s = first; s < end; ++s) {
                const Index::Step& step = index.step(s);
                const float candidate = index.after(distance, s);
                const int32_t at = next->find(nodes, step.next);
                if (at < 0) {
                    // Filled field by field: a node built aside and copied in whole would be
                    // read back before its parts were written.
                    Node& added = nodes.emplace_back();
                    added.node = step.next;
                    added.distance = candidate;
                    added.previous = member;
                    added.step = s;
                    next->add(nodes);
                    continue;
                }
                Node& reached = nodes[static_cast<size_t>(at)];
                // Strictly less, as the full search relaxes; an equal one is a tie.
                if (candidate < reached.distance) {
                    reached.distance = candidate;
                    reached.previous = member;
                    reached.step = s;
                    reached.tied = false;
                } else if (candidate == reached.distance) {
                    reached.tied = true;
                }
            }
        }
        if (next->empty()) return false;
        search.single[at + 1] = next->end() - next->first() == 1;
        std::swap(here, next);
        if (nodes.size() > limit) limit = 2 * std::max(keep_reaching(nodes, *here, renumbered), text.size() + 16);
    }
    search.last_first = here->first();
    return true;
}

BestEnd best_end(const LayeredSearchIndex& index, const PositionSearch& search) {
    BestEnd best;
    const std::vector<Node>& nodes = search.nodes;
    for (auto member = search.last_first; member < static_cast<int32_t>(nodes.size()); ++member) {
        const Node& node = nodes[static_cast<size_t>(member)];
        const auto [firstEnd, endEnd] = index.ends_of(node.node);
        for (uint32_t e = firstEnd; e < endEnd; ++e) {
            const LayeredSearchIndex::End& end = index.end(e);
            const float total = plus(node.distance, index.weights(end.weights), end.weights.size);
            if (total == INFINITE) continue;
            if (total < best.total) {
                best = {member, e, total, false};
            } else if (total == best.total) {
                best.shared = true;
            }
        }
    }
    return best;
}

// Whether a node on the best path was reached by two links of the same distance.
bool tie_on_path(const PositionSearch& search) {
    for (int32_t at = search.best.member; at >= 0; at = search.nodes[static_cast<size_t>(at)].previous)
        if (search.nodes[static_cast<size_t>(at)].tied) return true;
    return false;
}

// The best path the search by position found, written: its steps' bytes in place, from the
// last byte to the first, after a first walk from the end back counts them.
std::optional<std::string> path_written(const LayeredSearchIndex& index, const PositionSearch& search) {
    const std::vector<Node>& nodes = search.nodes;
    const LayeredSearchIndex::Span end = index.end(search.best.end).output;
    size_t size = end.size;
    for (int32_t at = search.best.member; nodes[static_cast<size_t>(at)].previous >= 0;
         at = nodes[static_cast<size_t>(at)].previous)
        size += index.step_output(nodes[static_cast<size_t>(at)].step).size;
    if (size == 0) return std::nullopt;
    std::string bytes(size, '\0');
    char* to = bytes.data() + size - end.size;
    copy_output(index.output(end), to);
    for (int32_t at = search.best.member; nodes[static_cast<size_t>(at)].previous >= 0;
         at = nodes[static_cast<size_t>(at)].previous) {
        const std::string_view written = index.output(index.step_output(nodes[static_cast<size_t>(at)].step));
        to -= written.size();
        copy_output(written, to);
    }
    return repair_utf8(std::move(bytes));
}

// The longest stretch decided as the composition of that stretch alone decides it. The ties of
// the texts the grammars read lie in stretches of a few bytes; a run of short tokens whose readings
// tie all along it ("1-1-1-…", "12/12/12…") has no position every path passes through one state,
// and its stretch is the whole run.
constexpr size_t LONGEST_STRETCH = 512;

// Whether a piece of a long stretch may end at `p`: after a blank or a mark (ASCII, or one of the
// ideographic space and marks U+3000-U+303F, the full-width marks ！ to ／ and ： to ＠, or the
// Devanagari full stops).
bool after_blank_or_mark(std::string_view text, size_t p) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char last = byte(p - 1);
    if (last == ' ' || (last >= '\t' && last <= '\r')) return true;
    if (last < 0x80) return last > ' ' && last < 0x7F && !ascii::is_alphanumeric(static_cast<char>(last));
    if (p < 3) return false;
    const unsigned char lead = byte(p - 3), second = byte(p - 2);
    if (lead == 0xE3 && second == 0x80) return true;                                      // U+3000-U+303F
    if (lead == 0xEF && second == 0xBC) return last <= 0x8F || (last >= 0x9A && last <= 0xA0);  // ！-／, ：-＠
    return lead == 0xE0 && second == 0xA5 && (last == 0xA4 || last == 0xA5);                // । ॥
}

// Where the piece of a long stretch that begins at `from` ends: at the last blank or mark within
// LONGEST_STRETCH bytes that leaves it at least half as long, else at the last character boundary
// within that length.
size_t piece_end(std::string_view text, size_t from) {
    const size_t longest = from + LONGEST_STRETCH, shortest = from + LONGEST_STRETCH / 2;
    for (size_t p = longest; p > shortest; --p)
        if (after_blank_or_mark(text, p)) return p;
    size_t p = longest;
    while ((static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) --p;
    return p;
}

// The answer when the search by position met a tie on its best path, or at the end, which the
// full search decides by the order in which it numbers and visits the composition's states.
//
// A position the search reaches with one node only (a cut) is passed by every path of the
// composition, through one state of it, and every state after it is reached only through that
// state. So the full search decides the stretch between two cuts as it would that stretch alone:
// the composition numbers the stretch's states in the same order, its depth-first search enters
// and leaves them in the same order (what it finds after the next cut is apart from them), it
// relaxes them in the same order from the same distance, and of final states of the same total
// it keeps the first numbered. So each stretch between cuts that holds a tie of the best path,
// or the last stretch when the best total is shared, is searched on its own (stretch_search): the
// grammar from the state of the cut before it, at the distance the search found there, either to
// the state of the cut after it as the only final state or to the end of the text with the
// grammar's final states. The rest of the path is the search's own, since every node on it had one
// best link.
//
// A stretch longer than LONGEST_STRETCH is cut into pieces, each ending at a blank or a mark
// (piece_end), and each piece holding a tie is decided in the same way between the best path's
// states at its ends: the path stays a best one, and the work and the room the text takes grow
// with its length alone, however its tokens tie. A stretch whose best does not weigh what the
// search found would be a fault: a text no longer than one stretch is then composed in full, and
// in a longer one the search's own path crosses that stretch.
std::optional<std::string> stretched_best_path(const Grammar& grammar, std::string_view text,
                                               const PositionSearch& search) {
    const LayeredSearchIndex& index = grammar.layered();
    const std::vector<Node>& nodes = search.nodes;
    const size_t n = text.size();
    if (n == 0) return composed_best_path(grammar, text);

    // The best path's node at each position.
    std::vector<int32_t> path(n + 1);
    for (size_t p = n, at = static_cast<size_t>(search.best.member);; --p) {
        path[p] = static_cast<int32_t>(at);
        if (p == 0) break;
        at = static_cast<size_t>(nodes[at].previous);
    }
    const auto cut = [&](size_t p) { return search.single[p] != 0; };

    std::string bytes;
    size_t p = 0;  // the path is written up to here
    const auto follow_to = [&](size_t to) {
        for (; p < to; ++p) bytes += index.output(index.step_output(nodes[static_cast<size_t>(path[p + 1])].step));
    };
    StretchLists lists;
    // The stretches and pieces one after another, [from, to]: a tie at position q was met reading
    // the byte before it, so it belongs to the piece with from < q <= to.
    bool tied = false;
    for (size_t from = 0, to = 1; to <= n; ++to) {
        tied = tied || nodes[static_cast<size_t>(path[to])].tied;
        const bool ends = to == n || cut(to);
        if (!ends && to - from < LONGEST_STRETCH) continue;
        if (!ends) {
            // Cut at a blank or mark: what lies after it goes with the next piece.
            to = piece_end(text, from);
            tied = false;
            for (size_t q = from + 1; q <= to; ++q) tied = tied || nodes[static_cast<size_t>(path[q])].tied;
        }
        const bool to_end = to == n;
        if (tied || (to_end && search.best.shared)) {
            follow_to(from);
            const Node& first = nodes[static_cast<size_t>(path[from])];
            const Node& last = nodes[static_cast<size_t>(path[to])];
            std::optional<Searched> searched =
                stretch_search(text.substr(from, to - from), grammar.data().fst, index.state(first.node),
                               to_end ? ::fst::kNoStateId : index.state(last.node), first.distance, lists);
            const float expected = to_end ? search.best.total : last.distance;
            if (searched && searched->total == expected) {
                bytes += searched->bytes;
                p = to;
            } else if (n <= LONGEST_STRETCH) {
                return composed_best_path(grammar, text);
            }
        }
        from = to;
        tied = false;
    }
    if (p != n) {
        follow_to(n);
        bytes += index.output(index.end(search.best.end).output);
    }
    if (bytes.empty()) return std::nullopt;
    return repair_utf8(std::move(bytes));
}

}  // namespace

// Path weights are summed along the path in the order of its arcs, as the topological search of
// the full composition sums them, so a best path that is the only one of its weight is the path
// that search finds.
std::optional<std::string> apply(const Grammar& grammar, std::string_view text) {
    const LayeredSearchIndex& index = grammar.layered();
    if (!index.usable()) return composed_best_path(grammar, text);
    if (index.start() < 0) return std::nullopt;
    PositionSearch search;
    if (!search_by_position(index, text, search)) return std::nullopt;
    search.best = best_end(index, search);
    if (search.best.member < 0) return std::nullopt;
    if (!search.best.shared && !tie_on_path(search)) return path_written(index, search);
    return stretched_best_path(grammar, text, search);
}

std::optional<std::string> apply_in_full(const Grammar& grammar, std::string_view text) {
    return composed_best_path(grammar, text);
}

}  // namespace veve::fst::engine
