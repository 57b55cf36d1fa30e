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

constexpr float INFINITE = std::numeric_limits<float>::infinity();

// Composition with sorted matchers on both sides and the sequence filter; the lazy result is
// expanded state by state in id order, which numbers the states breadth first from the start
// pair.
StdVectorFst compose(const StdVectorFst& acceptor, const StdVectorFst& grammar) {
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

// The composition built in full, trimmed, without epsilons, and searched in topological order.
std::optional<std::string> composed_best_path(const Grammar& grammar, std::string_view text) {
    const StdVectorFst acceptor = text_acceptor(text);
    StdVectorFst composed = compose(acceptor, grammar.data().fst);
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
    distance[static_cast<size_t>(composed.Start())] = 0.0f;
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
    if (bytes.empty()) return std::nullopt;
    return repair_utf8(std::move(bytes));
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

// The answer of the search by position: decided (a result or none), or left to the full
// composition when a tie could make the answer depend on how the composition numbers states.
struct LayeredAnswer {
    bool decided = false;
    std::optional<std::string> result;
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

// The best path of the composition found position by position, building only the states the
// bytes lead to: each node of a position takes its steps that read the next byte into the next
// position (LayeredSearchIndex). Path weights are summed along the path in the order of its
// arcs, as the topological search of the full composition sums them, so a best path that is the
// only one of its weight is the path that search finds. When the best final total is shared, or
// a node on the best path was reached by two links of the same weight, the search leaves the
// answer to the full composition and its tie rules.
LayeredAnswer layered_best_path(const Grammar& grammar, std::string_view text) {
    using Index = LayeredSearchIndex;
    const Index& index = grammar.layered();
    if (!index.usable()) return {};
    if (index.start() < 0) return {true, std::nullopt};

    std::vector<Node> nodes;
    // About one node per byte: most grammars keep one or two paths alive at a time. A first
    // block below the allocator's large sizes keeps it from sorting its free lists on each call.
    nodes.reserve(text.size() + 16);
    nodes.emplace_back().node = index.start();
    Layer layers[2];
    Layer* here = &layers[0];
    Layer* next = &layers[1];
    here->start(0);
    here->add(nodes);

    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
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
        if (next->empty()) return {true, std::nullopt};
        std::swap(here, next);
    }

    int32_t best = -1;
    uint32_t bestEnd = 0;
    float bestTotal = INFINITE;
    bool shared = false;
    for (int32_t member = here->first(); member < here->end(); ++member) {
        const Node& node = nodes[static_cast<size_t>(member)];
        const auto [firstEnd, endEnd] = index.ends_of(node.node);
        for (uint32_t e = firstEnd; e < endEnd; ++e) {
            const Index::End& end = index.end(e);
            const float total = plus(node.distance, index.weights(end.weights), end.weights.size);
            if (total == INFINITE) continue;
            if (total < bestTotal) {
                best = member;
                bestEnd = e;
                bestTotal = total;
                shared = false;
            } else if (total == bestTotal) {
                shared = true;
            }
        }
    }
    if (best < 0) return {true, std::nullopt};
    if (shared) return {};
    // The path, followed from the end back: once to meet its ties and count what it writes, then
    // again to write each step's bytes in place, from the last byte to the first.
    const Index::Span last = index.end(bestEnd).output;
    size_t size = last.size;
    for (int32_t at = best;; at = nodes[static_cast<size_t>(at)].previous) {
        const Node& node = nodes[static_cast<size_t>(at)];
        if (node.tied) return {};
        if (node.previous < 0) break;
        size += index.step_output(node.step).size;
    }
    if (size == 0) return {true, std::nullopt};
    std::string bytes(size, '\0');
    char* to = bytes.data() + size - last.size;
    copy_output(index.output(last), to);
    for (int32_t at = best; nodes[static_cast<size_t>(at)].previous >= 0; at = nodes[static_cast<size_t>(at)].previous) {
        const std::string_view written = index.output(index.step_output(nodes[static_cast<size_t>(at)].step));
        to -= written.size();
        copy_output(written, to);
    }
    return {true, repair_utf8(std::move(bytes))};
}

}  // namespace

std::optional<std::string> apply(const Grammar& grammar, std::string_view text) {
    LayeredAnswer answer = layered_best_path(grammar, text);
    if (answer.decided) return std::move(answer.result);
    return composed_best_path(grammar, text);
}

}  // namespace veve::fst::engine
