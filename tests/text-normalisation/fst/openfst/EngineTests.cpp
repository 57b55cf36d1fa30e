// apply against OpenFst's own composition and shortest path, and on hand-made grammars for the
// tie rules and the reading of the output bytes.
#include "fst/engine.h"
#include "fst/openfst/GrammarData.h"
#include "fst/openfst/LayeredSearchIndex.h"
#include "fst/openfst/text_acceptor.h"
#include "text-normalisation/fst/openfst/OpenFstFiles.h"
#include "text-normalisation/fst/openfst/TestGrammars.h"

#include <fst/arcsort.h>
#include <fst/compose.h>
#include <fst/equal.h>
#include <fst/shortest-path.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

using ::fst::StdArc;
using ::fst::StdVectorFst;
using veve::testing::grammar_of;

// Named so that argument lookup cannot pick std::apply for a std::string argument.
std::optional<std::string> run(const veve::fst::Grammar& grammar, std::string_view text) {
    return veve::fst::engine::apply(grammar, text);
}


// OpenFst's answer: the output of the shortest path of the composition, none without a path
// or with an empty output.
std::optional<std::string> reference(const StdVectorFst& grammar, const std::string& text) {
    StdVectorFst composed, best;
    ::fst::Compose(veve::fst::text_acceptor(text), grammar, &composed);
    ::fst::ShortestPath(composed, &best);
    if (best.Start() == ::fst::kNoStateId) return std::nullopt;
    std::string out;
    for (auto s = best.Start(); best.Final(s) == StdArc::Weight::Zero();) {
        ::fst::ArcIterator<StdVectorFst> arc(best, s);
        if (arc.Value().olabel != 0) out += static_cast<char>(arc.Value().olabel);
        s = arc.Value().nextstate;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Arcs only run from lower to higher states, so the grammar is acyclic; every weight is drawn
// from a continuous range, so no two paths weigh the same.
StdVectorFst random_acyclic(std::mt19937& random) {
    std::uniform_int_distribution<int> states(2, 9), label(0, 3), coin(0, 2);
    std::uniform_real_distribution<float> weight(-2.0f, 5.0f);
    StdVectorFst fst;
    const int n = states(random);
    for (int i = 0; i < n; ++i) fst.AddState();
    fst.SetStart(0);
    for (int s = 0; s < n; ++s) {
        if (coin(random) == 0 || s == n - 1) fst.SetFinal(s, weight(random));
        for (int t = s + 1; t < n; ++t) {
            const int arcs = coin(random);
            for (int a = 0; a < arcs; ++a) {
                const int in = label(random), out = label(random);
                fst.AddArc(s, StdArc(in == 0 ? 0 : 'a' + in - 1, out == 0 ? 0 : 'x' + out - 1, weight(random), t));
            }
        }
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return fst;
}

// Acyclic as above, but shaped as the library's grammars are: no arc reads and writes nothing,
// and some arcs lead into runs of states that only write ("a:x", then "<eps>:y", "<eps>:z"),
// with weights on some steps of a run.
StdVectorFst random_with_runs(std::mt19937& random) {
    std::uniform_int_distribution<int> states(2, 7), label(0, 3), coin(0, 2), runLength(1, 3);
    std::uniform_real_distribution<float> weight(-2.0f, 5.0f);
    StdVectorFst fst;
    const int n = states(random);
    for (int i = 0; i < n; ++i) fst.AddState();
    fst.SetStart(0);
    for (int s = 0; s < n; ++s) {
        if (coin(random) == 0 || s == n - 1) fst.SetFinal(s, weight(random));
        for (int t = s + 1; t < n; ++t) {
            for (int a = coin(random); a > 0; --a) {
                const int in = label(random);
                const int out = 'x' + label(random) % 3;
                auto target = t;
                if (coin(random) == 0) {
                    // A run of states with one arc each, reading nothing, into t.
                    target = fst.AddState();
                    auto at = target;
                    for (int step = runLength(random); step > 1; --step) {
                        const auto further = fst.AddState();
                        fst.AddArc(at, StdArc(0, out, coin(random) == 0 ? weight(random) : 0.0f, further));
                        at = further;
                    }
                    fst.AddArc(at, StdArc(0, out, 0.0f, t));
                }
                fst.AddArc(s, StdArc(in == 0 ? 0 : 'a' + in - 1, out, weight(random), target));
            }
        }
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return fst;
}

// Many states side by side, so that one text position holds dozens of them: columns of rows,
// each state with arcs into the next column (reading a or b, or nothing while writing), some
// with a loop reading a byte. Weights are drawn from a continuous range.
StdVectorFst random_wide(std::mt19937& random) {
    constexpr int columns = 4, rows = 30;
    std::uniform_int_distribution<int> row(0, rows - 1), label(0, 2), out(0, 2), coin(0, 3);
    std::uniform_real_distribution<float> weight(0.0f, 5.0f);
    StdVectorFst fst;
    const auto start = fst.AddState();
    fst.SetStart(start);
    for (int i = 0; i < columns * rows; ++i) fst.AddState();
    const auto at = [&](int column, int r) { return static_cast<StdArc::StateId>(1 + column * rows + r); };
    const auto arc = [&](StdArc::StateId from, StdArc::StateId to) {
        const int in = label(random);
        // An arc that reads nothing writes something.
        const int written = in == 0 ? 1 + out(random) % 2 : out(random);
        fst.AddArc(from, StdArc(in == 0 ? 0 : 'a' + in - 1, written == 0 ? 0 : 'w' + written, weight(random), to));
    };
    for (int r = 0; r < rows; ++r) arc(start, at(0, r));
    for (int column = 0; column < columns; ++column) {
        for (int r = 0; r < rows; ++r) {
            const auto s = at(column, r);
            if (column + 1 < columns)
                for (int a = 0; a < 3; ++a) arc(s, at(column + 1, row(random)));
            if (coin(random) == 0) fst.AddArc(s, StdArc('a' + coin(random) % 2, 'x', weight(random), s));
            if (column + 1 == columns || coin(random) == 0) fst.SetFinal(s, weight(random));
        }
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return fst;
}

// Words between single spaces: from one state (the start, final) letters lead into a small
// acyclic part, and a space leads from some of its states back to that state, so every path
// passes it after each space. Weights are whole numbers from 0 to 2 and outputs a few letters,
// so that many paths weigh the same and write different things. With `spaces_everywhere`, every
// state of a word has its space, so that a walk through the grammar never ends in a state it
// cannot leave.
StdVectorFst random_words(std::mt19937& random, bool spaces_everywhere = false) {
    std::uniform_int_distribution<int> states(2, 6), letter(0, 1), out(0, 3), coin(0, 2), weight(0, 2);
    StdVectorFst fst;
    const auto between = fst.AddState();
    fst.SetStart(between);
    fst.SetFinal(between, 0.0f);
    const int n = states(random);
    for (int i = 0; i < n; ++i) fst.AddState();
    const auto written = [&] { return static_cast<StdArc::Label>('w' + out(random)); };
    for (int i = 1; i <= n; ++i) {
        for (int a = coin(random) + (i == 1 ? 1 : 0); a > 0; --a)
            fst.AddArc(between, StdArc('a' + letter(random), written(), static_cast<float>(weight(random)), i));
        for (int j = i + 1; j <= n; ++j) {
            for (int a = coin(random); a > 0; --a) {
                // An arc that reads nothing writes something.
                const StdArc::Label in = coin(random) == 0 ? 0 : 'a' + letter(random);
                fst.AddArc(i, StdArc(in, written(), static_cast<float>(weight(random)), j));
            }
        }
        if (spaces_everywhere || i == n || coin(random) != 0)
            fst.AddArc(i, StdArc(' ', ' ', static_cast<float>(weight(random)), between));
        if (i == n || coin(random) == 0) fst.SetFinal(i, static_cast<float>(weight(random)));
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return fst;
}

// Two copies of a word grammar (random_words) side by side from one start, the second writing
// capitals: every position is reached in both, so that no position is one every path passes
// through one state, and the copies tie all along the text.
StdVectorFst twin_words(std::mt19937& random) {
    const StdVectorFst words = random_words(random, true);
    const int n = words.NumStates();
    StdVectorFst fst;
    const auto start = fst.AddState();
    for (int i = 0; i < 2 * n; ++i) fst.AddState();
    fst.SetStart(start);
    fst.SetFinal(start, words.Final(words.Start()));
    for (int copy = 0; copy < 2; ++copy) {
        const int base = 1 + copy * n;
        for (int s = 0; s < n; ++s) {
            fst.SetFinal(base + s, words.Final(s));
            for (::fst::ArcIterator<StdVectorFst> a(words, s); !a.Done(); a.Next()) {
                StdArc arc = a.Value();
                if (copy == 1 && arc.olabel >= 'w' && arc.olabel <= 'z') arc.olabel += 'W' - 'w';
                arc.nextstate += base;
                fst.AddArc(base + s, arc);
                if (s == words.Start()) fst.AddArc(start, arc);
            }
        }
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return fst;
}

// Rows of states that each read a and b into rows drawn at random, loops included, and some that
// write without reading into a later row, with weights from a continuous range: every text of
// a and b is read, dozens of states meet at each position of a long one, and no two paths weigh
// the same.
StdVectorFst random_wide_loops(std::mt19937& random) {
    constexpr int rows = 40;
    std::uniform_int_distribution<int> row(0, rows - 1), out(0, 2), coin(0, 2);
    std::uniform_real_distribution<float> weight(0.0f, 5.0f);
    StdVectorFst fst;
    for (int r = 0; r < rows; ++r) fst.AddState();
    fst.SetStart(0);
    for (int r = 0; r < rows; ++r) {
        for (const char letter : {'a', 'b', 'a', 'b'}) {
            const int written = out(random);
            fst.AddArc(r, StdArc(letter, written == 0 ? 0 : 'w' + written, weight(random), row(random)));
        }
        if (r + 1 < rows && coin(random) == 0)
            fst.AddArc(r, StdArc(0, 'z', weight(random), std::uniform_int_distribution<int>(r + 1, rows - 1)(random)));
        if (coin(random) != 0) fst.SetFinal(r, weight(random));
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return fst;
}

// The input of a path drawn arc by arc from the start, at least `length` bytes long and ending in
// a final state: a text the grammar reads. A walk that has gone far past the length without
// ending, or that meets a state it cannot leave, starts again.
std::string random_path_input(const StdVectorFst& fst, std::mt19937& random, size_t length) {
    while (true) {
        std::string text;
        for (auto s = fst.Start(); text.size() < length + 64;) {
            if (text.size() >= length && fst.Final(s) != StdArc::Weight::Zero()) return text;
            const auto arcs = fst.NumArcs(s);
            if (arcs == 0) break;
            ::fst::ArcIterator<StdVectorFst> arc(fst, s);
            arc.Seek(std::uniform_int_distribution<size_t>(0, arcs - 1)(random));
            if (arc.Value().ilabel != 0) text += static_cast<char>(arc.Value().ilabel);
            s = arc.Value().nextstate;
        }
    }
}

// Optionals printed as text, so the comparisons read plainly in a failure.
std::string shown(const std::optional<std::string>& result) { return result ? "\"" + *result + "\"" : "none"; }

TEST(Apply, AgreesWithOpenFstOnRandomAcyclicGrammars) {
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> length(0, 4), letter(0, 2);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const StdVectorFst fst = random_acyclic(random);
        const veve::fst::Grammar grammar = grammar_of(fst);
        for (int t = 0; t < 6; ++t) {
            std::string text;
            for (int i = length(random); i > 0; --i) text += static_cast<char>('a' + letter(random));
            ASSERT_EQ(shown(run(grammar, text)), shown(reference(fst, text))) << "round " << round << ", text \"" << text << "\"";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 1800);
}

// Over `rounds` grammars that `make` draws, the search by position gives each of `texts` random
// texts (up to `longest` letters from the first `letters` of the alphabet) the output and the
// weights of the full composition.
template <class Make>
void expect_search_by_position_agrees(uint32_t seed, int rounds, int texts, int longest, int letters, Make make) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(0, longest), letter(0, letters - 1);
    for (int round = 0; round < rounds; ++round) {
        const StdVectorFst fst = make(random);
        const veve::fst::Grammar grammar = grammar_of(fst);
        ASSERT_TRUE(grammar.layered().usable()) << "round " << round;
        for (int t = 0; t < texts; ++t) {
            std::string text;
            for (int i = length(random); i > 0; --i) text += static_cast<char>('a' + letter(random));
            ASSERT_EQ(shown(run(grammar, text)), shown(reference(fst, text))) << "round " << round << ", text \"" << text << "\"";
        }
    }
}

// The search by position goes through the runs of written output without keeping their states;
// the output and the weights of the path are those of the full composition.
TEST(Apply, SearchByPositionAgreesWithOpenFst) {
    expect_search_by_position_agrees(20261217, 300, 6, 5, 3, [](std::mt19937& random) { return random_with_runs(random); });
}

// Where dozens of states meet at one position the search finds each again by its number.
TEST(Apply, SearchByPositionAgreesWithOpenFstOnWideGrammars) {
    expect_search_by_position_agrees(20261218, 60, 8, 6, 2, [](std::mt19937& random) { return random_wide(random); });
}

// Grammars the search by position cannot read are applied through the full composition.
TEST(Apply, LeavesOtherGrammarsToTheFullComposition) {
    StdVectorFst epsilon;  // an arc that reads and writes nothing
    epsilon.AddState();
    epsilon.AddState();
    epsilon.SetStart(0);
    epsilon.AddArc(0, StdArc(0, 0, 0.5f, 1));
    epsilon.AddArc(1, StdArc('a', 'b', 0.0f, 1));
    epsilon.SetFinal(1, 0.0f);
    EXPECT_FALSE(grammar_of(epsilon).layered().usable());
    EXPECT_EQ(shown(run(grammar_of(epsilon), "aa")), shown("bb"));

    StdVectorFst unsorted;  // arcs out of input-label order
    unsorted.AddState();
    unsorted.AddState();
    unsorted.SetStart(0);
    unsorted.AddArc(0, StdArc('b', 'y', 0.0f, 1));
    unsorted.AddArc(0, StdArc('a', 'x', 0.0f, 1));
    unsorted.SetFinal(1, 0.0f);
    EXPECT_FALSE(grammar_of(unsorted).layered().usable());
}

// 0 -a:x-> 1 (final), 0 -a:y-> 2 (final), both weight 1: equal totals.
TEST(Apply, EqualTotalsGoToTheLowerNumberedFinalState) {
    StdVectorFst fst;
    for (int i = 0; i < 3; ++i) fst.AddState();
    fst.SetStart(0);
    fst.AddArc(0, StdArc('a', 'y', 1.0f, 2));
    fst.AddArc(0, StdArc('a', 'x', 1.0f, 1));
    fst.SetFinal(1, 0.0f);
    fst.SetFinal(2, 0.0f);
    // The composition meets the arc to state 2 first, so that path ends in the lower-numbered
    // composed state.
    EXPECT_EQ(shown(run(grammar_of(fst), "a")), shown("y"));
}

// Two paths reach state 3 with the same weight; the one relaxed first stays.
TEST(Apply, EqualPathsIntoOneStateKeepTheFirstRelaxed) {
    StdVectorFst fst;
    for (int i = 0; i < 4; ++i) fst.AddState();
    fst.SetStart(0);
    fst.AddArc(0, StdArc('a', 'p', 1.0f, 1));
    fst.AddArc(0, StdArc('a', 'q', 0.5f, 2));
    fst.AddArc(1, StdArc('b', 'r', 0.0f, 3));
    fst.AddArc(2, StdArc('b', 's', 0.5f, 3));
    fst.SetFinal(3, 0.0f);
    const auto out = run(grammar_of(fst), "ab");
    ASSERT_TRUE(out.has_value());
    // The composed start state lists its arc to (2, q) before the one to (1, p), so the
    // depth-first search finishes 3, 1, 2, 0 and walks 0, 2, 1, 3: the path through q relaxes
    // the last state first, and the equal path through p does not replace it.
    EXPECT_EQ(*out, "qs");
}

// Ties the search by position leaves to the composition: the stretch between two positions
// that every path passes is composed on its own, and the answer is the full composition's.
TEST(Apply, DecidesTiesAsTheFullCompositionDoes) {
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> words(1, 12), letters(1, 3), letter(0, 1);
    for (int round = 0; round < 300; ++round) {
        const StdVectorFst fst = random_words(random);
        const veve::fst::Grammar grammar = grammar_of(fst);
        ASSERT_TRUE(grammar.layered().usable()) << "round " << round;
        for (int t = 0; t < 8; ++t) {
            std::string text;
            for (int w = words(random); w > 0; --w) {
                if (!text.empty()) text += ' ';
                for (int i = letters(random); i > 0; --i) text += static_cast<char>('a' + letter(random));
            }
            ASSERT_EQ(shown(run(grammar, text)), shown(veve::fst::engine::apply_in_full(grammar, text)))
                << "round " << round << ", text \"" << text << "\"";
        }
    }
}

// Each word "a" is written x or y at the same weight: a tie at every word of a long text.
TEST(Apply, DecidesATieAtEveryWordAsTheFullCompositionDoes) {
    StdVectorFst fst;
    for (int i = 0; i < 3; ++i) fst.AddState();
    fst.SetStart(0);
    fst.AddArc(0, StdArc('a', 'x', 1.0f, 1));
    fst.AddArc(0, StdArc('a', 'y', 1.0f, 2));
    fst.AddArc(1, StdArc(' ', ' ', 0.0f, 0));
    fst.AddArc(2, StdArc(' ', ' ', 0.0f, 0));
    fst.SetFinal(1, 0.0f);
    fst.SetFinal(2, 0.5f);
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    const veve::fst::Grammar grammar = grammar_of(fst);
    std::string text = "a";
    for (int i = 0; i < 200; ++i) text += " a";
    const auto full = veve::fst::engine::apply_in_full(grammar, text);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(shown(run(grammar, text)), shown(full));
}

// Over `rounds` twin word grammars, `texts` texts of each that the grammar reads, of `shortest`
// to `longest` bytes (a walk may go a word past), each handed to `check` with its round.
template <class Check>
void for_texts_of_twin_words(uint32_t seed, int rounds, int texts, size_t shortest, size_t longest, Check check) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> length(shortest, longest);
    for (int round = 0; round < rounds; ++round) {
        const StdVectorFst fst = twin_words(random);
        const veve::fst::Grammar grammar = grammar_of(fst);
        ASSERT_TRUE(grammar.layered().usable()) << "round " << round;
        for (int t = 0; t < texts; ++t) check(grammar, random_path_input(fst, random, length(random)), round);
    }
}

// A text whose readings tie all along it and that no position cuts is one stretch: up to the
// longest stretch decided whole, its ties go as in the full composition.
TEST(Apply, DecidesATextThatNoPositionCutsAsTheFullComposition) {
    for_texts_of_twin_words(20261230, 60, 3, 1, 500, [](const veve::fst::Grammar& grammar, const std::string& text,
                                                         int round) {
        if (text.size() > 512) return;
        ASSERT_EQ(shown(run(grammar, text)), shown(veve::fst::engine::apply_in_full(grammar, text)))
            << "round " << round << ", text \"" << text << "\"";
    });
}

// Longer, the stretch is cut into pieces, each decided on its own: what comes back is still what
// a best path of the whole text writes.
TEST(Apply, CutsALongStretchIntoPiecesAlongABestPath) {
    for_texts_of_twin_words(20261231, 40, 2, 520, 3000, [](const veve::fst::Grammar& grammar, const std::string& text,
                                                           int round) {
        const std::optional<std::string> written = run(grammar, text);
        ASSERT_TRUE(written.has_value()) << "round " << round << ", text \"" << text << "\"";
        const veve::testing::PathWeights weights = veve::testing::path_weights(grammar, text, *written);
        ASSERT_EQ(weights.writing, weights.best)
            << "round " << round << ", text \"" << text << "\", written \"" << *written << "\"";
    });
}

// Texts long enough that the search lets go of the nodes that lead nowhere, many times over,
// through grammars that keep dozens of states at each position: the output and the weights of
// the full composition.
TEST(Apply, SearchByPositionAgreesWithOpenFstOnLongTextsThroughWideGrammars) {
    expect_search_by_position_agrees(20261232, 30, 4, 600, 2,
                                     [](std::mt19937& random) { return random_wide_loops(random); });
}

TEST(Apply, ReadsOutputBytesAsUtf8) {
    const auto grammar = veve::testing::string_map({{"e", "\xC3\xA9"}, {"c", "\xA9z"}, {"z", ""}});
    EXPECT_EQ(shown(run(grammar, "e")), shown("\xC3\xA9"));
    EXPECT_EQ(shown(run(grammar, "c")), shown("\xEF\xBF\xBDz"));
    EXPECT_EQ(shown(run(grammar, "z")), shown(std::nullopt));  // a path that writes nothing
    EXPECT_EQ(shown(run(grammar, "q")), shown(std::nullopt));  // no path
}

TEST(Apply, EmptyTextTakesThePathThatReadsNothing) {
    EXPECT_EQ(shown(run(veve::testing::string_map({{"", "hello"}, {"a", "b"}}), "")), shown("hello"));
    EXPECT_EQ(shown(run(veve::testing::string_map({{"", ""}}), "")), shown(std::nullopt));
    EXPECT_EQ(shown(run(veve::testing::string_map({{"a", "b"}}), "")), shown(std::nullopt));
}

TEST(Apply, LeavesTheGrammarAsItWas) {
    std::mt19937 random(7);
    const StdVectorFst fst = random_acyclic(random);
    const veve::fst::Grammar grammar = grammar_of(fst);
    const auto first = run(grammar, "ab");
    EXPECT_EQ(shown(run(grammar, "ab")), shown(first));
    EXPECT_TRUE(::fst::Equal(grammar.data().fst, fst));
}

// An insertion loop (input epsilon, output "x") makes the composition cyclic; the search still
// ends.
TEST(Apply, EndsOnACyclicComposition) {
    StdVectorFst fst;  // too cyclic for the search by position
    fst.AddState();
    fst.AddState();
    fst.SetStart(0);
    fst.AddArc(0, StdArc(0, 'x', -1.0f, 0));
    fst.AddArc(0, StdArc('a', 'y', 0.0f, 1));
    fst.SetFinal(1, 0.0f);
    EXPECT_FALSE(grammar_of(fst).layered().usable());
    const auto out = run(grammar_of(fst), "a");
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->back(), 'y');
}

}  // namespace
