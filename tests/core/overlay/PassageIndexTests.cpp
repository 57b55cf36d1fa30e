/*
 * Checks a keyword search over short passages, from its scoring arithmetic up to the reading of a
 * whole folder of notes. The first tests fill an index by hand with call passages and search it.
 * The NotesTree tests write real files into a temporary folder, build an index with
 * PassageIndex::vault and read back what was kept through a search for the shared word "marker".
 * Files are written first and the index is built afterwards, so a test that adds files or changes
 * limits builds a new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "core/overlay/PassageIndex.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
namespace fs = std::filesystem;

namespace {

Passage callPassage(std::string text, double at = 0) { return Passage{std::move(text), OverlaySource::thisCall(at)}; }

std::vector<std::string> texts(const std::vector<ScoredPassage>& hits) {
    std::vector<std::string> out;
    for (const auto& hit : hits) out.push_back(hit.passage.text);
    return out;
}

// BM25 of one term, written out from the textbook formula.
double bm25(double tf, double df, double n, double length, double averageLength) {
    // The 1 added inside the logarithm keeps the weight above zero even for a term found in every
    // passage: with n = df = 3 it is ln(0.5 / 3.5 + 1), about 0.13.
    const double idf = std::log((n - df + 0.5) / (df + 0.5) + 1);
    // A passage of average length makes the inner bracket 1, so a single occurrence scores exactly
    // idf. Longer passages score lower, and repeats add less and less.
    return idf * tf * (1.5 + 1) / (tf + 1.5 * (1 - 0.75 + 0.75 * length / averageLength));
}

TEST(PassageIndex, ScoresFollowBM25) {
    // Terms: "budget budget review" (3), "budget planning" (2), "hiring plan roadmap" (3).
    PassageIndex index({callPassage("budget budget review", 1), callPassage("budget planning", 2),
                        callPassage("hiring plan roadmap", 3)});
    const double n = 3, average = 8.0 / 3;
    // The query names budget twice, yet the expected scores count it once. The third passage
    // shares no term with the query, so it is left out of the hits instead of coming last with a
    // score of 0.
    const auto hits = index.search("budget review budget", 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].passage, callPassage("budget budget review", 1));
    // Budget is in two of the three passages, so its weight is ln(1.6), about 0.47; review is in
    // one, so its weight is ln(2.67), about 0.98.
    EXPECT_NEAR(hits[0].score, bm25(2, 2, n, 3, average) + bm25(1, 1, n, 3, average), 1e-12);
    EXPECT_EQ(hits[1].passage, callPassage("budget planning", 2));
    EXPECT_NEAR(hits[1].score, bm25(1, 2, n, 2, average), 1e-12);
}

TEST(PassageIndex, EqualScoresKeepTheOrderAdded) {
    // The three passages have the same length and one "launch" each, so their scores tie and the
    // limit of 2 must drop the one added last.
    PassageIndex index({callPassage("launch date first", 1), callPassage("launch date second", 2),
                        callPassage("launch date third", 3)});
    EXPECT_EQ(texts(index.search("launch", 2)), (std::vector<std::string>{"launch date first", "launch date second"}));
}

TEST(PassageIndex, NothingToFind) {
    PassageIndex empty;
    EXPECT_TRUE(empty.search("budget", 4).empty());

    PassageIndex index({callPassage("budget review tomorrow")});
    EXPECT_TRUE(index.search("the and to of", 4).empty());  // stop words and short words only
    EXPECT_TRUE(index.search("budget", 0).empty());
    EXPECT_TRUE(index.search("hiring", 4).empty());
    // The same index does answer for a word it holds, so the empty results above come from the
    // queries and not from a passage that was never stored.
    EXPECT_EQ(index.search("budget", 4).size(), 1u);
}

TEST(PassageIndex, PassagesWithoutContentWordsAreNotStored) {
    PassageIndex index;
    index.add(callPassage("so and the of it is"));
    EXPECT_EQ(index.count(), 0);
    index.add(callPassage("so and"), "budget");  // the extra terms alone make it searchable
    EXPECT_EQ(index.count(), 1);
    const auto hits = index.search("budget", 4);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].passage.text, "so and");  // extra terms are never shown
}

TEST(PassageIndex, AddsAndSearchesFromSeveralThreads) {
    PassageIndex index;
    // Declared after the index, so the threads are joined before the index is destroyed, even if
    // the test leaves early.
    std::vector<std::jthread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&index, w] {
            for (int i = 0; i < 200; ++i) {
                index.add(callPassage("budget item " + std::to_string(w * 1000 + i)));
                (void)index.search("budget", 4);
            }
        });
    // Destroying a jthread joins it, so every add has finished before the count is read: 4 threads
    // times 200 passages.
    writers.clear();
    EXPECT_EQ(index.count(), 800);
}

TEST(PassageIndex, FrontmatterTitle) {
    // The key must be lower case and start its line. A title line without a value is passed over
    // for a later one, outer spaces and quotes are removed, and a quoted empty title counts as
    // none.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"title: 'Budget review'", "Budget review"},
        {"title: \"Plan\"\nother: x", "Plan"},
        {"date: 1\ntitle:\ntitle:  Later one ", "Later one"},
        {"title: ''", std::nullopt},
        {"Title: Upper", std::nullopt},
        {" title: indented", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [frontMatter, title] : cases) EXPECT_EQ(PassageIndex::frontmatterTitle(frontMatter), title) << frontMatter;
}

// A notes folder written into a temporary folder.
class NotesTree : public ::testing::Test {
protected:
    void write(const fs::path& relative, std::string_view text) {
        fs::create_directories((dir / relative).parent_path());
        FileIO::write(dir / relative, text);
    }
    std::shared_ptr<PassageIndex> index(PassageIndex::Limits limits = PassageIndex::Limits::defaults()) {
        return PassageIndex::vault(dir.path(), limits);
    }
    // Every passage the index holds (a word all of them share is searched for).
    std::set<std::string> all(const PassageIndex& index, const std::string& word = "marker") {
        // A set drops the order of the hits, but it also merges equal texts, so a passage indexed
        // twice shows only in count().
        std::set<std::string> out;
        // The limit is far above the number of passages a test here writes, so no hit is cut off.
        for (const auto& hit : index.search(word, 100000)) out.insert(hit.passage.text);
        return out;
    }

    TempDir dir;
};

std::string paragraph(const std::string& name) {
    // 40 characters: "marker <name>" padded with x.
    std::string text = "marker " + name + " ";
    // 40 is the default minimum length, so these paragraphs are only just kept. The space before
    // the padding keeps "marker" and the name as words of their own.
    text.resize(40, 'x');
    return text;
}

// Folder names are matched with their case, so deep/inbox is read while Inbox and Processed are
// not, at whatever depth they stand. The .md ending is matched in either case.
TEST_F(NotesTree, WalkSkipsWhatItMust) {
    write("kept.md", paragraph("kept"));
    write("upper.MD", paragraph("upper"));
    write("deep/inbox/lower.md", paragraph("lowerinbox"));
    write("other.markdown", paragraph("markdown"));
    write(".hidden.md", paragraph("hiddenfile"));
    write(".hiddenfolder/note.md", paragraph("hiddenfolder"));
    write("Inbox/a.md", paragraph("inbox"));
    write("deep/er/Processed/b.md", paragraph("processed"));
    write("deep/live.md", paragraph("live"));
    write("Mirelo Live.md", paragraph("mirelolive"));
    // One byte over the size limit drops the whole file, while limit.md below has exactly
    // 1,000,000 bytes and is kept. Its trailing spaces are trimmed, so the passage found is the
    // bare paragraph.
    write("big.md", paragraph("big") + std::string(1'000'001 - 40, ' '));
    write("limit.md", paragraph("limit") + std::string(1'000'000 - 40, ' '));
    // The two last bytes are not valid UTF-8, which rules out the whole note and not just its
    // ending.
    write("latin1.md", paragraph("latin") + "\xe9\xe8");
    fs::create_symlink(dir.path(), dir / "deep" / "loop");  // back to a parent: not followed
    // The link's own name is not a skipped one, so Inbox/a.md would come in through it if links to
    // folders were followed.
    fs::create_directory_symlink(dir / "Inbox", dir / "inbox-link");

    const auto notes = index();
    EXPECT_EQ(all(*notes), (std::set<std::string>{paragraph("kept"), paragraph("upper"), paragraph("lowerinbox"),
                                                   paragraph("limit")}));
    // The set above would hide a note that was read twice, for example through the loop; the count
    // would not.
    EXPECT_EQ(notes->count(), 4);
}

// `text` padded with "x" to `characters` characters.
std::string sized(std::string text, size_t characters) {
    // resize counts bytes, which equal characters only because the texts passed in are plain
    // ASCII. A longer text would be cut.
    text.resize(characters, 'x');
    return text;
}

TEST_F(NotesTree, NoteIsCutIntoParagraphs) {
    // The 39-character paragraph falls under the minimum. The next one has exactly 40 once the
    // spaces around it are trimmed, so trimming comes before measuring.
    write("Budget.md",
          "---\ntitle: 'Budget review'\n---\n"
          "intro paragraph marker that is long enough to count\n\n"
          "## Budget ##\n\n" +
              sized("marker short ", 39) + "\n\n   " + sized("marker exact ", 40) +
              "   \n\n"
              "# Hiring\nmarker text under a heading line joins it\n\n"
              "marker with a heading word? none here, only the heading");
    const auto notes = index();
    const auto hits = notes->search("marker", 100);
    // Two paragraphs containing "marker" are missing from the hits: the short one, and the one
    // that starts with "# Hiring", which serves as a heading and is never a passage itself.
    ASSERT_EQ(hits.size(), 3u);
    for (const auto& hit : hits) {
        EXPECT_EQ(hit.passage.source.noteTitle(), "Budget review");
        EXPECT_EQ(hit.passage.source.notePath(), (dir / "Budget.md").string());
    }
    const std::string last = "marker with a heading word? none here, only the heading";
    EXPECT_EQ(all(*notes), (std::set<std::string>{"intro paragraph marker that is long enough to count",
                                                   sized("marker exact ", 40), last}));

    // The title reaches every passage; a heading reaches the passages after it, up to the next.
    EXPECT_EQ(notes->search("review", 10).size(), 3u);
    // Every passage matches "budget" through the title, so "exact" has to decide which one comes
    // first.
    EXPECT_EQ(texts(notes->search("budget exact", 1)), (std::vector<std::string>{sized("marker exact ", 40)}));
    EXPECT_EQ(texts(notes->search("hiring", 10)), (std::vector<std::string>{last}));
    // A heading with text on its next line is one heading paragraph: its words are heading terms.
    EXPECT_EQ(texts(notes->search("joins", 10)), (std::vector<std::string>{last}));
}

TEST_F(NotesTree, CountsUserPerceivedCharacters) {
    // "é" as e and a combining accent: three bytes, one character.
    std::string accented39 = "marker ", accented40 = "marker ";
    // "marker " has 7 characters, so 32 accented letters make 39 and 33 make 40. In bytes the
    // texts have 103 and 106, so a count of bytes would keep both.
    for (int i = 0; i < 32; ++i) accented39 += "e\u0301";
    for (int i = 0; i < 33; ++i) accented40 += "e\u0301";
    write("Accents.md", accented39 + "\n\n" + accented40);
    const auto notes = index();
    EXPECT_EQ(all(*notes), (std::set<std::string>{accented40}));
}

TEST_F(NotesTree, FrontMatterEdges) {
    // Without a closing marker nothing is treated as front matter: the "---" line stays in the
    // passage and the title falls back to the file name, not to "Never".
    write("Unclosed.md", "---\ntitle: Never\nmarker unclosed front matter keeps the whole text");
    // The closing marker needs a line feed before it, so the block runs to the next "---" line.
    write("EmptyBlock.md",
          "---\n---\nmarker hidden inside the front matter that runs on\n---\nmarker after the later closing line, long enough\n");
    write("NoValue.md", "---\ntitle:\n---\nmarker a note whose title comes from its file name");
    const auto notes = index();
    std::map<std::string, std::string> titles;
    for (const auto& hit : notes->search("marker", 100)) titles[hit.passage.text] = *hit.passage.source.noteTitle();
    EXPECT_EQ(titles, (std::map<std::string, std::string>{
                          {"---\ntitle: Never\nmarker unclosed front matter keeps the whole text", "Unclosed"},
                          {"marker after the later closing line, long enough", "EmptyBlock"},
                          {"marker a note whose title comes from its file name", "NoValue"},
                      }));
}

TEST_F(NotesTree, LimitsStopTheWalk) {
    write("a/one.md", paragraph("one"));
    write("b/two.md", paragraph("two"));
    PassageIndex::Limits limits;
    limits.maxFiles = 1;
    EXPECT_EQ(index(limits)->count(), 1);

    // The folder now holds five passages, so the limit of 2 must stop the walk whether it is
    // reached between files or inside this one.
    write("c/many.md", paragraph("p1") + "\n\n" + paragraph("p2") + "\n\n" + paragraph("p3"));
    limits = PassageIndex::Limits::defaults();
    limits.maxPassages = 2;
    EXPECT_EQ(index(limits)->count(), 2);

    limits = PassageIndex::Limits::defaults();
    // One more than the 40 characters of each paragraph, so nothing qualifies.
    limits.minPassageChars = 41;
    EXPECT_EQ(index(limits)->count(), 0);
}

TEST(PassageIndexVault, AMissingFolderGivesAnEmptyIndex) {
    EXPECT_EQ(PassageIndex::vault("/nonexistent/notes/folder", PassageIndex::Limits::defaults())->count(), 0);
    // The 1,000,000 and the 40 are the edges that the walk and paragraph tests are built around,
    // so changing either default means resizing their texts.
    EXPECT_EQ(PassageIndex::Limits::defaults(), (PassageIndex::Limits{5000, 1'000'000, 20'000, 40}));
}

}  // namespace
