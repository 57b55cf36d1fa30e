/*
 * Checks the two word tables behind the French gender lookup, then the gender answer itself. The
 * first test splits each table's text into words and proves the order and spacing that a binary
 * search relies on. The second uses the same split as an independent list, so the lookup is
 * compared with a plain set and not with itself. The last test asks for the gender of single
 * nouns.
 */
#include "tn/fr/feminine_nouns.h"
#include "tn/fr/noun_gender.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace veve::tn::fr {
namespace {

// Keeps empty words, so a doubled, leading or trailing space shows up as an empty entry that the
// first test rejects.
std::vector<std::string> words_of(const SortedWords& table) {
    std::vector<std::string> words;
    size_t start = 0;
    // The bound includes the size itself: after a trailing space start equals the size and one
    // last empty word is added.
    while (start <= table.text.size()) {
        size_t end = table.text.find(' ', start);
        if (end == std::string_view::npos) end = table.text.size();
        words.emplace_back(table.text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The tables are what the lookup's binary search needs: words in byte order, each once, one
// space between them, none empty.
TEST(FeminineNouns, TheTablesAreSortedSingleSpacedWords) {
    for (const SortedWords* table : {&FEMININE_NOUNS, &NOT_FEMININE_TION_NOUNS}) {
        const std::vector<std::string> words = words_of(*table);
        ASSERT_GT(words.size(), 1u);
        for (size_t i = 0; i < words.size(); ++i) {
            ASSERT_FALSE(words[i].empty()) << "word " << i;
            if (i > 0) {
                // Strictly less rules out duplicates as well as disorder.
                ASSERT_LT(words[i - 1], words[i]) << "word " << i;
            }
        }
    }
    EXPECT_GT(words_of(FEMININE_NOUNS).size(), 10000u);
}

// Every listed word is found, and its neighbours (a letter more or less, a letter changed, the
// words between two entries) are found exactly when they are listed too.
TEST(FeminineNouns, TheLookupFindsEveryListedWordAndNoOther) {
    for (const SortedWords* table : {&FEMININE_NOUNS, &NOT_FEMININE_TION_NOUNS}) {
        const std::vector<std::string> words = words_of(*table);
        const std::set<std::string> listed(words.begin(), words.end());
        std::mt19937 random(20261229);
        for (const std::string& word : words) {
            ASSERT_TRUE(table->contains(word)) << word;
            std::vector<std::string> neighbours = {word + "e", word + "s", "a" + word, word.substr(1),
                                                   word.substr(0, word.size() - 1), word + " " + word};
            std::string changed = word;
            // The new letter may equal the old one or form another listed word, so the expected
            // answer comes from the set.
            changed[random() % changed.size()] = static_cast<char>('a' + random() % 26);
            neighbours.push_back(changed);
            for (const std::string& other : neighbours) {
                ASSERT_EQ(table->contains(other), listed.count(other) == 1) << "'" << other << "' beside " << word;
            }
        }
        EXPECT_FALSE(table->contains(""));
        EXPECT_FALSE(table->contains("0"));
        EXPECT_FALSE(table->contains("\xff"));
    }
}

// "nation" and "bastion" share an ending but differ in gender, so the ending alone can't decide.
TEST(FeminineNouns, TheGenderFollowsTheTables) {
    struct Case {
        const char* noun;
        bool feminine;
    };
    for (const Case& c : {Case{"voiture", true}, Case{"voitures", true}, Case{"abeille", true}, Case{"zythologie", true},
                          Case{"nation", true}, Case{"bastion", false}, Case{"billet", false},
                          Case{"Académie", true}, Case{"x", false}}) {
        EXPECT_EQ(is_feminine_noun(c.noun), c.feminine) << c.noun;
    }
}

}  // namespace
}  // namespace veve::tn::fr
