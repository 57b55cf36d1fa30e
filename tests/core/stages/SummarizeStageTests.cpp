/*
 * Checks how a meeting note is summarised, first through the stage's static helpers and then
 * through whole runs on a note file. The helpers split and edit front matter, cut long text into
 * parts, build the requests, and pull a title and TL;DR out of the reply. A run reads the note,
 * asks the model, and writes the summary, the new front matter and the accepted speaker names back
 * to the same file, leaving the title and names in the context's userInfo. Scripted models record
 * the requests, so the tests can compare prompts, limits and the number of calls.
 */
#include <gtest/gtest.h>

#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/OllamaClient.h"
#include "core/stages/SummarizeStage.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "core/stages/ScriptedChatModel.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::ScriptedChatModel;
using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Text;
using platform::foundation::Url;

namespace {

// `count` sentences of exactly `length` characters each ("a" words, ending in ". ").
std::string sentences(size_t count, size_t length) {
    // `length` must be at least 2, because the subtraction is unsigned. For 100 this makes 98
    // letters with a space at 5, 11 and so on up to 95, then ". " brings it to 100; the last word
    // is "aa", so no space comes before the full stop.
    std::string sentence(length - 2, 'a');
    for (size_t i = 5; i < sentence.size(); i += 6) sentence[i] = ' ';
    sentence += ". ";
    std::string out;
    for (size_t i = 0; i < count; ++i) out += sentence;
    return out;
}

TEST(SummarizeStageFrontmatter, Splits) {
    struct Case {
        std::string text;
        std::string frontmatter;
        std::string body;
    };
    // The position counted is that of the line break before the closing dashes. In
    // "---\n\n---\nbody" it is the fifth character, so the front matter is empty but present; in
    // "---\n---\nbody" it is the fourth, so the whole text is body.
    const Case cases[] = {
        {"---\ntitle: \"A\"\nx: 1\n---\n\n## Transcript\n\nhello\n\n", "title: \"A\"\nx: 1", "## Transcript\n\nhello"},
        // Only line breaks are trimmed from the body, not spaces.
        {"---\na: 1\n---\n\n  body  \n", "a: 1", "  body  "},
        {"---\n\n---\nbody", "", "body"},
        // The closing delimiter must come at or after the fifth character.
        {"---\n---\nbody", "", "---\n---\nbody"},
        {"no front matter\n", "", "no front matter\n"},
        {"---\nunclosed: 1\n", "", "---\nunclosed: 1\n"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto split = SummarizeStage::splitFrontmatter(c.text);
        EXPECT_EQ(split.frontmatter, c.frontmatter) << c.text;
        EXPECT_EQ(split.body, c.body) << c.text;
    }
}

TEST(SummarizeStageFrontmatter, Upserts) {
    struct Case {
        std::string frontmatter;
        std::string expected;
    };
    // The value is written as given, so the caller has to quote it. A missing key is appended
    // after a line break even when the front matter is empty, which is where the leading break in
    // the last row comes from.
    const Case cases[] = {
        {"title: \"Old\"\nslug: x", "title: \"New\"\nslug: x"},
        {"slug: x", "slug: x\ntitle: \"New\""},
        // Only the first line of the key changes; "titles:" is another key.
        {"titles: 1\ntitle: a\ntitle: b", "titles: 1\ntitle: \"New\"\ntitle: b"},
        {"", "\ntitle: \"New\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SummarizeStage::upsert(c.frontmatter, "title", "\"New\""), c.expected) << c.frontmatter;
}

TEST(SummarizeStageChunk, KeepsShortTextsWhole) {
    // The text is exactly 9 characters long, and a text that just fills the budget is not cut. A
    // budget of zero or less, as below, means no cutting at all.
    EXPECT_EQ(SummarizeStage::chunk("One. Two.", 9), std::vector<std::string>{"One. Two."});
    EXPECT_EQ(SummarizeStage::chunk("One. Two. Three.", 0), std::vector<std::string>{"One. Two. Three."});
    EXPECT_EQ(SummarizeStage::chunk("One. Two. Three.", -5), std::vector<std::string>{"One. Two. Three."});
}

TEST(SummarizeStageChunk, CutsBetweenSentencesAndWords) {
    struct Case {
        std::string text;
        std::ptrdiff_t budget;
        std::vector<std::string> chunks;
    };
    // Pieces are gathered while their sum fits, counting trailing white space, and a chunk is
    // trimmed when it is complete. In the first row "One. " and "Two. " make 10, which fits;
    // "Three." would make 16, so it starts a new chunk. In the overlong row "alpha beta gamma"
    // takes 16 of 17, so "delta." moves on.
    const Case cases[] = {
        {"One. Two. Three.", 10, {"One. Two.", "Three."}},
        // A decimal point ends a piece; white space stays with the sentence before it.
        {"Pi is 3.5 now! Yes?", 8, {"Pi is 3.", "5 now!", "Yes?"}},
        // An ellipsis gives one piece per further full stop.
        {"Wait... then go.", 7, {"Wait..", ".", "then", "go."}},
        // An overlong sentence is cut at spaces, runs of spaces collapsing; the next
        // sentence follows its last word directly.
        {"alpha beta   gamma delta. Next.", 17, {"alpha beta gamma", "delta.Next."}},
        // A word longer than the budget stays whole.
        {"Short. Incomprehensibilities abound.", 10, {"Short.", "Incomprehensibilities", "abound."}},
        // Line feeds end sentences too.
        {"first line\nsecond line\n", 12, {"first line", "second line"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SummarizeStage::chunk(c.text, c.budget), c.chunks) << c.text;
}

TEST(SummarizeStageChunk, CountsCharactersNotBytes) {
    // Four characters, eight bytes each sentence.
    const std::string text = "\u00e9\u00e9\u00e9. \u00e9\u00e9\u00e9. ";
    // Each sentence is 5 characters with its space, so the text is 10 characters but 16 bytes. At
    // a budget of 10 it comes back untouched, trailing space included; once it is cut, the chunks
    // are trimmed.
    EXPECT_EQ(SummarizeStage::chunk(text, 10), std::vector<std::string>{text});
    EXPECT_EQ(SummarizeStage::chunk(text, 5), (std::vector<std::string>{"\u00e9\u00e9\u00e9.", "\u00e9\u00e9\u00e9."}));
}

TEST(SummarizeStageSummarize, SendsATranscriptWithinTheLimitInOneRequest) {
    auto model = ScriptedChatModel::replying("TITLE: T");
    const std::string transcript = sentences(120, 100);
    // Guards the helper: 120 sentences of 100 characters must sit exactly on the limit, or the
    // single request below would prove nothing about the boundary.
    ASSERT_EQ(Text::characterCount(transcript), 12000u);

    EXPECT_EQ(SummarizeStage::summarize(transcript, *model), "TITLE: T");
    const auto requests = model->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].system, SummarizeStage::summaryPrompt());
    // A transcript sent whole keeps its trailing space, unlike the trimmed parts of a long one.
    EXPECT_EQ(requests[0].user, "TRANSCRIPT:\n\n" + transcript + "\n\nWrite the summary now.");
    EXPECT_FALSE(requests[0].jsonFormat);
    EXPECT_EQ(requests[0].maxTokens, 1024);
}

TEST(SummarizeStageSummarize, CountsTheLimitInCharacters) {
    auto model = ScriptedChatModel::replying("ok");
    // These 12000 characters take 24000 bytes in UTF-8, so a limit counted in bytes would split
    // them and send more than one request.
    const std::string transcript = Text::fromScalars(std::u32string(12000, U'\u00e9'));
    ASSERT_GT(transcript.size(), 12000u);
    SummarizeStage::summarize(transcript, *model);
    EXPECT_EQ(model->requests().size(), 1u);
}

TEST(SummarizeStageSummarize, CondensesALongTranscriptPartByPart) {
    // The system prompt tells a condensing request from the final one. "TRANSCRIPT PART " is 16
    // characters long, so index 16 of the user text holds the part number. The spaces and line
    // breaks around the bullet check that each reply is trimmed before joining.
    auto model = std::make_shared<ScriptedChatModel>([](const ScriptedChatModel::Request& request) -> std::string {
        if (request.system == SummarizeStage::condensePrompt())
            return "  - bullet for part " + request.user.substr(16, 1) + "\n\n";
        return "TITLE: Final";
    });
    const std::string transcript = sentences(300, 100);
    ASSERT_EQ(Text::characterCount(transcript), 30000u);

    EXPECT_EQ(SummarizeStage::summarize(transcript, *model), "TITLE: Final");
    const auto requests = model->requests();
    // 30000 characters make parts of 120, 120 and 60 sentences: three condensing requests, then
    // one for the summary.
    ASSERT_EQ(requests.size(), 4u);
    const std::string part = Text::trimmed(sentences(120, 100));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].system, SummarizeStage::condensePrompt());
        const std::string expectedPart = i < 2 ? part : Text::trimmed(sentences(60, 100));
        EXPECT_EQ(requests[i].user, "TRANSCRIPT PART " + std::to_string(i + 1) + " OF 3:\n\n" + expectedPart +
                                        "\n\nWrite the bullets now.");
        EXPECT_EQ(requests[i].maxTokens, 300);
        EXPECT_FALSE(requests[i].jsonFormat);
    }
    EXPECT_EQ(requests[3].system, SummarizeStage::summaryPrompt());
    EXPECT_EQ(requests[3].user,
              "CONDENSED NOTES FROM A MEETING (in chronological order):\n\n"
              "- bullet for part 1\n- bullet for part 2\n- bullet for part 3\n\nWrite the summary now.");
    EXPECT_EQ(requests[3].maxTokens, 1024);
}

TEST(SummarizeStageSummarize, OneCharacterOverTheLimitIsChunked) {
    auto model = ScriptedChatModel::replying("x");
    SummarizeStage::summarize(sentences(120, 100) + "b", *model);
    const auto requests = model->requests();
    // The first 120 sentences fill the 12000 characters, so the lone "b" becomes the second part.
    // Two condensing requests and the final one make three.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].user.starts_with("TRANSCRIPT PART 1 OF 2:\n\n"));
    EXPECT_TRUE(requests[1].user.starts_with("TRANSCRIPT PART 2 OF 2:\n\nb\n\n"));
}

TEST(SummarizeStageSummarize, CutsTheJoinedNotesToTheLimit) {
    auto model = std::make_shared<ScriptedChatModel>([](const ScriptedChatModel::Request& request) {
        return request.system == SummarizeStage::condensePrompt() ? std::string(5000, 'n') : std::string("done");
    });
    SummarizeStage::summarize(sentences(300, 100), *model);
    const auto requests = model->requests();
    ASSERT_EQ(requests.size(), 4u);
    const std::string prefix = "CONDENSED NOTES FROM A MEETING (in chronological order):\n\n";
    // Three replies of 5000 joined by two line breaks come to 15002 characters. The cut at 12000
    // keeps 5000 + 1 + 5000 + 1 + 1998, and the heading and closing sentence around the notes do
    // not count towards it.
    const std::string joined = std::string(5000, 'n') + "\n" + std::string(5000, 'n') + "\n" + std::string(1998, 'n');
    EXPECT_EQ(requests[3].user, prefix + joined + "\n\nWrite the summary now.");
}

TEST(SummarizeStageSummarize, AModelErrorEndsTheSummary) {
    auto model = std::make_shared<ScriptedChatModel>([](const ScriptedChatModel::Request& request) -> std::string {
        if (request.user.starts_with("TRANSCRIPT PART 2")) throw std::runtime_error("server gone");
        return "- fine";
    });
    // The inner handler checks the message and throws again, so that the outer macro still sees
    // the type. Without the rethrow the test would fail.
    EXPECT_THROW(
        {
            try {
                SummarizeStage::summarize(sentences(300, 100), *model);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "server gone");
                throw;
            }
        },
        std::runtime_error);
    // The scripted model records a request before answering it, so the failed second part is
    // counted. Neither the third part nor the final summary is asked for.
    EXPECT_EQ(model->requests().size(), 2u);
}

TEST(SummarizeStageReply, ExtractsTheTitle) {
    struct Case {
        std::string reply;
        std::optional<std::string> title;
        std::string body;
    };
    // The key is compared without decoration or regard to case, but it must match as a whole. In
    // the value, marks are stripped at the ends only: "_Budget_ `review`" loses its first
    // underscore and last backtick and keeps those inside.
    const Case cases[] = {
        {"TITLE: Weekly Sync\n\n**TL;DR:** Done.", "Weekly Sync", "**TL;DR:** Done."},
        {"\n\n  **TITLE:** **Weekly Sync**  \nrest", "Weekly Sync", "rest"},
        {"Title: _Budget_ `review`\nrest", "Budget_ `review", "rest"},
        {"## title: Plan\nrest", "Plan", "rest"},
        // Nothing after the colon: no title, and the line stays in the summary.
        {"TITLE:  **  \nrest\n", std::nullopt, "TITLE:  **  \nrest"},
        // Only the first non-blank line counts.
        {"Summary first\nTITLE: Late", std::nullopt, "Summary first\nTITLE: Late"},
        {"TITLES: Not a title\nrest", std::nullopt, "TITLES: Not a title\nrest"},
        {"No colon here", std::nullopt, "No colon here"},
        {"   \n\t\n", std::nullopt, ""},
        // Only the first colon separates the key.
        {"TITLE: Q3: the plan\nrest", "Q3: the plan", "rest"},
    };
    for (const auto& c : cases) {
        const auto split = SummarizeStage::extractTitle(c.reply);
        EXPECT_EQ(split.title, c.title) << c.reply;
        EXPECT_EQ(split.body, c.body) << c.reply;
    }
}

TEST(SummarizeStageReply, ExtractsTheTLDR) {
    struct Case {
        std::string text;
        std::optional<std::string> tldr;
    };
    // The value ends with its line, and marks inside it are removed too, so "*lower case* works"
    // loses both asterisks. An empty first entry yields no value even though a usable one follows.
    const Case cases[] = {
        {"**TL;DR:** We agreed on the budget.", "We agreed on the budget."},
        {"intro\n  tl;dr: *lower case* works  \n", "lower case works"},
        {"- **Tl;Dr:** mixed", "mixed"},
        // An empty TL;DR ends the search.
        {"**TL;DR:** **\n**TL;DR:** later", std::nullopt},
        {"TLDR: no semicolon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SummarizeStage::extractTLDR(c.text), c.tldr) << c.text;
}

TEST(SummarizeStageReply, Undecorates) {
    EXPECT_EQ(SummarizeStage::undecorate("  **TITLE**  "), "TITLE");
    // Marks go wherever they stand, including the underscore between the letters, and the spaces
    // left at the ends are trimmed after that. Line breaks are not trimmed, as the next case
    // shows.
    EXPECT_EQ(SummarizeStage::undecorate("## > `a_b` #"), "ab");
    EXPECT_EQ(SummarizeStage::undecorate("\nx\n"), "\nx\n");
}

// The transcribe stage's note with three numbered speakers.
const std::string transcribedNote =
    "---\n"
    "title: \"Call with Ana\"\n"
    "audio_file: 2025-03-04-0905-zoom.m4a\n"
    "speakers: [\"Speaker 1\", \"Speaker 2\", \"Speaker 10\"]\n"
    "speaker_confidence:\n"
    "  \"Speaker 1\": 0.00  # none\n"
    "  \"Speaker 2\": 0.00  # none\n"
    "  \"Speaker 10\": 0.00  # none\n"
    "speaker_affiliations:\n"
    "  \"Speaker 2\": \"Acme\"\n"
    "---\n"
    "\n"
    "## Transcript\n"
    "\n"
    "**Speaker 1:** [0:00] Hi, this is Norella from sales, thanks for joining.\n"
    "\n"
    "**Speaker 2:** [0:05] Thanks Norella. I'm Bram and I run the budget review.\n"
    "\n"
    "**Speaker 10:** [0:09] Hello both, Speaker 1 said it.\n";

const std::string namingReply =
    "TITLE: Budget \"Q3\" review\n"
    "\n"
    "**TL;DR:** Norella and Bram reviewed the \"Q3\" budget \\ plan.\n"
    "\n"
    "**Key Points:**\n"
    "- Budget reviewed\n"
    "\n"
    "**Speakers:**\n"
    "- Speaker 1: Norella\n"
    "- Speaker 2: Bram\n"
    "- Speaker 10: Zed\n";

// Gives each test a fresh directory and a context that points at a note in it. The note itself
// does not exist until writeNote is called, and some tests depend on that.
class SummarizeStageRun : public ::testing::Test {
protected:
    SummarizeStageRun() {
        context.scratchDir = Url::fileURL(dir.path(), true);
        context.transcriptURL = Url::fileURL(notePath);
    }

    void writeNote(const std::string& text) { FileIO::write(notePath, text); }
    std::string note() const { return FileIO::read(notePath); }

    // Must stay declared before notePath, whose initialiser uses it: members are initialised in
    // order of declaration.
    mirelo::testing::TempDir dir;
    std::filesystem::path notePath = dir / "2025-03-04-0905-zoom.md";
    PipelineContext context;
};

TEST_F(SummarizeStageRun, RewritesTheNoteWithSummaryAndBorneOutNames) {
    writeNote(transcribedNote);
    auto model = ScriptedChatModel::replying(namingReply);
    SummarizeStage(model).run(context, {});

    // The title is replaced in place and the description is added at the end. Names replace labels
    // in the front matter and at the start of turns, but not in the summary's own list or in
    // speech such as "Speaker 1 said it". "Speaker 10" must survive although it begins with
    // "Speaker 1". The final line break is gone because the split trims the body.
    EXPECT_EQ(note(),
              "---\n"
              "title: \"Budget \\\"Q3\\\" review\"\n"
              "audio_file: 2025-03-04-0905-zoom.m4a\n"
              "speakers: [\"Norella\", \"Bram\", \"Speaker 10\"]\n"
              "speaker_confidence:\n"
              "  \"Norella\": 0.00  # none\n"
              "  \"Bram\": 0.00  # none\n"
              "  \"Speaker 10\": 0.00  # none\n"
              "speaker_affiliations:\n"
              "  \"Bram\": \"Acme\"\n"
              "description: \"Norella and Bram reviewed the \\\"Q3\\\" budget \\\\ plan.\"\n"
              "---\n"
              "\n"
              "## Summary\n"
              "\n"
              "**TL;DR:** Norella and Bram reviewed the \"Q3\" budget \\ plan.\n"
              "\n"
              "**Key Points:**\n"
              "- Budget reviewed\n"
              "\n"
              "**Speakers:**\n"
              "- Speaker 1: Norella\n"
              "- Speaker 2: Bram\n"
              "- Speaker 10: Zed\n"
              "\n"
              "## Transcript\n"
              "\n"
              "**Norella:** [0:00] Hi, this is Norella from sales, thanks for joining.\n"
              "\n"
              "**Bram:** [0:05] Thanks Norella. I'm Bram and I run the budget review.\n"
              "\n"
              "**Speaker 10:** [0:09] Hello both, Speaker 1 said it.");

    // Later readers get the title as plain text; the escaping belongs to the front matter alone.
    EXPECT_EQ(context.userInfo.at("summaryTitle"), "Budget \"Q3\" review");
    // The names travel as JSON text and hold accepted entries only, so Speaker 10 is absent.
    EXPECT_EQ(JsonText::parse(context.userInfo.at("speakerNames")),
              (Json{{"Speaker 1", "Norella"}, {"Speaker 2", "Bram"}}));
    // The summary goes into the note itself, so no separate file is announced.
    EXPECT_FALSE(context.summaryURL);

    // The model sees the transcript without its stamps.
    const auto requests = model->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].user,
              "TRANSCRIPT:\n\n"
              "**Speaker 1:** Hi, this is Norella from sales, thanks for joining.\n\n"
              "**Speaker 2:** Thanks Norella. I'm Bram and I run the budget review.\n\n"
              "**Speaker 10:** Hello both, Speaker 1 said it.\n\nWrite the summary now.");
}

TEST_F(SummarizeStageRun, ANameWithoutEvidenceChangesNothing) {
    writeNote(transcribedNote);
    SummarizeStage(ScriptedChatModel::replying("TITLE: Sync\n\n**Speakers:**\n- Speaker 10: Zed")).run(context, {});
    const std::string text = note();
    EXPECT_NE(text.find("speakers: [\"Speaker 1\", \"Speaker 2\", \"Speaker 10\"]"), std::string::npos);
    EXPECT_NE(text.find("**Speaker 10:** [0:09]"), std::string::npos);
    // With no accepted name the key is left out rather than set to an empty object. The title does
    // not depend on the names and is still taken.
    EXPECT_FALSE(context.userInfo.contains("speakerNames"));
    EXPECT_EQ(context.userInfo.at("summaryTitle"), "Sync");
}

TEST_F(SummarizeStageRun, LeavesTooLittleSpeechAlone) {
    struct Case {
        std::string transcript;
        bool summarised;
    };
    // The no-speech markers are removed and the rest is trimmed before counting, and more than 8
    // characters must remain. "12345678" is left alone while "123456789" is summarised; the last
    // row is 8 characters in 16 bytes, so counting bytes would let it through. The heading does
    // not count, or every row would pass.
    const Case cases[] = {
        {"[no speech detected]\n\n[no speech detected]", false},
        {"12345678", false},
        {"  [no speech detected] 12345678 \n", false},
        {"123456789", true},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", false},
    };
    for (const auto& c : cases) {
        const std::string original = "---\ntitle: \"T\"\n---\n\n## Transcript\n\n" + c.transcript + "\n";
        writeNote(original);
        auto model = ScriptedChatModel::replying("TITLE: Fresh\n\n**TL;DR:** Short.");
        // The rows share the fixture's context. The summarised row leaves a title behind, which
        // would break the emptiness check of the row after it.
        context.userInfo.clear();
        SummarizeStage(model).run(context, {});
        EXPECT_EQ(model->requests().size(), c.summarised ? 1u : 0u) << c.transcript;
        if (c.summarised) {
            EXPECT_NE(note(), original);
        } else {
            EXPECT_EQ(note(), original) << c.transcript;
            EXPECT_TRUE(context.userInfo.empty());
        }
    }
}

TEST_F(SummarizeStageRun, TheFallbackModelsTitleNamesNoFiles) {
    writeNote("---\ntitle: \"Call\"\n---\n\n## Transcript\n\n"
              "We reviewed the quarterly budget for the marketing team today. "
              "The marketing budget needs another review next week.\n");
    // The first member fails, so the extractive model writes the reply. Its exact wording is not
    // fixed here; the checks below look at the shape of the note.
    auto cascade = std::make_shared<CascadingChatModel>(
        CascadingChatModel::Models{ScriptedChatModel::failing("offline"), std::make_shared<ExtractiveChatModel>()});
    SummarizeStage(cascade).run(context, {});

    const auto split = SummarizeStage::splitFrontmatter(note());
    EXPECT_TRUE(split.frontmatter.starts_with("title: \"")) << split.frontmatter;
    EXPECT_NE(split.frontmatter, "title: \"Call\"");
    EXPECT_NE(split.frontmatter.find("\ndescription: \""), std::string::npos);
    EXPECT_TRUE(split.body.starts_with("## Summary\n\n**TL;DR:** "));
    EXPECT_NE(split.body.find(std::string(SummarizeStage::extractiveMarker)), std::string::npos);
    // The title does reach the front matter, but it is withheld from userInfo, where a title from
    // a scripted model is published. The marker found in the body sets such a summary apart.
    EXPECT_FALSE(context.userInfo.contains("summaryTitle"));
}

TEST_F(SummarizeStageRun, ANoteWithoutFrontMatterGainsOne) {
    writeNote("Plain words spoken in a meeting.\n");
    SummarizeStage(ScriptedChatModel::replying("TITLE: Words\n\n**TL;DR:** Some\nwords.")).run(context, {});
    // The blank line after the opening dashes comes from adding a key to empty front matter. The
    // description takes just the TL;DR's first line, while the summary keeps both. The old text
    // keeps its final line break, because a note without front matter is not trimmed.
    EXPECT_EQ(note(),
              "---\n\ntitle: \"Words\"\ndescription: \"Some\"\n---\n\n## Summary\n\n**TL;DR:** Some\nwords.\n\n"
              "Plain words spoken in a meeting.\n");
}

TEST_F(SummarizeStageRun, AReplyWithoutTitleBecomesTheWholeSummary) {
    writeNote("---\ntitle: \"Call\"\n---\n\n## Transcript\n\nEnough speech here.\n");
    SummarizeStage(ScriptedChatModel::replying("\n  Just a paragraph.  \n")).run(context, {});
    // With neither a title nor a TL;DR in the reply, the old title stays and no description is
    // added. The reply is trimmed before it goes under the heading.
    EXPECT_EQ(note(), "---\ntitle: \"Call\"\n---\n\n## Summary\n\nJust a paragraph.\n\n## Transcript\n\nEnough speech here.");
    EXPECT_FALSE(context.userInfo.contains("summaryTitle"));
}

TEST_F(SummarizeStageRun, AModelErrorLeavesTheNoteUntouched) {
    writeNote(transcribedNote);
    EXPECT_THROW(SummarizeStage(ScriptedChatModel::failing("no model")).run(context, {}), std::runtime_error);
    // The reply has to arrive before anything is written, so a failure leaves both the file and
    // userInfo as they were. Writing earlier would leave a half-edited note.
    EXPECT_EQ(note(), transcribedNote);
    EXPECT_TRUE(context.userInfo.empty());
}

TEST_F(SummarizeStageRun, WithoutATranscriptNothingHappens) {
    // No note has been written either, so a stage that tried to read one would throw instead of
    // returning quietly.
    context.transcriptURL.reset();
    auto model = ScriptedChatModel::replying("TITLE: x");
    SummarizeStage(model).run(context, {});
    EXPECT_TRUE(model->requests().empty());
    EXPECT_TRUE(context.userInfo.empty());
}

TEST_F(SummarizeStageRun, AnUnreadableNoteIsAnError) {
    // The note has not been written yet, so this is the case of a missing file.
    EXPECT_THROW(SummarizeStage(ScriptedChatModel::replying("x")).run(context, {}), FileError);
    // The bytes 0xFF and 0xFE cannot occur in UTF-8. The speech is long enough to be summarised,
    // so the error comes from the encoding and not from the check for too little speech.
    writeNote("---\ntitle: \"\xff\xfe\"\n---\n\nEnough speech here.\n");
    EXPECT_THROW(SummarizeStage(ScriptedChatModel::replying("x")).run(context, {}), FileError);
}

}  // namespace

namespace {

TEST(SummarizeStageConfig, AsksTheLocalModelServerOfTheSettings) {
    AppConfig config;
    config.ollama.url = "http://127.0.0.1:9";
    config.ollama.model = "llama3:8b";
    const SummarizeStage stage(config);
    EXPECT_EQ(stage.id(), StageID::summarize);
    // The stage hands out its model through the base type, so the cast is what proves which client
    // was built. The assertion after it stops the test before a null pointer is used.
    const auto* client = dynamic_cast<const OllamaClient*>(stage.model().get());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->model(), "llama3:8b");
    EXPECT_EQ(client->baseURL().absoluteString(), "http://127.0.0.1:9");
}

}  // namespace
