/*
 * Feeds small hanzi and bopomofo tables to the polyphone catalog and checks the indexes it builds
 * from them. Parsing gives three linked views: characters in order of first appearance, labels in
 * sorted order, and for each character a list of positions in the sorted labels. Those positions
 * hold only for the label order they were built with, so the expected numbers change whenever a
 * label is added to a test text. Later tests cover the digit form of labels, loading from disk,
 * and which error type a bad line or an unreadable file gives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalog.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalogLoadError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using Catalog = MandarinPolyphoneCatalog;
using mirelo::testing::thrownBy;

TEST(MandarinPolyphoneCatalogParse, IndexesLabelsInSortedOrderAndCandidatesInFileOrder) {
    // The text mixes line ends on purpose: LF, CRLF and a lone CR each end a line. Columns are
    // split by a space, a tab or a run of them.
    const Catalog catalog("# comment\n"
                          "行 ㄒㄧㄥˊ\n"
                          "\n"
                          "长\tㄔㄤˊ\r\n"
                          "行    ㄏㄤˊ\r"
                          "长 ㄓㄤˇ\n"
                          "长 ㄔㄤˊ\n"  // a repeat gives no second candidate
                          "   # indented comment\n"
                          "\u3000了 \t ㄌㄜ˙\u3000\n");
    EXPECT_EQ(catalog.chars(), (std::vector<std::string>{"行", "长", "了"}));
    EXPECT_EQ(catalog.labels(), (std::vector<std::string>{"ㄌㄜ˙", "ㄏㄤˊ", "ㄒㄧㄥˊ", "ㄓㄤˇ", "ㄔㄤˊ"}));
    ASSERT_NE(catalog.candidates("行"), nullptr);
    // Candidates point into the sorted labels but keep file order: ㄒㄧㄥˊ is read first and sorts to
    // 2, ㄏㄤˊ comes second and sorts to 1, hence {2, 1}.
    EXPECT_EQ(*catalog.candidates("行"), (std::vector<int>{2, 1}));
    EXPECT_EQ(*catalog.candidates("长"), (std::vector<int>{4, 3}));
    EXPECT_EQ(*catalog.candidates("了"), (std::vector<int>{0}));
    // An unlisted character gives a null pointer, not an empty list, so callers test the pointer
    // before they dereference it.
    EXPECT_EQ(catalog.candidates("我"), nullptr);
    EXPECT_EQ(catalog.charIndex().at("行"), 0);
    EXPECT_EQ(catalog.charIndex().at("了"), 2);
    EXPECT_EQ(catalog.candidatesByChar().size(), 3u);
}

TEST(MandarinPolyphoneCatalogParse, TheSecondColumnIsTheRestOfTheLine) {
    // The first separator ends column 1; the two spaces after the bopomofo belong to the label and
    // are kept.
    const Catalog catalog("行\tㄒㄧㄥˊ  (walk)\n");
    EXPECT_EQ(catalog.labels(), std::vector<std::string>{"ㄒㄧㄥˊ  (walk)"});
}

TEST(MandarinPolyphoneCatalogParse, CommentsAndBlankLinesGiveAnEmptyCatalog) {
    const Catalog catalog("# nothing here\n\n \t \r\n#行 ㄒㄧㄥˊ\n");
    EXPECT_TRUE(catalog.chars().empty());
    EXPECT_TRUE(catalog.labels().empty());
    EXPECT_EQ(catalog, Catalog(""));
}

TEST(MandarinPolyphoneCatalogParse, TheFirstBadLineFails) {
    // The second text has two bad lines, a lone 行 and then 长长. The message quotes the first of
    // them, so parsing stops there.
    const struct {
        const char* text;
        const char* description;
    } cases[] = {
        {"行长 ㄒㄧㄥˊ\n",
         "POLYPHONIC_CHARS.txt parse error: expected single hanzi in column 1, got '行长'"},
        {"行 ㄒㄧㄥˊ\n行\n长长 ㄔㄤˊ\n", "POLYPHONIC_CHARS.txt parse error: expected '<hanzi><sep><bopomofo>', got '行'"},
        // The ideographic space trims a line's ends but does not separate its columns.
        {"行\u3000ㄒㄧㄥˊ",
         "POLYPHONIC_CHARS.txt parse error: expected '<hanzi><sep><bopomofo>', got '行\u3000ㄒㄧㄥˊ'"},
    };
    for (const auto& [text, description] : cases) {
        const auto error = thrownBy<MandarinPolyphoneCatalogLoadError>([&] { Catalog{text}; });
        EXPECT_EQ(error.errorCase(), MandarinPolyphoneCatalogLoadError::Case::malformed);
        EXPECT_STREQ(error.what(), description) << text;
    }
    // The factory puts the file name and "parse error" in front of the detail it is given.
    EXPECT_STREQ(MandarinPolyphoneCatalogLoadError::malformed("empty bopomofo for '行'").what(),
                 "POLYPHONIC_CHARS.txt parse error: empty bopomofo for '行'");
}

TEST(MandarinPolyphoneCatalogLabels, ToneMarksBecomeDigits) {
    // A label without a mark is first tone and gains a 1, but an empty label stays empty.
    const struct {
        const char* label;
        const char* digits;
    } cases[] = {{"ㄒㄧㄥˊ", "ㄒㄧㄥ2"}, {"ㄓㄤˇ", "ㄓㄤ3"}, {"ㄩㄝˋ", "ㄩㄝ4"}, {"ㄌㄜ˙", "ㄌㄜ5"},
                 {"ㄔㄚ", "ㄔㄚ1"},     {"ˋ", "4"},           {"", ""}};
    for (const auto& [label, digits] : cases) EXPECT_EQ(Catalog::toneDigitForm(label), digits) << label;

    const Catalog catalog("行 ㄒㄧㄥˊ\n行 ㄏㄤˊ\n");
    EXPECT_EQ(catalog.bopomofo(0), "ㄏㄤˊ");
    EXPECT_EQ(catalog.bopomofoDigitForm(1), "ㄒㄧㄥ2");
    // Two labels make 0 and 1 the valid indexes; -1 and 2 sit just outside and give nullopt, not
    // an exception.
    for (const int outside : {-1, 2}) {
        EXPECT_EQ(catalog.bopomofo(outside), std::nullopt);
        EXPECT_EQ(catalog.bopomofoDigitForm(outside), std::nullopt);
    }
}

TEST(MandarinPolyphoneCatalogLoad, ReadsTheGeneratedFileAsPythonSortsIt) {
    const std::filesystem::path folder(AURIVOX_G2PW_TEST_MODELS);
    const Catalog catalog = Catalog::load(folder / "g2pw" / "POLYPHONIC_CHARS.txt");
    const auto stamp = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(folder / "stamp.json"));
    // The comparison includes order, because candidate indexes are positions in this list.
    EXPECT_EQ(catalog.labels(), stamp.at("labels").get<std::vector<std::string>>());
    EXPECT_EQ(catalog.chars().size(), 8u);
    EXPECT_EQ(catalog.candidates("得")->size(), 3u);
}

TEST(MandarinPolyphoneCatalogLoad, ReadFailuresPassThrough) {
    const mirelo::testing::TempDir temp;
    EXPECT_THROW(Catalog::load(temp / "absent.txt"), platform::foundation::FileError);
    // Byte E9 opens a three-byte UTF-8 sequence, so the space after it makes the text invalid.
    // That surfaces as a FileError, not as a malformed catalog.
    platform::foundation::FileIO::write(temp / "latin1.txt", "\xe9 ㄒㄧㄥˊ\n");
    EXPECT_THROW(Catalog::load(temp / "latin1.txt"), platform::foundation::FileError);
}

}  // namespace
}  // namespace aurivox
