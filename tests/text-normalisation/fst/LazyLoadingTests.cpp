// Each grammar loads on its first use, once. The checks run in a fresh process of their own (a
// death-test child started anew), where nothing is loaded yet.
#include "fst/languages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

namespace f = veve::fst;


// Exits 0 when the grammars of loadedOnce were loaded once each and no other grammar at all;
// else names the first that was not and exits 1.
[[noreturn]] void exit_with_loads(const std::vector<const f::EmbeddedGrammar*>& loadedOnce) {
    for (const f::EmbeddedGrammar* grammar : veve::fst::all_embedded_grammars()) {
        bool once = false;
        for (const f::EmbeddedGrammar* l : loadedOnce) once = once || l == grammar;
        if (grammar->loads() != (once ? 1 : 0)) {
            std::fprintf(stderr, "%.*s loaded %d times\n", static_cast<int>(grammar->file().size()), grammar->file().data(),
                         grammar->loads());
            std::exit(1);
        }
    }
    std::exit(0);
}


TEST(LazyLoadingDeathTest, ThreadsFirstUseLoadsEachGrammarOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (const f::EmbeddedGrammar* grammar : veve::fst::all_embedded_grammars())
                if (grammar->loads() != 0) std::exit(2);
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; ++i) threads.emplace_back([] { (void)f::en::normalize("12 km"); });
            for (std::thread& t : threads) t.join();
            exit_with_loads({&f::en::CLASSIFY, &f::en::VERBALIZE, &f::en::POST});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LazyLoadingDeathTest, FrenchTextLoadsOnlyTheFrenchGrammars) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            (void)f::fr::normalize("Bonjour, le monde !");
            exit_with_loads({&f::fr::CLASSIFY, &f::fr::VERBALIZE});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GrammarNormalisers, LeaveTextTheyDoNotReadAsItIs) {
    EXPECT_EQ(f::fr::normalize("Bonjour, le monde !"), "Bonjour, le monde !");
    // The Chinese grammars speak ASCII digits; numerals in characters are text they leave alone.
    EXPECT_EQ(f::zh::normalize("我有 十二 个"), "我有 十二 个");
    EXPECT_EQ(f::de::normalize(""), "");
}

}  // namespace
