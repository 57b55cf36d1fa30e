/*
 * Writes small token tables to a temporary folder, builds a tokenizer from each and checks the ids
 * it holds or the error it throws. Tables that must read and tables that must be refused share one
 * case list, which a single test walks. The lookup tests then turn phoneme strings into ids and
 * capture the log around each group of calls, because a skipped phoneme shows up only as a missing
 * id and a warning. The last test reads the vocabulary of the generated model folder instead of a
 * written one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsTestSupport.h"
#include "aurivox/tts/tarntts/TarnTtsTokenizer.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using Ids = std::vector<std::int64_t>;

constexpr const char* oovLine = "[WARN] [Aurivox.TarnTtsTokenizer] Skipped OOV phoneme tokens: ";

// When failure is set, holds and padId are not looked at. Otherwise holds must list every entry
// except the pad, since the table's size is compared with holds.size() + 1.
struct FileCase {
    const char* name;
    std::string text;
    // The failure's payload, or none for a file that reads.
    std::optional<std::string> failure;
    // For a file that reads: token → id pairs it must hold, and the pad's id.
    std::vector<std::pair<std::string, std::int64_t>> holds = {};
    std::int64_t padId = 0;
};

// A malformed line is quoted whole in the payload, with its tabs and carriage returns. Ids are
// signed 64-bit: 9223372036854775808 is one past the maximum and is refused, while
// -9223372036854775808 still reads. Two tokens may share an id, as "b" and "c" do with 40, but a
// token may not appear twice.
const std::vector<FileCase> fileCases = {
    {"crlf is one character, so the file is one line", "a\t1\r\nb\t2\r\n_\t0\r\n",
     "malformed tokens.txt line: a\t1\r\nb\t2\r\n_\t0\r\n"},
    {"duplicate a", "a\t5\na\t7\n_\t0\n", "duplicate token: a"},
    {"no pad", "a\t1\nb\t2\n", "tokens.txt has no pad token '_'"},
    {"empty file", "", "tokens.txt has no pad token '_'"},
    {"no tab", "_\t0\nab\n", "malformed tokens.txt line: ab"},
    {"empty id", "_\t0\na\t\n", "malformed tokens.txt line: a\t"},
    {"id with letters", "_\t0\na\t1x\n", "malformed tokens.txt line: a\t1x"},
    {"id with a space after it", "_\t0\na\t1 \n", "malformed tokens.txt line: a\t1 "},
    {"second tab in the id", "_\t0\na\t1\t2\n", "malformed tokens.txt line: a\t1\t2"},
    {"sign alone", "_\t0\na\t-\n", "malformed tokens.txt line: a\t-"},
    {"id beyond 64 bits", "_\t0\na\t9223372036854775808\n", "malformed tokens.txt line: a\t9223372036854775808"},
    {"a lone carriage return stays in the line", "_\t0\na\t1\r", "malformed tokens.txt line: a\t1\r"},
    {"trailing empty line", "_\t0\na\t1\n\n", std::nullopt, {{"a", 1}}, 0},
    {"empty lines anywhere", "\n\n_\t2\n\na\t1\n", std::nullopt, {{"a", 1}}, 2},
    {"leading tab maps the empty token", "\t4\n_\t0\n", std::nullopt, {{"", 4}}, 0},
    {"space token, signs, gaps and shared ids",
     " \t3\n_\t-1\nb\t+40\nc\t40\nd\t-9223372036854775808\n",
     std::nullopt,
     {{" ", 3}, {"b", 40}, {"c", 40}, {"d", INT64_MIN}},
     -1},
    {"a token of several characters", "_\t0\nts\t9\n", std::nullopt, {{"ts", 9}}, 0},
};

class TarnTtsTokenizerTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& text) {
        // The counter gives each table its own name, so a test can write several into the same
        // folder without overwriting one.
        const auto file = temp / ("tokens-" + std::to_string(++files) + ".txt");
        platform::foundation::FileIO::write(file, text);
        return file;
    }

    mirelo::testing::TempDir temp;
    int files = 0;
};

TEST_F(TarnTtsTokenizerTest, ReadsOrRefusesEachFile) {
    for (const auto& c : fileCases) {
        const auto file = write(c.text);
        if (c.failure) {
            // The braces matter: with parentheses the statement would declare a variable named
            // file instead of building a tokenizer from it.
            const auto error = thrownBy<TarnTtsError>([&] { TarnTtsTokenizer{file}; });
            EXPECT_EQ(error.errorCase(), TarnTtsError::Case::tokenizerFailed) << c.name;
            EXPECT_EQ(error.text(), *c.failure) << c.name;
            EXPECT_EQ(std::string(error.what()), "TarnTTS tokenizer failure: " + *c.failure) << c.name;
            continue;
        }
        const TarnTtsTokenizer tokenizer(file);
        EXPECT_EQ(tokenizer.padId(), c.padId) << c.name;
        // The extra one is the pad. Comparing sizes also catches entries the table should not
        // hold, which the lookups below would miss.
        EXPECT_EQ(tokenizer.tokenToId().size(), c.holds.size() + 1) << c.name;
        for (const auto& [token, id] : c.holds) {
            // Stops the whole test on a missing token, as at() on the next line would throw.
            ASSERT_TRUE(tokenizer.tokenToId().contains(token)) << c.name << ": " << token;
            EXPECT_EQ(tokenizer.tokenToId().at(token), id) << c.name << ": " << token;
        }
    }
}

TEST_F(TarnTtsTokenizerTest, AFileThatCannotBeReadNamesItsPath) {
    const auto missing = temp / "absent" / "tokens.txt";
    const auto error = thrownBy<TarnTtsError>([&] { TarnTtsTokenizer{missing}; });
    EXPECT_EQ(error.errorCase(), TarnTtsError::Case::tokenizerFailed);
    EXPECT_TRUE(error.text().starts_with("cannot read " + missing.string() + ": ")) << error.text();
    // The reason after the path is left open, but there must be one.
    EXPECT_GT(error.text().size(), ("cannot read " + missing.string() + ": ").size());

    // The byte 0xff never occurs in UTF-8. The pad line before it is well formed, so the encoding
    // is the only thing to refuse.
    const auto invalid = write("_\t0\n\xff\t1\n");
    EXPECT_EQ(thrownBy<TarnTtsError>([&] { TarnTtsTokenizer{invalid}; }).text(),
              "cannot read " + invalid.string() + ": the file is not valid UTF-8 text");
}

TEST_F(TarnTtsTokenizerTest, PhonemesAreLookedUpScalarByScalar) {
    const TarnTtsTokenizer tokenizer(write("_\t0\nh\t20\n\xc9\x99\t21\nl\t22\no\t23\n\xca\x8a\t24\ne\t25\n"));
    {
        testing::LogCapture log;
        // «həˈloʊ» without "ˈ" in the vocabulary.
        EXPECT_EQ(tokenizer.tokenIds("h\xc9\x99\xcb\x88lo\xca\x8a"), (Ids{20, 21, 22, 23, 24}));
        const std::string logged = log.release();
        EXPECT_EQ(testing::occurrences(logged, std::string(oovLine) + "\xcb\x88\n"), 1) << logged;
    }
    {
        testing::LogCapture log;
        // A base letter and its combining acute accent are two tokens; distinct skipped scalars are
        // listed once each, in ascending order, in one line per call.
        EXPECT_EQ(tokenizer.tokenIds("zex\xcc\x81zhz"), (Ids{25, 20}));
        const std::string logged = log.release();
        // The bare prefix is counted first, so a second warning with a different list would fail
        // here. In the list, "z" stands once although it was skipped three times, and U+0301 comes
        // after "x" and "z".
        EXPECT_EQ(testing::occurrences(logged, oovLine), 1) << logged;
        EXPECT_EQ(testing::occurrences(logged, std::string(oovLine) + "x z \xcc\x81\n"), 1) << logged;
    }
    {
        testing::LogCapture log;
        EXPECT_TRUE(tokenizer.tokenIds("").empty());
        // Given a list, each string is looked up whole: "missing" and the empty string drop out
        // and, unlike skipped scalars, leave no warning.
        EXPECT_EQ(tokenizer.tokenIds(std::vector<std::string>{"h", "missing", "", "o", "h"}), (Ids{20, 23, 20}));
        EXPECT_EQ(log.release().find("Skipped"), std::string::npos);
    }
}

TEST_F(TarnTtsTokenizerTest, TheGeneratedVocabularyReads) {
    const TarnTtsTokenizer tokenizer(testing::tarnTtsModels() / "tokens.txt");
    EXPECT_EQ(tokenizer.padId(), 0);
    // A space is a token with its own id, so it must be neither trimmed nor skipped.
    EXPECT_EQ(tokenizer.tokenIds(" "), (Ids{3}));
}

}  // namespace
}  // namespace aurivox
