/*
 * Checks how a Markdown note is taken apart and shown in the viewer. The note text is split into
 * front matter and body, the front matter then gives the header its duration and date and points
 * to the audio, and the body's inline markup becomes rich text. The functions under test are
 * called on their classes, so no view is built. Splitting and audio lookup are driven by tables,
 * where one test body runs once for each row, and splitting is also run on generated notes.
 */
#include <gtest/gtest.h>

#include <QTextDocument>

#include <fstream>
#include <random>

#include "app/menubar/library/MarkdownBlockRow.h"
#include "app/menubar/library/MarkdownViewerView.h"
#include "support/FrontMatterSamples.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Url;
using FrontMatter = MarkdownViewerView::FrontMatter;

struct SplitCase {
    const char* name;
    std::string text;
    FrontMatter fm;
    std::string body;
};

// GoogleTest finds this overload through the argument's namespace, so a failing case is reported
// by its name and not as a dump of bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class NoteSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NoteSplit, SeparatesFrontMatterAndBody) {
    const auto parts = MarkdownViewerView::split(GetParam().text);
    // The whole map is compared, so a stray extra key fails the case just as a missing one does.
    EXPECT_EQ(parts.fm, GetParam().fm);
    EXPECT_EQ(parts.body, GetParam().body);
}

// Text without a complete block comes back whole as the body. Keys end at the first colon, so the
// time in recorded_at keeps its own colons, and a list stays as raw text. In "cleaning" the value
// is trimmed first and then loses the quotes at both ends, which leaves the space after "inner" in
// place. Lines without a colon or without a key are dropped, and the later title, b, replaces a.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteSplit,
    ::testing::Values(
        SplitCase{"none", "# Title\n---\nbody\n", {}, "# Title\n---\nbody\n"},
        SplitCase{"plain",
                  "---\ntitle: \"Weekly sync\"\nspeakers: [\"Ana\", \"Ben\"]\nrecorded_at: 2025-01-31T14:05:00Z\n---\n# "
                  "Notes\n",
                  {{"title", "Weekly sync"}, {"speakers", "[\"Ana\", \"Ben\"]"}, {"recorded_at", "2025-01-31T14:05:00Z"}},
                  "# Notes\n"},
        SplitCase{"cleaning",
                  "---\n  indented :\t\"\"quoted \"inner\" \"\" \nno colon line\n  - item\n: empty key\ntitle: a\ntitle: b\n---\n",
                  {{"indented", "quoted \"inner\" "}, {"title", "b"}},
                  ""},
        // The closing marker is looked for after the opening line, so "---" twice is no block.
        SplitCase{"second_line_is_not_a_close", "---\n---\ntitle: x\n---\nbody", {{"title", "x"}}, "body"},
        SplitCase{"second_line_and_nothing_else", "---\n---\nbody\n", {}, "---\n---\nbody\n"},
        SplitCase{"empty_block", "---\n\n---\nbody", {}, "body"},
        SplitCase{"close_without_line_feed", "---\ntitle: x\n---", {}, "---\ntitle: x\n---"},
        SplitCase{"opening_without_line_feed", "---title: x\n---\n", {}, "---title: x\n---\n"}));

// The header shows a value as it was written, whichever way it is quoted.
TEST(NoteSplitValues, ReadAsTheyWereWrittenWhateverTheirQuoting) {
    // The fixed seed gives the same number sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(5133);
    for (int round = 0; round < 400; ++round) {
        const auto sample = testing::frontMatterSample(random);
        // Even rounds use audio_file and odd rounds title, 200 of each.
        const char* key = round % 2 ? "title" : "audio_file";
        // The viewer reads indented keys too, so the note holds none.
        const std::string note = testing::noteWithFrontMatter(random, key, sample, false);
        const auto parts = MarkdownViewerView::split(note);
        // Stops here when the key is missing, because at() below would throw.
        ASSERT_TRUE(parts.fm.count(key)) << note;
        EXPECT_EQ(parts.fm.at(key), sample.expected) << "round " << round << " (" << sample.form << "):\n" << note;
        // The body repeats the key followed by a colon, so reading past the closing marker would
        // overwrite the value. The leading line feed shows that only the marker's own line is
        // removed and the blank line after it stays.
        EXPECT_EQ(parts.body, "\n## Transcript\n\n" + std::string(key) + ": in the body, not this\n");
    }
}

TEST(NoteHeader, DurationsInMinutesAndSeconds) {
    // Seconds stand alone below 60, and from there on they are shown even when zero. Minutes do
    // not roll over into hours: 3725 is 62 * 60 + 5, so it reads "62m 5s".
    const std::pair<long long, const char*> cases[] = {{0, "0s"}, {45, "45s"}, {59, "59s"}, {60, "1m 0s"},
                                                        {125, "2m 5s"}, {3725, "62m 5s"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MarkdownViewerView::prettyDuration(seconds), text) << seconds;
}

TEST(NoteHeader, DatesInTheUsersLocaleAndZone) {
    // Berlin is one hour ahead of UTC in January, so 14:05Z has to appear as 3:05 in the
    // afternoon.
    const testing::ScopedEnv zone("TZ", "Europe/Berlin");
    const testing::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    const QString shown = MarkdownViewerView::prettyDate("2025-01-31T14:05:00Z");
    // Only the date and the time are looked for, which leaves the text between and after them
    // open.
    EXPECT_TRUE(shown.contains("Jan 31, 2025")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("3:05")) << shown.toStdString();
    // Text that does not parse is returned unchanged. A date without a time and a time with
    // fractions of a second both count as unreadable.
    for (const char* unreadable : {"yesterday", "2025-01-31", "2025-01-31T14:05:00.5Z", ""})
        EXPECT_EQ(MarkdownViewerView::prettyDate(unreadable), unreadable);
}

// The note's audio, by which files lie beside it.
struct AudioCase {
    const char* name;
    std::vector<std::string> files;
    FrontMatter fm;
    std::optional<std::string> found;  // a name in the folder, or "absolute"
};

void PrintTo(const AudioCase& c, std::ostream* out) { *out << c.name; }

class NoteAudioLookup : public ::testing::TestWithParam<AudioCase> {};

TEST_P(NoteAudioLookup, TakesTheFirstThatExists) {
    testing::TempDir dir;
    testing::TempDir elsewhere;
    fs::create_directories(dir / "notes");
    // Each stream is a temporary that closes at the end of its statement, so the files are on disk
    // before the lookup runs.
    for (const auto& name : GetParam().files) std::ofstream(dir / "notes" / name) << "x";
    std::ofstream(elsewhere / "kept.m4a") << "x";
    FrontMatter fm = GetParam().fm;
    // The temporary folder's path is not known when the table is built, so ELSEWHERE is replaced
    // here, in a copy. count() comes first because the index operator would add an empty
    // audio_path to the map.
    if (fm.count("audio_path") && fm["audio_path"] == "ELSEWHERE") fm["audio_path"] = (elsewhere / "kept.m4a").string();
    // The note itself is not written to disk; its name supplies the folder and the stem "meeting"
    // for the fallbacks.
    const auto found = MarkdownViewerView::audioURL(Url::fileURL(dir / "notes" / "meeting.md"), fm);
    if (!GetParam().found) {
        EXPECT_FALSE(found);
    } else {
        ASSERT_TRUE(found);
        const fs::path expected =
            *GetParam().found == "absolute" ? elsewhere / "kept.m4a" : dir / "notes" / *GetParam().found;
        EXPECT_EQ(found->path(), expected);
    }
}

// The order is audio_file beside the note, audio_path, then the note's stem with .m4a and with
// .caf, and a file that does not exist passes the turn on. In "then_caf" the first three are
// absent, which leaves meeting.caf. Empty values have to be skipped, since an empty name joined to
// the folder is the folder itself, which exists.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteAudioLookup,
    ::testing::Values(
        AudioCase{"audio_file_first", {"clip.m4a", "meeting.m4a"}, {{"audio_file", "clip.m4a"}, {"audio_path", "ELSEWHERE"}}, "clip.m4a"},
        AudioCase{"missing_audio_file_then_path", {"meeting.m4a"}, {{"audio_file", "gone.m4a"}, {"audio_path", "ELSEWHERE"}}, "absolute"},
        AudioCase{"missing_audio_file_then_m4a", {"meeting.m4a", "meeting.caf"}, {{"audio_file", "gone.m4a"}}, "meeting.m4a"},
        AudioCase{"then_caf", {"meeting.caf"}, {{"audio_file", "gone.m4a"}, {"audio_path", "/nowhere/x.m4a"}}, "meeting.caf"},
        AudioCase{"empty_values_skipped", {"meeting.caf"}, {{"audio_file", ""}, {"audio_path", ""}}, "meeting.caf"},
        AudioCase{"none", {"other.m4a"}, {{"audio_file", "gone.m4a"}}, std::nullopt}));

// What a reader of the row's rich text sees.
QString shownText(const std::string& text) {
    QTextDocument document;
    document.setHtml(MarkdownBlockRow::inlineHtml(text));
    return document.toPlainText();
}

TEST(InlineMarkdown, OnlyInlineMarkupTakesEffect) {
    EXPECT_EQ(shownText("**Ana:** said *this* and `that`"), "Ana: said this and that");
    EXPECT_EQ(shownText("`code` first, _then_ more"), "code first, then more");
    const QString html = MarkdownBlockRow::inlineHtml("**Ana:** hello");
    // Bold is written as a font weight in the style, and either of the two usual weights will do.
    EXPECT_TRUE(html.contains("font-weight:700") || html.contains("font-weight:600")) << html.toStdString();
    EXPECT_TRUE(MarkdownBlockRow::inlineHtml("see [the site](https://example.com)").contains("href=\"https://example.com\""));
    // Block markup stays as typed.
    for (const char* typed : {"# not a heading", "> not a quote", "- not a list", "* nor this", "+ nor this",
                              "1. not a list", "3) nor this", "---", "***", "_ _ _", "```", "~~~ fence", "| a | b |"})
        EXPECT_EQ(shownText(typed), typed);
    // Runs of spaces are kept (as no-break spaces), an indent too.
    EXPECT_EQ(shownText("a    b").replace(QChar(0x00A0), ' '), "a    b");
    // In full Markdown a four-space indent would start a code block, but here it stays text.
    EXPECT_EQ(shownText("    code?").replace(QChar(0x00A0), ' '), "    code?");
}

}  // namespace
}  // namespace mirelo
