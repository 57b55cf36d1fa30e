// What the engine relies on, checked on every grammar built into the library.
#include "fst/EmbeddedGrammar.h"
#include "fst/engine.h"
#include "fst/languages.h"
#include "fst/openfst/GrammarData.h"
#include "fst/openfst/LayeredSearchIndex.h"
#include "text-normalisation/fst/openfst/TestGrammars.h"

#include <fst/arcsort.h>
#include <fst/determinize.h>
#include <fst/difference.h>
#include <fst/project.h>
#include <fst/rmepsilon.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using ::fst::StdArc;
using ::fst::StdVectorFst;
using veve::fst::EmbeddedGrammar;


bool arcs_sorted(const StdVectorFst& fst) {
    for (::fst::StateIterator<StdVectorFst> s(fst); !s.Done(); s.Next()) {
        int previous = 0;
        for (::fst::ArcIterator<StdVectorFst> a(fst, s.Value()); !a.Done(); a.Next()) {
            if (a.Value().ilabel < previous) return false;
            previous = a.Value().ilabel;
        }
    }
    return true;
}

// A depth-first search over the arcs that read nothing, colouring states on the stack.
bool input_epsilon_cycle(const StdVectorFst& fst) {
    const auto n = static_cast<size_t>(fst.NumStates());
    std::vector<int> colour(n, 0);  // 0 new, 1 on the stack, 2 done
    for (size_t root = 0; root < n; ++root) {
        if (colour[root]) continue;
        std::vector<std::pair<int, bool>> stack{{static_cast<int>(root), false}};
        while (!stack.empty()) {
            const auto [s, leaving] = stack.back();
            stack.pop_back();
            if (leaving) {
                colour[static_cast<size_t>(s)] = 2;
                continue;
            }
            if (colour[static_cast<size_t>(s)]) continue;
            colour[static_cast<size_t>(s)] = 1;
            stack.emplace_back(s, true);
            for (::fst::ArcIterator<StdVectorFst> a(fst, s); !a.Done(); a.Next()) {
                if (a.Value().ilabel != 0) continue;
                const auto t = static_cast<size_t>(a.Value().nextstate);
                if (colour[t] == 1) return true;
                if (colour[t] == 0) stack.emplace_back(a.Value().nextstate, false);
            }
        }
    }
    return false;
}

// Every well-formed UTF-8 string, as a deterministic acceptor over bytes.
StdVectorFst utf8_strings() {
    StdVectorFst fst;
    const auto start = fst.AddState();
    fst.SetStart(start);
    fst.SetFinal(start, StdArc::Weight::One());
    const auto need1 = fst.AddState(), need2 = fst.AddState(), need3 = fst.AddState();
    const auto e0 = fst.AddState(), ed = fst.AddState(), f0 = fst.AddState(), f4 = fst.AddState();
    const auto arc = [&](int from, int lo, int hi, int to) {
        for (int c = lo; c <= hi; ++c) fst.AddArc(from, StdArc(c, c, StdArc::Weight::One(), to));
    };
    arc(start, 0x01, 0x7F, start);
    arc(start, 0xC2, 0xDF, need1);
    arc(start, 0xE0, 0xE0, e0);
    arc(start, 0xE1, 0xEC, need2);
    arc(start, 0xED, 0xED, ed);
    arc(start, 0xEE, 0xEF, need2);
    arc(start, 0xF0, 0xF0, f0);
    arc(start, 0xF1, 0xF3, need3);
    arc(start, 0xF4, 0xF4, f4);
    arc(need1, 0x80, 0xBF, start);
    arc(need2, 0x80, 0xBF, need1);
    arc(need3, 0x80, 0xBF, need2);
    arc(e0, 0xA0, 0xBF, need1);
    arc(ed, 0x80, 0x9F, need1);
    arc(f0, 0x90, 0xBF, need2);
    arc(f4, 0x80, 0x8F, need2);
    return fst;
}

// No output of any path is malformed UTF-8: the outputs minus the well-formed strings is empty.
bool outputs_are_utf8(const StdVectorFst& grammar) {
    StdVectorFst outputs = grammar;
    ::fst::Project(&outputs, ::fst::ProjectType::OUTPUT);
    ::fst::RmEpsilon(&outputs);
    ::fst::ArcSort(&outputs, ::fst::OLabelCompare<StdArc>());
    StdVectorFst bad;
    ::fst::Difference(outputs, utf8_strings(), &bad);
    ::fst::Connect(&bad);
    return bad.NumStates() == 0;
}

TEST(EmbeddedGrammars, MeetWhatTheEngineReliesOn) {
    for (const EmbeddedGrammar* grammar : veve::fst::all_embedded_grammars()) {
        SCOPED_TRACE(std::string(grammar->file()));
        const StdVectorFst& fst = grammar->get().data().fst;
        EXPECT_TRUE(grammar->get().start().has_value());
        EXPECT_TRUE(arcs_sorted(fst));
        EXPECT_FALSE(input_epsilon_cycle(fst));
        EXPECT_TRUE(outputs_are_utf8(fst));
        // So the engine searches them position by position, in time that grows with the text.
        EXPECT_TRUE(grammar->get().layered().usable());
    }
}

// Runs of digits and marks whose readings tie, inside sentences with words around: the search
// by position leaves each tie to the composition of the stretch around it, and the answer is
// that of the whole text composed in full.
TEST(EmbeddedGrammars, DecideTiesInLongSentencesAsTheFullComposition) {
    const std::vector<std::string> runs{"1-1-1-1-1-", "12-12-12", "1.1.1.1", "1/2/3/4", "+1-1-1", "1,1,1,1",
                                        "(1)(1)", "10:00-11:00", "1-1-1-1-1-1-1-1-1-1-1-1"};
    for (const EmbeddedGrammar* grammar : veve::fst::all_embedded_grammars()) {
        SCOPED_TRACE(std::string(grammar->file()));
        for (const std::string& run : runs) {
            std::string text = "Wir sahen " + run + " und dann";
            for (int i = 0; i < 6; ++i) text += " noch " + run + (i % 3 == 0 ? " Tage" : " wort");
            EXPECT_EQ(veve::fst::engine::apply(grammar->get(), text),
                      veve::fst::engine::apply_in_full(grammar->get(), text))
                << text;
        }
    }
}

// Runs of a short token whose readings tie all along them, longer than the longest stretch the
// search decides whole, drawn for each classify grammar: cut into pieces, the run is still
// written as a best path of the whole text writes it.
TEST(EmbeddedGrammars, WriteLongRunsOfTiedTokensAlongABestPath) {
    const std::vector<std::string> tokens{"1-", "12-", "1/", "1:", "1.", "1,", "-1", "1-1 ", "a1", "3%81-"};
    const std::vector<const EmbeddedGrammar*> grammars{&veve::fst::de::CLASSIFY, &veve::fst::en::CLASSIFY,
                                                       &veve::fst::es::CLASSIFY, &veve::fst::fr::CLASSIFY,
                                                       &veve::fst::hi::CLASSIFY, &veve::fst::ja::CLASSIFY,
                                                       &veve::fst::zh::CLASSIFY};
    std::mt19937 random(20261233);
    std::uniform_int_distribution<size_t> token(0, tokens.size() - 1), length(600, 1400);
    for (const EmbeddedGrammar* grammar : grammars) {
        for (int round = 0; round < 2; ++round) {
            const std::string& each = tokens[token(random)];
            std::string text = "Wir sahen ";
            for (const size_t end = text.size() + length(random); text.size() < end;) text += each;
            text += " und dann";
            const std::optional<std::string> written = veve::fst::engine::apply(grammar->get(), text);
            ASSERT_TRUE(written.has_value()) << grammar->file() << ", text \"" << text << "\"";
            const veve::testing::PathWeights weights = veve::testing::path_weights(grammar->get(), text, *written);
            EXPECT_NEAR(weights.writing, weights.best, 1e-3)
                << grammar->file() << ", text \"" << text << "\", written \"" << *written << "\"";
        }
    }
}

}  // namespace
