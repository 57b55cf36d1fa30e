#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/WordBoundaryPiece.h"

using namespace aurivox;
using aurivox::testing::textRescorer;
using Form = VocabularyRescorer::NormalizedForm;

namespace {

std::optional<IndexRange> rangeOf(const std::string& text, const std::string& part) {
    const auto at = text.find(part);
    if (at == std::string::npos) return std::nullopt;
    return IndexRange{static_cast<int>(at), static_cast<int>(at + part.size())};
}

TEST(RescorerText, MakesComparisonForms) {
    const std::pair<const char*, const char*> table[] = {
        {"  Hello,   World!  ", "hello world"},
        {"Dr.Smith", "drsmith"},
        {"rock-'n'-roll", "rock-'n'-roll"},
        {"A+B", "ab"},
        {"", ""},
        {"?!...", ""},
        {"\tNew\nYork  City\t", "new york city"},
        {"a\u00A0b", "ab"},          // a no-break space is dropped, not a separator
        {"a\r\nb", "a b"},           // the carriage return is dropped, the line feed separates
        {"a , b", "a b"},
        {"\u00C9COLE  Normale", "\u00E9cole normale"},  // full lower-casing keeps the accents
        {"Stra\u00DFe", "stra\u00DFe"},
        {"C# 3.0", "c 30"},
        {"\u201CQuoted\u201D", "quoted"},
        {"\u0130stanbul", "i\u0307stanbul"},  // the dot above stays as a mark
        {"\u0661\u0662 Zahl", "\u0661\u0662 zahl"},
    };
    for (const auto& [text, form] : table) EXPECT_EQ(VocabularyRescorer::normalizeForSimilarity(text), form) << text;
}

TEST(RescorerText, MeasuresSimilarityOnLowerCasedCharacters) {
    struct Row {
        const char* a;
        const char* b;
        float similarity;
    };
    const Row table[] = {
        {"", "", 1.0f},
        {"abc", "", 0.0f},
        {"", "abc", 0.0f},
        {"Flaw", "lawn", 0.5f},
        {"FLAW", "LAWN", 0.5f},
        {"kubernetes", "Kubernetis", 0.9f},
        {"caf\u00E9", "cafe", 0.75f},
        {"cafe\u0301", "caf\u00E9", 1.0f},  // canonically equal characters
        {"\u00DF", "ss", 0.0f},               // lower-casing does not fold
        {"na\u00EFve", "naive", 0.8f},
    };
    for (const Row& row : table) {
        EXPECT_FLOAT_EQ(VocabularyRescorer::stringSimilarity(row.a, row.b), row.similarity) << row.a << " / " << row.b;
        EXPECT_FLOAT_EQ(VocabularyRescorer::stringSimilarity(row.b, row.a), row.similarity) << row.b << " / " << row.a;
    }
}

TEST(RescorerText, GivesEachFormOfATermOnce) {
    EXPECT_EQ(VocabularyRescorer::normalizedForms("Foo", {"foo", "Fu"}),
              (std::vector<Form>{{"foo", 1, std::nullopt}, {"fu", 1, "Fu"}}));
    EXPECT_EQ(VocabularyRescorer::normalizedForms("New York", {"NYC", "  ", "new-york", "New  York!"}),
              (std::vector<Form>{{"new york", 2, std::nullopt}, {"nyc", 1, "NYC"}, {"new-york", 1, "new-york"}}));
    // A term with no comparison form of its own still gives its aliases'.
    EXPECT_EQ(VocabularyRescorer::normalizedForms("!!!", {"C++"}), (std::vector<Form>{{"c", 1, "C++"}}));
    EXPECT_TRUE(VocabularyRescorer::normalizedForms("", {}).empty());
}

TEST(RescorerText, GathersTheAliasesOfTermsWithTheSameText) {
    const CustomVocabularyTerm kubernetes("Kubernetes", std::nullopt, std::vector<std::string>{"k8s"});
    const CustomVocabularyTerm lower("kubernetes", std::nullopt, std::vector<std::string>{"kube", "K8S"});
    const CustomVocabularyTerm other("Docker", std::nullopt, std::vector<std::string>{"moby"});
    const auto rescorer = textRescorer({kubernetes, other, lower});
    EXPECT_EQ(rescorer.buildNormalizedForms(kubernetes),
              (std::vector<Form>{{"kubernetes", 1, std::nullopt}, {"k8s", 1, "k8s"}, {"kube", 1, "kube"}}));
    const CustomVocabularyTerm outside("KUBERNETES", std::nullopt, std::vector<std::string>{"kates"});
    EXPECT_EQ(rescorer.buildNormalizedForms(outside),
              (std::vector<Form>{{"kubernetes", 1, std::nullopt}, {"k8s", 1, "k8s"}, {"kube", 1, "kube"},
                                 {"kates", 1, "kates"}}));
    EXPECT_EQ(rescorer.buildVocabularyNormalizedSet(),
              (std::set<std::string>{"kubernetes", "k8s", "kube", "docker", "moby"}));
}

TEST(RescorerText, CarriesTheCapitalOfTheOriginalWord) {
    const auto rescorer = textRescorer({});
    struct Row {
        const char* original;
        const char* replacement;
        const char* result;
    };
    const Row table[] = {
        {"Hello", "world", "World"},
        {"hello", "world", "world"},
        {"Hello", "World", "World"},
        {"", "world", "world"},
        {"HELLO", "world", "World"},          // only the first character counts
        {"Hello", "wORLD", "WORLD"},
        {"Hello", "3d", "3d"},
        {"Hello", "", ""},
        {"Hello", "\u00DFtra\u00DFe", "SStra\u00DFe"},  // full upper-casing of one character
        {"\u00C9lan", "\u00E9cole", "\u00C9cole"},
        {"\u01C5emal", "world", "world"},  // title case is not upper case
        {"1Hello", "world", "world"},
    };
    for (const Row& row : table)
        EXPECT_EQ(rescorer.preserveCapitalization(row.original, row.replacement), row.result)
            << row.original << " / " << row.replacement;
}

TEST(RescorerText, SlicesOnlyOnCharacterBoundaries) {
    const std::string text = "caf\u00E9 au lait";  // é: bytes 3 and 4
    struct Row {
        IndexRange range;
        std::optional<std::string> slice;
    };
    const Row table[] = {
        {{0, 5}, "caf\u00E9"},
        {{0, 4}, std::nullopt},  // ends inside é
        {{4, 8}, std::nullopt},  // starts inside é
        {{5, 8}, " au"},
        {{0, 13}, text},
        {{0, 14}, std::nullopt},
        {{-1, 2}, std::nullopt},
        {{6, 6}, ""},
        {{8, 6}, std::nullopt},
    };
    for (const Row& row : table)
        EXPECT_EQ(VocabularyRescorer::substring(text, row.range), row.slice)
            << row.range.lowerBound << " ..< " << row.range.upperBound;
    // e + combining acute is one character of three bytes.
    EXPECT_EQ(VocabularyRescorer::substring("e\u0301x", {0, 1}), std::nullopt);
    EXPECT_EQ(VocabularyRescorer::substring("e\u0301x", {0, 3}), "e\u0301");
    EXPECT_EQ(VocabularyRescorer::substring("", {0, 0}), "");
}

TEST(RescorerText, AlignsWordsThatTileTheTextOneWayOnly) {
    struct Row {
        std::string text;
        std::vector<std::string> words;
        std::vector<std::optional<std::string>> cores;  // the expected core of each word, by its text
    };
    const std::string quoted = "\u201CKubernetes\u201D, rocks";
    const Row table[] = {
        {"the the", {"the"}, {std::nullopt}},  // the rest holds letters
        {"a, b", {"a", "b"}, {"a", "b"}},
        {"Hello world", {"hello", "world"}, {std::nullopt, std::nullopt}},  // literal comparison
        {"the the the", {"the", "the", "the"}, {"the", "the", "the"}},
        {"the the the", {"the", "the"}, {std::nullopt, std::nullopt}},
        {"x - - x", {"x", "-", "x"}, {std::nullopt, std::nullopt, std::nullopt}},  // two tilings
        {quoted, {"\u201CKubernetes\u201D,", "rocks"}, {"Kubernetes", "rocks"}},
        {"\" hi", {"\"", "hi"}, {std::nullopt, "hi"}},  // a word that is only a quotation mark
        {"why?", {"why?"}, {std::nullopt}},            // "?" neither stripped nor a safe boundary
        {"I like C#", {"I", "like", "C#"}, {"I", "like", "C#"}},
        {"na\u00EFve caf\u00E9.", {"na\u00EFve", "caf\u00E9."}, {"na\u00EFve", "caf\u00E9"}},
        {"\u00ABBonjour\u00BB", {"\u00ABBonjour\u00BB"}, {"Bonjour"}},
        {"costs $5 +1 =\u0338", {"costs", "$5", "+1", "=\u0338"}, {"costs", "$5", "+1", "=\u0338"}},
        {"(x) ...", {"(x)", "..."}, {std::nullopt, std::nullopt}},
        {"-- well --", {"well"}, {"well"}},
        {"one two", {"two", "one"}, {std::nullopt, std::nullopt}},  // out of order
        {"a", {"a", ""}, {std::nullopt, std::nullopt}},             // an empty word
        {"caf\u00E9", {"cafe"}, {std::nullopt}},                     // no diacritic folding
    };
    for (const Row& row : table) {
        const auto ranges = VocabularyRescorer::alignBaseWordsToUTF8Ranges(row.text, row.words);
        ASSERT_EQ(ranges.size(), row.words.size()) << row.text;
        std::size_t searchFrom = 0;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (!row.cores[i]) {
                EXPECT_EQ(ranges[i], std::nullopt) << row.text << " word " << i;
                continue;
            }
            const std::size_t at = row.text.find(*row.cores[i], searchFrom);
            ASSERT_NE(at, std::string::npos);
            searchFrom = at + row.cores[i]->size();
            EXPECT_EQ(ranges[i], (IndexRange{static_cast<int>(at), static_cast<int>(searchFrom)}))
                << row.text << " word " << i;
        }
    }
    EXPECT_TRUE(VocabularyRescorer::alignBaseWordsToUTF8Ranges("anything", {}).empty());
    EXPECT_EQ(VocabularyRescorer::alignBaseWordsToUTF8Ranges(quoted, {"\u201CKubernetes\u201D,", "rocks"})[0],
              rangeOf(quoted, "Kubernetes"));
}

TEST(RescorerText, AlignsALongTranscriptWithoutDeepRecursion) {
    std::string text;
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i) {
        words.push_back("w" + std::to_string(i % 7));
        text += words.back() + (i % 10 == 9 ? ". " : " ");
    }
    const auto ranges = VocabularyRescorer::alignBaseWordsToUTF8Ranges(text, words);
    ASSERT_EQ(ranges.size(), words.size());
    EXPECT_EQ(ranges.front(), (IndexRange{0, 2}));
    // The last word, "w0", is followed by ". ".
    const int size = static_cast<int>(text.size());
    EXPECT_EQ(ranges.back(), (IndexRange{size - 4, size - 2}));
    EXPECT_EQ(words.back(), "w0");
}

TEST(RescorerText, TellsWordStartingPieces) {
    struct Row {
        const char* piece;
        bool boundary;
        const char* stripped;
    };
    const Row table[] = {
        {"\u2581the", true, "the"}, {" the", true, "the"},       {"the", false, "the"},
        {"\u2581", true, ""},       {"", false, ""},             {"\u2581\u2581x", true, "\u2581x"},
        {"  x", true, " x"},        {"\u2581\u0301x", false, "\u2581\u0301x"},  // the mark with an accent is another character
        {"_x", false, "_x"},
    };
    for (const Row& row : table) {
        EXPECT_EQ(isWordBoundary(row.piece), row.boundary) << row.piece;
        EXPECT_EQ(stripWordBoundaryPrefix(row.piece), row.stripped) << row.piece;
    }
}

}  // namespace
