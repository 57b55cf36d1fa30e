#include "fst/engine.h"

#include "fst/openfst/GrammarData.h"
#include "fst/openfst/text_acceptor.h"

#include <fst/compose.h>
#include <fst/connect.h>
#include <fst/rmepsilon.h>

#include <algorithm>
#include <cstdint>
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

// Invalid sequences become U+FFFD, one per maximal bad prefix, as a UTF-8 decoder replaces them.
std::string repair_utf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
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

}  // namespace

std::optional<std::string> apply(const Grammar& grammar, std::string_view text) {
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
    return repair_utf8(bytes);
}

}  // namespace veve::fst::engine
