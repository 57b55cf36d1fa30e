#include "fst/engine.h"

#include "fst/openfst/GrammarData.h"
#include "fst/openfst/LayeredSearchIndex.h"
#include "fst/openfst/text_acceptor.h"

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
using Weight = StdArc::Weight;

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

// Finishing order of a depth-first search from the start, reversed: a topological order of an
// acyclic transducer. Each state is entered once, so cycles cannot make it loop.
std::vector<StateId> search_order(const StdVectorFst& fst) {
    const auto n = static_cast<size_t>(fst.NumStates());
    std::vector<bool> visited(n, false);
    std::vector<StateId> finished;
    finished.reserve(n);
    std::vector<std::pair<StateId, bool>> stack{{fst.Start(), false}};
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
        for (::fst::ArcIterator<StdVectorFst> arc(fst, state); !arc.Done(); arc.Next())
            if (!visited[static_cast<size_t>(arc.Value().nextstate)]) stack.emplace_back(arc.Value().nextstate, false);
    }
    std::reverse(finished.begin(), finished.end());
    return finished;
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

// The grammar as read from another state on: that state its start, and either its own final
// states or one given state the only final one, at no weight. Everything else (the arcs, their
// order, the properties the composition reads to choose its matching) is the grammar's.
class Rerooted final : public ::fst::Fst<StdArc> {
public:
    Rerooted(const StdVectorFst& grammar, StateId start, StateId only_final)
        : grammar_(grammar), start_(start), only_final_(only_final) {}

    StateId Start() const override { return start_; }
    Weight Final(StateId s) const override {
        if (only_final_ == ::fst::kNoStateId) return grammar_.Final(s);
        return s == only_final_ ? Weight::One() : Weight::Zero();
    }
    size_t NumArcs(StateId s) const override { return grammar_.NumArcs(s); }
    size_t NumInputEpsilons(StateId s) const override { return grammar_.NumInputEpsilons(s); }
    size_t NumOutputEpsilons(StateId s) const override { return grammar_.NumOutputEpsilons(s); }
    // The grammar's known properties, but for those a start or final states decide, and none of
    // the kind of object (this one is neither expanded nor mutable). Never tested: the grammar is
    // shared and only read.
    uint64 Properties(uint64 mask, bool) const override {
        constexpr uint64 DECIDED_ELSEWHERE = ::fst::kAccessible | ::fst::kNotAccessible | ::fst::kCoAccessible |
                                             ::fst::kNotCoAccessible | ::fst::kInitialCyclic | ::fst::kInitialAcyclic |
                                             ::fst::kWeighted | ::fst::kUnweighted | ::fst::kString | ::fst::kNotString |
                                             ::fst::kWeightedCycles | ::fst::kUnweightedCycles;
        constexpr uint64 KEPT = (::fst::kTrinaryProperties & ~DECIDED_ELSEWHERE) | ::fst::kError;
        return grammar_.Properties(mask & KEPT, false);
    }
    const std::string& Type() const override {
        static const std::string TYPE = "rerooted";
        return TYPE;
    }
    Rerooted* Copy(bool = false) const override { return new Rerooted(*this); }
    const ::fst::SymbolTable* InputSymbols() const override { return grammar_.InputSymbols(); }
    const ::fst::SymbolTable* OutputSymbols() const override { return grammar_.OutputSymbols(); }
    void InitStateIterator(::fst::StateIteratorData<StdArc>* data) const override { grammar_.InitStateIterator(data); }
    void InitArcIterator(StateId s, ::fst::ArcIteratorData<StdArc>* data) const override {
        grammar_.InitArcIterator(s, data);
    }

private:
    const StdVectorFst& grammar_;
    StateId start_;
    StateId only_final_;
};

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

// What the search by position met: every node, those of one position side by side, where the
// nodes of each position begin (and, last, where the nodes of the text's end stop), and the best
// way to end.
struct PositionSearch {
    std::vector<Node> nodes;
    std::vector<int32_t> starts;
    BestEnd best;

    // The number of nodes at a position.
    int32_t met_at(size_t position) const { return starts[position + 1] - starts[position]; }
};

// The search by position over the whole text (LayeredSearchIndex): each node of a position takes
// its steps that read the next byte into the next position. False when a position has no node:
// no path reads the text.
bool search_by_position(const LayeredSearchIndex& index, std::string_view text, PositionSearch& search) {
    using Index = LayeredSearchIndex;
    std::vector<Node>& nodes = search.nodes;
    // About one node per byte: most grammars keep one or two paths alive at a time. A first
    // block below the allocator's large sizes keeps it from sorting its free lists on each call.
    nodes.reserve(text.size() + 16);
    search.starts.reserve(text.size() + 2);
    nodes.emplace_back().node = index.start();
    Layer layers[2];
    Layer* here = &layers[0];
    Layer* next = &layers[1];
    here->start(0);
    here->add(nodes);
    search.starts.push_back(0);

    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        next->start(static_cast<int32_t>(nodes.size()));
        search.starts.push_back(static_cast<int32_t>(nodes.size()));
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
        std::swap(here, next);
    }
    search.starts.push_back(static_cast<int32_t>(nodes.size()));
    return true;
}

BestEnd best_end(const LayeredSearchIndex& index, const PositionSearch& search) {
    BestEnd best;
    const std::vector<Node>& nodes = search.nodes;
    for (auto member = search.starts[search.starts.size() - 2]; member < static_cast<int32_t>(nodes.size()); ++member) {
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
// or the last stretch when the best total is shared, is composed on its own: the grammar from the
// state of the cut before it, at the distance the search found there, either to the state of the
// cut after it as the only final state or to the end of the text with the grammar's final
// states. The rest of the path is the search's own, since every node on it had one best link.
// A stretch whose best does not weigh what the search found would be a fault; the whole text is
// then composed instead.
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
    const auto cut = [&](size_t p) { return search.met_at(p) == 1; };
    // The stretches to compose, from the last back: [from, to], to the end of the text when `to`
    // is n. A tie at position q was met reading the byte before it, so its stretch begins at the
    // last cut before q.
    std::vector<std::pair<size_t, size_t>> stretches;
    const auto stretch_of = [&](size_t q) {
        size_t from = q - 1;
        while (!cut(from)) --from;  // the start is a cut
        if (!stretches.empty() && stretches.back().first == from) return;
        size_t to = q;
        while (to < n && !cut(to)) ++to;
        stretches.emplace_back(from, to);
    };
    if (search.best.shared) stretch_of(n);
    for (size_t q = n; q > 0; --q)
        if (nodes[static_cast<size_t>(path[q])].tied) stretch_of(q);
    std::reverse(stretches.begin(), stretches.end());

    std::string bytes;
    size_t p = 0;
    const auto follow_to = [&](size_t to) {
        for (; p < to; ++p) bytes += index.output(index.step_output(nodes[static_cast<size_t>(path[p + 1])].step));
    };
    for (const auto& [from, to] : stretches) {
        follow_to(from);
        const Node& first = nodes[static_cast<size_t>(search.starts[from])];
        const bool to_end = to == n;
        const Node& last = nodes[static_cast<size_t>(search.starts[to])];
        const Rerooted part(grammar.data().fst, index.state(first.node),
                            to_end ? ::fst::kNoStateId : index.state(last.node));
        std::optional<Searched> searched = composed_search(text.substr(from, to - from), part, first.distance);
        const float expected = to_end ? search.best.total : last.distance;
        if (!searched || searched->total != expected) return composed_best_path(grammar, text);
        bytes += searched->bytes;
        p = to;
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
