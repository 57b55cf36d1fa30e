#include <gtest/gtest.h>

#include <random>

#include "core/overlay/PassageIndex.h"
#include "core/stages/FiledAudio.h"
#include "core/stages/FrontMatterReader.h"
#include "core/stages/SummarizeStage.h"
#include "support/FrontMatterSamples.h"

using namespace mirelo;

namespace {

// Every reader of note front matter in the core reads what was written, whichever way it was
// quoted: the reader itself, the audio a note names, the title the notes index shows.
TEST(FrontMatterReader, EveryReaderReadsAValueAsItWasWritten) {
    std::mt19937 random(7133);
    for (int round = 0; round < 3000; ++round) {
        const auto sample = mirelo::testing::frontMatterSample(random);
        const char* key = round % 2 ? "title" : "audio_file";
        const std::string note = mirelo::testing::noteWithFrontMatter(random, key, sample);
        SCOPED_TRACE("round " + std::to_string(round) + " (" + sample.form + "):\n" + note);

        EXPECT_EQ(FrontMatterReader::noteValue(note, key), sample.expected);
        const auto parts = FrontMatterReader::split(note);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->body, "\n## Transcript\n\n" + std::string(key) + ": in the body, not this\n");
        EXPECT_EQ(std::string(parts->block), SummarizeStage::splitFrontmatter(note).frontmatter);
        if (round % 2) {
            const auto title = PassageIndex::frontmatterTitle(parts->block);
            EXPECT_EQ(title, sample.expected.empty() ? std::nullopt : std::optional<std::string>(sample.expected));
        } else {
            EXPECT_EQ(FiledAudio::audioFileName(note), sample.expected);
        }
    }
}

TEST(FrontMatterReader, ValuesReadBackFromTheirQuoting) {
    const std::pair<std::string, std::string> cases[] = {
        {"  \"Plan\"  ", "Plan"},
        {"\"Dana \\\"DJ\\\" Smith\"", "Dana \"DJ\" Smith"},
        {"\"C:\\\\notes\\\\\"", "C:\\notes\\"},
        {"\"a\\nb\"", "a\\nb"},  // escapes the app never writes stand as they are
        {"'It''s'", "It's"},
        {"''", ""},
        {"'a'b'", "'a'b'"},        // a lone quote inside: no single-quoted value
        {"\"a\" b", "a\" b"},      // not one quoted value: only the quotes at the ends go
        {"\"\"twice\"\"", "twice"},
        {"\"open", "open"},
        {"'open", "'open"},
        {"plain: with colon", "plain: with colon"},
        {"\t", ""},
    };
    for (const auto& [raw, value] : cases) EXPECT_EQ(FrontMatterReader::unquoted(raw), value) << raw;
}

TEST(FrontMatterReader, TheBlockRunsToTheNextDelimiterLine) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"---\ntitle: x\n---\nbody", "x"},
        {"---\ndate: 1\n---\ntitle: body\n", std::nullopt},
        {"---\n---\ntitle: x\n---\nbody", "x"},  // "---" twice is no block: the next delimiter closes it
        {"---\ntitle: x\n---", std::nullopt},     // the closing line needs its line feed
        {"---\r\ntitle: x\n---\n", std::nullopt},
        {"---title: x\n---\n", std::nullopt},
        {"text\n---\ntitle: x\n---\n", std::nullopt},
        {"---\ntitle:\n---\n", ""},
        {"---\ntitle: first\ntitle: second\n---\n", "first"},
    };
    for (const auto& [text, title] : cases) EXPECT_EQ(FrontMatterReader::noteValue(text, "title"), title) << text;
    EXPECT_EQ(FrontMatterReader::values("title: a\ntitle:\ntitles: b\ntitle: 'c'", "title"),
              (std::vector<std::string>{"a", "", "c"}));
}

}  // namespace
