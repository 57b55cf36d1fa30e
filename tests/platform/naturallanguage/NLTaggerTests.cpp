// The lexical-class tagger on Link Grammar's real English dictionary.

#include <gtest/gtest.h>

#include "platform/naturallanguage/NLTagger.h"

#include <string>
#include <thread>
#include <vector>

namespace platform::naturallanguage {
namespace {

std::optional<NLTag> tagAt(const std::string& text, const std::string& word) {
    NLTagger tagger({NLTagScheme::lexicalClass});
    tagger.setString(text);
    return tagger.tag(text.find(word), NLTagScheme::lexicalClass);
}

TEST(NLTagger, TagsContentWordsByTheirUse) {
    EXPECT_EQ(tagAt("add a dash of salt", "dash"), NLTag::noun);
    EXPECT_EQ(tagAt("I will dash home", "dash"), NLTag::verb);
    EXPECT_EQ(tagAt("wait a period of time", "period"), NLTag::noun);
    EXPECT_EQ(tagAt("add a dash of salt", "add"), NLTag::verb);
    EXPECT_EQ(tagAt("add a dash of salt", " a ").has_value(), false);  // the space before the article
    NLTagger tagger({NLTagScheme::lexicalClass});
    tagger.setString("add a dash of salt");
    EXPECT_EQ(tagger.tag(4, NLTagScheme::lexicalClass), NLTag::otherWord);  // the article
}

TEST(NLTagger, EveryByteOfAWordGivesItsTagAndNothingElseHasOne) {
    const std::string text = "add a dash of salt";
    NLTagger tagger({NLTagScheme::lexicalClass});
    tagger.setString(text);
    for (size_t at = 6; at < 10; ++at) EXPECT_EQ(tagger.tag(at, NLTagScheme::lexicalClass), NLTag::noun) << at;
    EXPECT_EQ(tagger.tag(5, NLTagScheme::lexicalClass), std::nullopt);  // the space between words
    EXPECT_EQ(tagger.tag(text.size(), NLTagScheme::lexicalClass), std::nullopt);
    tagger.setString("");
    EXPECT_EQ(tagger.tag(0, NLTagScheme::lexicalClass), std::nullopt);
}

TEST(NLTagger, ANewStringIsParsedAgain) {
    NLTagger tagger({NLTagScheme::lexicalClass});
    tagger.setString("add a dash of salt");
    EXPECT_EQ(tagger.tag(6, NLTagScheme::lexicalClass), NLTag::noun);
    tagger.setString("I will dash home");
    EXPECT_EQ(tagger.string(), "I will dash home");
    EXPECT_EQ(tagger.tag(7, NLTagScheme::lexicalClass), NLTag::verb);
}

TEST(NLTagger, ASchemeItWasNotMadeForGivesNothing) {
    NLTagger tagger({});
    tagger.setString("add a dash of salt");
    EXPECT_EQ(tagger.tag(6, NLTagScheme::lexicalClass), std::nullopt);
}

TEST(NLTagger, TaggersOnSeveralThreadsAgree) {
    std::vector<std::thread> threads;
    std::vector<std::optional<NLTag>> tags(4);
    for (size_t i = 0; i < tags.size(); ++i)
        threads.emplace_back([&tags, i] { tags[i] = tagAt(i % 2 ? "I will dash home" : "add a dash of salt", "dash"); });
    for (auto& thread : threads) thread.join();
    for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], i % 2 ? NLTag::verb : NLTag::noun) << i;
}

// A word is tagged from the clause around it, at most contextWords words on either side and
// never past a clause mark, so its tag is the same in a short sentence and in a long disfluent
// utterance that no parse of the whole would link.
TEST(NLTagger, AWordIsTaggedFromTheWordsAroundItWhateverTheTextsLength) {
    const std::string filler = "um so we we said the the growth was like you know really um sure sure that the the";
    std::string text;
    for (int i = 0; i < 4; ++i) text += filler + " ";
    text += "add a dash of salt ";
    for (int i = 0; i < 4; ++i) text += filler + " ";
    EXPECT_EQ(tagAt(text, "dash"), NLTag::noun);
    EXPECT_EQ(tagAt(text, "add"), NLTag::verb);
    // A clause mark ends the context: what stands before it does not change the tag.
    EXPECT_EQ(tagAt(text + ", I will dash home", "dash home"), NLTag::verb);
    EXPECT_EQ(tagAt("add a dash of salt. I will dash home", "dash home"), NLTag::verb);
}

}  // namespace
}  // namespace platform::naturallanguage
