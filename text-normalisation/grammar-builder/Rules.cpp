/*
 * Makes transducers from byte strings and combines them by union, concatenation, closure,
 * composition and difference. The combining functions copy their arguments and return a new
 * transducer, whereas optimize() rewrites the one it is given. Results are mostly left with
 * epsilon arcs and repeated paths, so larger grammars call optimize() once their parts are joined.
 * After most OpenFst operations check() ends the program if the error property is set, so a broken
 * result does not travel on.
 */
#include "Rules.h"

#include <fst/arcsort.h>
#include <fst/closure.h>
#include <fst/compose.h>
#include <fst/concat.h>
#include <fst/determinize.h>
#include <fst/difference.h>
#include <fst/encode.h>
#include <fst/minimize.h>
#include <fst/project.h>
#include <fst/rmepsilon.h>
#include <fst/union.h>

#include <cstdio>
#include <cstdlib>

namespace veve::grammars {
namespace {

using ::fst::StdArc;

// Where char is signed, a UTF-8 byte above 127 would turn into a negative label; going through
// unsigned char gives 0xC3 the label 195.
StdArc::Label label(char c) { return static_cast<StdArc::Label>(static_cast<unsigned char>(c)); }

// OpenFst's Union and Concat reserve room for exactly the states they add, so joining many parts
// one by one would copy the growing transducer each time: the room for all of them is made first.
size_t states_of(const std::vector<Fst>& parts) {
    size_t states = 1;
    for (const Fst& part : parts) states += static_cast<size_t>(part.NumStates()) + 1;
    return states;
}

}  // namespace

void check(const Fst& fst, const char* operation) {
    // With `false` OpenFst reads the stored error bit and computes no properties, so the check is
    // cheap even on a large transducer.
    if (fst.Properties(::fst::kError, false)) {
        std::fprintf(stderr, "grammar builder: OpenFst failed in %s\n", operation);
        std::exit(1);
    }
}

Fst cross(std::string_view in, std::string_view out) {
    Fst fst;
    auto state = fst.AddState();
    fst.SetStart(state);
    const size_t length = std::max(in.size(), out.size());
    // The shorter side is padded with epsilon at its end: cross("abc", "x") has the arcs a:x, b:0
    // and c:0. With both sides empty the loop does not run, and the single state, start and final
    // at once, reads the empty string.
    for (size_t i = 0; i < length; ++i) {
        const auto next = fst.AddState();
        fst.AddArc(state, StdArc(i < in.size() ? label(in[i]) : 0, i < out.size() ? label(out[i]) : 0,
                                 StdArc::Weight::One(), next));
        state = next;
    }
    fst.SetFinal(state, StdArc::Weight::One());
    return fst;
}

Fst accept(std::string_view text) { return cross(text, text); }
Fst insert(std::string_view text) { return cross("", text); }
Fst remove(std::string_view text) { return cross(text, ""); }

Fst byte_range(unsigned char low, unsigned char high) {
    Fst fst;
    const auto start = fst.AddState(), end = fst.AddState();
    fst.SetStart(start);
    fst.SetFinal(end, StdArc::Weight::One());
    // The counter is wider than a byte: with `high` at 255 an unsigned char would wrap to 0 and
    // the loop would not end.
    for (unsigned c = low; c <= high; ++c)
        fst.AddArc(start, StdArc(static_cast<int>(c), static_cast<int>(c), StdArc::Weight::One(), end));
    return fst;
}

Fst one_of(std::string_view bytes) {
    Fst fst;
    const auto start = fst.AddState(), end = fst.AddState();
    fst.SetStart(start);
    fst.SetFinal(end, StdArc::Weight::One());
    for (const char c : bytes) fst.AddArc(start, StdArc(label(c), label(c), StdArc::Weight::One(), end));
    return fst;
}

Fst either(const std::vector<Fst>& parts) {
    Fst result;
    // No parts give a transducer without states, which reads nothing at all, not even the empty
    // string. then() differs: without parts it reads the empty string.
    if (parts.empty()) return result;
    result = parts.front();
    result.ReserveStates(static_cast<StdArc::StateId>(states_of(parts)));
    for (size_t i = 1; i < parts.size(); ++i) ::fst::Union(&result, parts[i]);
    check(result, "Union");
    return result;
}

Fst then(const std::vector<Fst>& parts) {
    Fst result = accept("");
    result.ReserveStates(static_cast<StdArc::StateId>(states_of(parts)));
    for (const Fst& part : parts) ::fst::Concat(&result, part);
    check(result, "Concat");
    return result;
}

Fst star(const Fst& part) {
    Fst result = part;
    ::fst::Closure(&result, ::fst::CLOSURE_STAR);
    check(result, "Closure");
    return result;
}

Fst plus(const Fst& part) {
    Fst result = part;
    ::fst::Closure(&result, ::fst::CLOSURE_PLUS);
    check(result, "Closure");
    return result;
}

Fst optional(const Fst& part) {
    return either({part, accept("")});
}

Fst repeat(const Fst& part, int count) {
    Fst result = accept("");
    // A count of zero leaves the empty string as the one thing read.
    for (int i = 0; i < count; ++i) ::fst::Concat(&result, part);
    check(result, "Concat");
    return result;
}

Fst costing(const Fst& part, float weight) {
    Fst result = part;
    for (::fst::StateIterator<Fst> it(result); !it.Done(); it.Next()) {
        const auto s = it.Value();
        const auto final = result.Final(s);
        // A path ends in one final state, so it pays the weight once however long it is. Times
        // adds in this semiring: a final weight of 0.5 costed with 1 becomes 1.5. Zero marks a
        // state that is not final.
        if (final != StdArc::Weight::Zero()) result.SetFinal(s, ::fst::Times(final, StdArc::Weight(weight)));
    }
    return result;
}

Fst compose(const Fst& first, const Fst& second) {
    // Composition matches output labels of `a` with input labels of `b`, so the copies are sorted
    // on those sides. OpenFst needs at least one side sorted to find the matches.
    Fst a = first, b = second;
    ::fst::ArcSort(&a, ::fst::OLabelCompare<StdArc>());
    ::fst::ArcSort(&b, ::fst::ILabelCompare<StdArc>());
    Fst result;
    ::fst::Compose(a, b, &result);
    check(result, "Compose");
    ::fst::Connect(&result);
    return result;
}

Fst input_of(const Fst& part) {
    Fst read = part;
    ::fst::Project(&read, ::fst::ProjectType::INPUT);
    optimize(read);
    return read;
}

Fst reads_only(const Fst& part) {
    Fst result = part;
    for (::fst::StateIterator<Fst> it(result); !it.Done(); it.Next()) {
        for (::fst::MutableArcIterator<Fst> arc(&result, it.Value()); !arc.Done(); arc.Next()) {
            StdArc value = arc.Value();
            // Input labels, weights and states stay, so the same strings are read at the same
            // cost.
            value.olabel = 0;
            arc.SetValue(value);
        }
    }
    return result;
}

Fst difference(const Fst& all, const Fst& minus) {
    // OpenFst subtracts only an unweighted, deterministic acceptor without epsilon arcs. star()
    // and then() leave such arcs, so `minus` is cleaned and determinised here before use.
    Fst a = all, b = minus;
    ::fst::RmEpsilon(&b);
    Fst deterministic;
    ::fst::Determinize(b, &deterministic);
    ::fst::ArcSort(&a, ::fst::OLabelCompare<StdArc>());
    ::fst::ArcSort(&deterministic, ::fst::ILabelCompare<StdArc>());
    Fst result;
    ::fst::Difference(a, deterministic, &result);
    check(result, "Difference");
    ::fst::Connect(&result);
    return result;
}

// Epsilon arcs have to go before encoding, which would turn them into ordinary symbols. The result
// is deterministic over whole triples, not over input alone: two arcs reading the same byte but
// writing different ones may still leave one state.
void optimize(Fst& fst) {
    ::fst::RmEpsilon(&fst);
    check(fst, "RmEpsilon");
    // As an acceptor over (input, output, weight) triples the transducer determinises and
    // minimises like any automaton; decoding gives back the same paths with fewer states.
    ::fst::EncodeMapper<StdArc> mapper(::fst::kEncodeLabels | ::fst::kEncodeWeights, ::fst::ENCODE);
    ::fst::Encode(&fst, &mapper);
    Fst deterministic;
    ::fst::Determinize(fst, &deterministic);
    check(deterministic, "Determinize");
    ::fst::Minimize(&deterministic);
    check(deterministic, "Minimize");
    ::fst::Decode(&deterministic, mapper);
    fst = std::move(deterministic);
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    check(fst, "ArcSort");
}

}  // namespace veve::grammars
