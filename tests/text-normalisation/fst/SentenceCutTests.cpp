// The grammar path works sentence by sentence: where a text is cut, and that a long text comes
// out as its sentences do one by one.
#include "fst/driver/sentences.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using veve::fst::driver::sentences;
using veve::testing::call;

std::vector<std::string> cut(std::string_view text) {
    std::vector<std::string> out;
    for (const std::string_view sentence : sentences(text)) out.emplace_back(sentence);
    return out;
}

TEST(SentenceCut, CutsAtTheWhiteSpaceAfterASentenceEnd) {
    using List = std::vector<std::string>;
    EXPECT_EQ(cut("It rained. Then it stopped!  Did it? Yes"), (List{"It rained.", "Then it stopped!", "Did it?", "Yes"}));
    EXPECT_EQ(cut("He said \"go.\" She went."), (List{"He said \"go.\"", "She went."}));
    EXPECT_EQ(cut("One line\n\nanother"), (List{"One line", "another"}));
    EXPECT_EQ(cut("\u4ECA\u5929\u3002\u660E\u5929\uFF01 \u597D"), (List{"\u4ECA\u5929\u3002", "\u660E\u5929\uFF01", "\u597D"}));
}

TEST(SentenceCut, KeepsWhatAClassMayReadAcrossAFullStop) {
    using List = std::vector<std::string>;
    // A number before the full stop ("3. März", an ordinal) or after it ("Sept. 3").
    EXPECT_EQ(cut("am 3. M\u00E4rz 2024 in Berlin"), (List{"am 3. M\u00E4rz 2024 in Berlin"}));
    EXPECT_EQ(cut("It opens Sept. 3 every year."), (List{"It opens Sept. 3 every year."}));
    EXPECT_EQ(cut("It costs $5. Then more."), (List{"It costs $5. Then more."}));
    EXPECT_EQ(cut("The board is 24 in. long. It is"), (List{"The board is 24 in. long.", "It is"}));
    EXPECT_EQ(cut("Voir p. ej. aqui. Y"), (List{"Voir p. ej. aqui.", "Y"}));
    // White space at the ends stays with the text; a text without an end is one sentence.
    EXPECT_EQ(cut("  a. B  "), (List{"  a.", "B  "}));
    EXPECT_EQ(cut("no end here"), (List{"no end here"}));
    EXPECT_EQ(cut(""), (List{""}));
}

// A long text through veve_tn_fst reads as its sentences read one at a time, joined by a space.
TEST(SentenceCut, ALongTextReadsAsItsSentencesOneByOne) {
    const std::vector<std::string> english{
        "It costs $5 on March 3, 2021 at 5:30 pm.", "The river is 6,650 km long.", "He finished 21st in the race.",
        "The fair opens Sept. 3 every year.", "She paid \u20AC45 for 2 kg of cherries on 3 March 2022.",
        "Dr. Smith will see you at 10:30 am.", "Prices rose 15% in 1998!", "Was it $1.5 billion?"};
    const std::vector<std::string> german{"Am 3. M\u00E4rz 2024 kostete es 12,50 \u20AC.", "Der Zug f\u00E4hrt um 17:30 Uhr.",
                                          "Es sind 5 km bis Berlin."};
    for (const auto& [lang, corpus] : {std::pair{"en", english}, std::pair{"de", german}}) {
        std::string text, expected;
        for (int round = 0; round < 40; ++round) {
            for (const std::string& sentence : corpus) {
                if (!text.empty()) {
                    text += round % 2 == 0 ? " " : "\n";
                    expected += ' ';
                }
                text += sentence;
                expected += call(veve_tn_fst(sentence.c_str(), lang));
            }
        }
        EXPECT_EQ(call(veve_tn_fst(text.c_str(), lang)), expected) << lang;
    }
}

}  // namespace
