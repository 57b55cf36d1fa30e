/*
 * Checks how vocabulary files become a CustomVocabularyContext. A test writes bytes to a temporary
 * file, loads it, then compares the terms, the thresholds and, where it matters, the captured log.
 * loadVocabularyFile chooses between text lines and JSON, loadFromSimpleFormat and load read one
 * format each, and loadWithCtcTokens also brings in the models and gives the terms their CTC ids.
 * Failures arrive as exceptions: FileError for a file that is absent or not UTF-8, JsonError for
 * bad JSON, CtcTokenizerError for a model set without its tokenizer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/ctc/CtcTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyConfig.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizerError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using platform::foundation::Json;

namespace {

namespace fs = std::filesystem;
using Aliases = std::optional<std::vector<std::string>>;

// The closing newline is part of the match, so a warning that goes on with further reasons does
// not pass for a shorter one.
std::string warning(const std::string& message) { return "[WARN] [Aurivox.CustomVocabulary] " + message + "\n"; }

// The thresholds a context has when its file names none, which holds for text files and for JSON
// with only "terms".
void expectDefaults(const CustomVocabularyContext& context) {
    EXPECT_EQ(context.alpha, 0.5f);
    EXPECT_EQ(context.minCtcScore, -12.0f);
    EXPECT_EQ(context.minSimilarity, 0.52f);
    EXPECT_EQ(context.minCombinedConfidence, 0.54f);
    EXPECT_EQ(context.minTermLength, 3);
}

// One path serves the whole test and each write replaces the content, so a load must come before
// the next write.
class VocabularyFile : public ::testing::Test {
protected:
    fs::path write(const std::string& bytes) {
        FileIO::write(file, bytes);
        return file;
    }
    mirelo::testing::TempDir temp;
    // Initialised from temp, so it has to stay declared after it.
    fs::path file = temp / "terms.txt";
};

TEST_F(VocabularyFile, TheFirstNonBlankByteChoosesTheFormat) {
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t terms;
        bool json;  // JSON terms carry no weight; text-line terms 10.0
    };
    // Only "{" after blanks selects JSON. The byte-order mark is not skipped as a blank, so its
    // row is read as a text line and still gives one term; so does the JSON array. The "#" row
    // loses its first line as a comment and keeps "Kubernetes".
    const Row rows[] = {
        {"empty", "", 0, false},
        {"blanks", " \t\r\n \n", 0, false},
        {"blanks then {", " \r\n\t {\"terms\": [{\"text\": \"Kubernetes\"}]}", 1, true},
        {"a number sign", "#{\"terms\": []}\nKubernetes", 1, false},
        {"a square bracket", "[\"Kubernetes\"]", 1, false},
        {"a byte-order mark", "\xEF\xBB\xBF{\"terms\": [{\"text\": \"Kubernetes\"}]}", 1, false},
        {"a letter", "Kubernetes\n", 1, false},
    };
    for (const auto& row : rows) {
        const auto context = CustomVocabularyContext::loadVocabularyFile(write(row.bytes));
        ASSERT_EQ(context.terms.size(), row.terms) << row.name;
        expectDefaults(context);
        // The weight tells which reader ran, since the term count alone is 1 for both formats. The
        // rows without terms have nothing to index.
        if (row.terms) {
            EXPECT_EQ(context.terms[0].weight, row.json ? std::nullopt : std::optional<float>(10.0f)) << row.name;
        }
    }
    // A file that begins with "{" is JSON or nothing.
    write("  {\"terms\": [");
    thrownBy<platform::foundation::JsonError>([&] { CustomVocabularyContext::loadVocabularyFile(file); });
    thrownBy<platform::foundation::FileError>(
        [&] { CustomVocabularyContext::loadVocabularyFile(temp / "absent.txt"); });
}

// The first colon ends the term and the rest is split at commas, trimmed, and rid of empty pieces,
// so "a:b" survives as an alias. A line with nothing before the colon gives no term, even if
// aliases follow. "#" marks a comment only at the start of a line, after blanks, so "C# developer"
// stays. Besides \n, the characters \r, \v, \f, U+0085, U+2028 and U+2029 end a line.
TEST_F(VocabularyFile, TextLinesGiveTermsWithAliases) {
    write("  # a comment\n"
          "C# developer\n"
          "kubectl: kube control, , kube-ctl ,a:b\n"
          "  spaced term \t: x\n"
          "nothing after:\n"
          ":\n"
          ":only aliases\n"
          "one\u2028two\u0085three\vfour\ffive\r\nsix\rseven\u2029eight\n"
          "New\tYork\n"
          "Kubernetes\nKubernetes\n");
    // Capturing starts before the load so that a warning could not be missed. The tab taken out of
    // "New\tYork" goes unreported here, while the JSON reader warns about such a term.
    LogCapture log;
    const auto context = CustomVocabularyContext::loadFromSimpleFormat(file);
    EXPECT_EQ(log.release(), "");  // this format logs nothing
    const std::vector<std::pair<std::string, Aliases>> expected{
        {"C# developer", std::nullopt},
        {"kubectl", std::vector<std::string>{"kube control", "kube-ctl", "a:b"}},
        {"spaced term", std::vector<std::string>{"x"}},
        {"nothing after", std::nullopt},
        {"one", std::nullopt},
        {"two", std::nullopt},
        {"three", std::nullopt},
        {"four", std::nullopt},
        {"five", std::nullopt},
        {"six", std::nullopt},
        {"seven", std::nullopt},
        {"eight", std::nullopt},
        {"NewYork", std::nullopt},  // the tab is removed, not replaced by a space
        {"Kubernetes", std::nullopt},
        {"Kubernetes", std::nullopt},
    };
    // Ends the test on a wrong count, because the loop indexes context.terms by the expected size.
    ASSERT_EQ(context.terms.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& term = context.terms[i];
        EXPECT_EQ(term.text, expected[i].first);
        EXPECT_EQ(term.aliases, expected[i].second) << term.text;
        EXPECT_EQ(term.weight, 10.0f);
        EXPECT_EQ(term.minSimilarity, std::nullopt);
        EXPECT_EQ(term.tokenIds, std::nullopt);
    }
    EXPECT_EQ(context.terms[1].textLowercased, "kubectl");
    expectDefaults(context);
}

TEST_F(VocabularyFile, TextThatIsNotUtf8FailsToRead) {
    // The byte 0xFF never occurs in UTF-8. The good first line does not save the file: the load
    // fails as a whole instead of returning "Kubernetes".
    write("Kubernetes\n\xFF\xFE\n");
    thrownBy<platform::foundation::FileError>([&] { CustomVocabularyContext::loadVocabularyFile(file); });
}

// Covers the cleaning of text, aliases and similarities, and the warnings that go with it. Unknown
// keys, in the document or in a term, are ignored without a warning.
TEST_F(VocabularyFile, JsonTermsAreCleanedAndTheirWarningsLoggedInOrder) {
    const Json document = {
        {"alpha", 0.25},
        {"minCtcScore", -9.5},
        {"minTermLength", 4},
        {"extra", "ignored"},
        {"terms",
         Json::array({
             {{"text", "Kube\tctl"}, {"weight", 2.5}, {"tokenIds", {4, 5}}, {"unknown", true}},
             {{"text", "Caf\u00e9"}, {"minSimilarity", 1.7}},
             {{"text", "k8s"}, {"minSimilarity", -0.2}, {"aliases", {"", "kates", "\t"}}},
             {{"text", "Caf\u00e9\t3"}, {"aliases", {"\n"}}},
             {{"text", "\t\n"}},
             {{"text", "plain"}, {"aliases", nullptr}, {"weight", nullptr}},
             {{"text", "plain"}},
         })}};
    write(document.dump());
    LogCapture log;
    const auto context = CustomVocabularyContext::load(file);
    const std::string logged = log.release();

    EXPECT_EQ(context.alpha, 0.25f);
    EXPECT_EQ(context.minCtcScore, -9.5f);
    EXPECT_EQ(context.minSimilarity, 0.52f);
    EXPECT_EQ(context.minCombinedConfidence, 0.54f);
    EXPECT_EQ(context.minTermLength, 4);
    // Seven terms go in. "\t\n" is empty once cleaned and is skipped, so the two "plain" terms
    // move up to 4 and 5.
    ASSERT_EQ(context.terms.size(), 6u);
    EXPECT_EQ(context.terms[0].text, "Kubectl");
    EXPECT_EQ(context.terms[0].weight, 2.5f);
    EXPECT_EQ(context.terms[0].tokenIds, (std::vector<int>{4, 5}));
    EXPECT_EQ(context.terms[1].text, "Caf\u00e9");  // kept unchanged
    // Similarities are held to 0 through 1: 1.7 becomes 1.0 here, and -0.2 becomes 0.0 for the
    // next term.
    EXPECT_EQ(context.terms[1].minSimilarity, 1.0f);
    EXPECT_EQ(context.terms[1].weight, std::nullopt);
    EXPECT_EQ(context.terms[2].minSimilarity, 0.0f);
    // The alias "\t" is cleaned to nothing and then dropped like the empty one.
    EXPECT_EQ(context.terms[2].aliases, (std::vector<std::string>{"kates"}));
    EXPECT_EQ(context.terms[3].text, "Caf\u00e93");
    EXPECT_EQ(context.terms[3].aliases, std::nullopt);  // nothing left of it
    // One of them has null aliases and a null weight, the other lacks both keys; being equal, they
    // show that null reads as absent.
    EXPECT_EQ(context.terms[4], context.terms[5]);      // duplicates are kept

    // The warnings quote the text as written, before cleaning. The reasons keep a fixed order
    // (control, diacritics, numbers, unusual), and a digit earns the last two together, as "k8s"
    // shows.
    const std::string expected[] = {
        warning("Term 'Kube\tctl': contains control characters"),
        warning("Term 'Caf\u00e9': contains diacritics - consider adding ASCII alias"),
        warning("Term 'k8s': contains numbers, contains unusual characters"),
        warning("Term 'Caf\u00e9\t3': contains control characters, contains diacritics - consider adding ASCII "
                "alias, contains numbers, contains unusual characters"),
        warning("Term '\t\n': contains control characters"),
        warning("Term '\t\n' is empty after sanitization, skipping"),
    };
    // In this order on standard error, and nothing else.
    std::size_t at = 0;
    // Each search starts where the previous line was found. The expected lines all differ and end
    // in a newline, so the next match has to lie further on, which proves the order.
    for (const std::string& line : expected) {
        at = logged.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << logged;
    }
    // Six in total means no further warning slipped in between, for instance about the aliases
    // that were dropped.
    EXPECT_EQ(occurrences(logged, "[WARN] [Aurivox.CustomVocabulary] "), 6);
}

// A warning about control characters does not mean they were removed: U+200D is reported and still
// stays in the loaded text.
TEST_F(VocabularyFile, TermsWithFormatCharactersKeepThemAndAreUnusual) {
    write(Json{{"terms", Json::array({{{"text", "Jo\u200dhn \u00a0Doe"}}})}}.dump());
    LogCapture log;
    const auto context = CustomVocabularyContext::load(file);
    // The joiner stays; the no-break space is white space other than U+0020 and goes.
    EXPECT_EQ(context.terms.at(0).text, "Jo\u200dhn Doe");
    EXPECT_EQ(occurrences(log.release(), warning("Term 'Jo\u200dhn \u00a0Doe': contains control characters, "
                                                 "contains unusual characters")),
              1);
}

// "terms" is required in the document and "text" in a term. One bad field fails the whole file
// instead of costing just its term, and fractions such as 1.5 or 3.5 are refused where an integer
// is due, not truncated. A null text is an error, although null aliases or a null weight are
// accepted.
TEST_F(VocabularyFile, MalformedJsonFilesFail) {
    const char* documents[] = {
        R"({"alpha": 1})",                                  // no terms
        R"({"terms": {"text": "a"}})",                      // terms not an array
        R"({"terms": [{"weight": 1}]})",                    // a term without text
        R"({"terms": [{"text": null}]})",
        R"({"terms": [{"text": "a", "weight": "heavy"}]})",
        R"({"terms": [{"text": "a", "tokenIds": [1.5]}]})",
        R"({"terms": [{"text": "a", "aliases": ["b", 2]}]})",
        R"({"terms": [], "minTermLength": 3.5})",
        R"({"terms": [7]})",
    };
    for (const char* document : documents) {
        write(document);
        thrownBy<platform::foundation::JsonError>([&] { CustomVocabularyContext::loadVocabularyFile(file); });
    }
}

TEST(CustomVocabularyTerm, TheJsonFormWritesOnlyWhatIsPresent) {
    const CustomVocabularyTerm bare("Kubernetes");
    EXPECT_EQ(bare.toJson(), (Json{{"text", "Kubernetes"}}));
    EXPECT_EQ(bare.textLowercased, "kubernetes");
    // The arguments after the text are weight, aliases, tokenIds, ctcTokenIds and minSimilarity.
    // The two id lists differ, so swapping them would show in the JSON.
    const CustomVocabularyTerm full("\u00c9cole", 2.5f, std::vector<std::string>{"ecole"}, std::vector<int>{1},
                                    std::vector<int>{2, 3}, 0.75f);
    // Lowercasing reaches beyond ASCII: U+00C9 becomes U+00E9.
    EXPECT_EQ(full.textLowercased, "\u00e9cole");
    // The keys come out in alphabetical order, not in that of the constructor, and textLowercased
    // is not written. 2.5 and 0.75 are exact in binary, so the dump shows no stray digits.
    EXPECT_EQ(full.toJson().dump(),
              R"({"aliases":["ecole"],"ctcTokenIds":[2,3],"minSimilarity":0.75,"text":"École","tokenIds":[1],"weight":2.5})");
    EXPECT_EQ(CustomVocabularyTerm::fromJson(full.toJson()), full);
    // std::clamp would hand a NaN back unchanged, as it fails every comparison; the constructor
    // must store 0.0 instead.
    EXPECT_EQ(CustomVocabularyTerm("x", std::nullopt, std::nullopt, std::nullopt, std::nullopt, NAN).minSimilarity, 0.0f);

    // Thresholds that were not set leave no key, so a reader can tell them from ones set to a
    // default value.
    CustomVocabularyConfig config;
    config.terms.push_back(bare);
    config.minTermLength = 5;
    EXPECT_EQ(config.toJson(), (Json{{"terms", Json::array({{{"text", "Kubernetes"}}})}, {"minTermLength", 5}}));
}

using VocabularyWithCtcTokens = aurivox::testing::CtcHubTest;

// The steps build on one another: the online load leaves the model set on disk, the offline loads
// use it, and deleting tokenizer.json comes last because the loads before it need that file.
TEST_F(VocabularyWithCtcTokens, TermsGetTheServedTokenizersIdsThenOfflineToo) {
    serveCtc();
    const fs::path file = temp / "terms.json";
    FileIO::write(file, Json{{"minSimilarity", 0.6},
                             {"terms", Json::array({{{"text", "The"}, {"tokenIds", {9}}, {"weight", 3}},
                                                    {{"text", "other"}, {"minSimilarity", 0.9}}})}}
                            .dump());
    const auto loaded = CustomVocabularyContext::loadWithCtcTokens(file.string(), CtcModelVariant::ctc110m, config);
    // Shows that the first load really went to the server, which gives the later count of 0 its
    // meaning.
    EXPECT_GT(files.requests(), 0);
    EXPECT_TRUE(loaded.models.melSpectrogram && loaded.models.encoder);
    EXPECT_EQ(loaded.models.vocabulary.size(), 32u);
    EXPECT_EQ(loaded.vocab.minSimilarity, 0.6f);
    ASSERT_EQ(loaded.vocab.terms.size(), 2u);
    // Ids follow the order of the pieces: "<unk>" 0, "▁" 1, a to z 2 to 27, "th" 28, "▁th" 29,
    // "er" 30, "▁the" 31. The capital in "The" does not matter, and the o of "other" is 2 + 14 =
    // 16.
    EXPECT_EQ(loaded.vocab.terms[0].ctcTokenIds, (std::vector<int>{31}));  // ▁the
    // The 9 given in the file does not survive this load, whereas the weight and the term's own
    // minSimilarity do.
    EXPECT_EQ(loaded.vocab.terms[0].tokenIds, std::nullopt);
    EXPECT_EQ(loaded.vocab.terms[0].weight, 3.0f);
    EXPECT_EQ(loaded.vocab.terms[1].ctcTokenIds, (std::vector<int>{1, 16, 28, 30}));  // ▁ o th er
    EXPECT_EQ(loaded.vocab.terms[1].minSimilarity, 0.9f);

    // Without the reset, the requests of the first load would still be counted below.
    files.resetCounts();
    HFClient::setOfflineMode(true);
    const auto offline = CustomVocabularyContext::loadWithCtcTokens(file.string(), CtcModelVariant::ctc110m, config);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_EQ(offline.vocab.terms[1].ctcTokenIds, loaded.vocab.terms[1].ctcTokenIds);

    // The file is read after the models, and its failure ends the load.
    thrownBy<platform::foundation::FileError>([&] {
        CustomVocabularyContext::loadWithCtcTokens((temp / "absent.txt").string(), CtcModelVariant::ctc110m, config);
    });
    // So is a set without its tokenizer.
    fs::remove(defaultCtcFolder() / "tokenizer.json");
    // The vocabulary file exists and the other model files were left in place, so the error can
    // only come from the deleted tokenizer.
    EXPECT_EQ(thrownBy<CtcTokenizerError>([&] {
                  CustomVocabularyContext::loadWithCtcTokens(file.string(), CtcModelVariant::ctc110m, config);
              }).errorCase(),
              CtcTokenizerError::Case::tokenizerNotFound);
}

}  // namespace
