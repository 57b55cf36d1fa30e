/*
 * Builds converters from a deflated, tab-separated lexicon and an auxiliary JSON file, then checks
 * the tables they hold or the exact error they throw. The constructor does the reading, so both
 * files must be in place before it runs. The fixture's tests write small files to a temporary
 * folder or use the shared generated converter, and the last two tests use the bundled resources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/ResourceBundle.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pTestSupport.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using Row = TarnTtsG2p::Row;

// Every member the converter requires, in their simplest shapes.
constexpr const char* minimalAux = R"({"phrases": {}, "homographs": {}, "flag_sets": {}, "letters": {}})";

// GoogleTest makes a new object for each test, so every test starts with its own temporary folder
// and no files left by another.
class TarnTtsG2pLoaderTest : public ::testing::Test {
protected:
    // A converter of this lexicon text (deflated) and auxiliary JSON.
    TarnTtsG2p load(const std::string& lexicon, const std::string& aux = minimalAux) {
        // This runs Python and also leaves the uncompressed text beside the target with ".plain"
        // added to its name; both stay inside the temporary folder.
        testing::writeDeflated(lexiconFile, lexicon);
        FileIO::write(auxFile, aux);
        return TarnTtsG2p(lexiconFile, auxFile);
    }

    // The message for this auxiliary JSON. The lexicon is the good generated one, so the auxiliary
    // file is the only thing that differs between calls.
    std::string failure(const std::string& aux) {
        FileIO::write(auxFile, aux);
        return thrownBy<TarnTtsError>([&] { TarnTtsG2p(testing::g2pFixtures() / "lexicon.tsv.zz", auxFile); }).what();
    }

    // Must stay declared before the two paths: members are initialised in this order, and both
    // paths are built from it.
    mirelo::testing::TempDir temp;
    fs::path lexiconFile = temp / "lexicon.tsv.zz";
    fs::path auxFile = temp / "aux.json";
};

TEST_F(TarnTtsG2pLoaderTest, ReadsTheLexiconsColumnsAndLooksWordsUp) {
    // The last line has no newline at its end and is still read; its word is the empty string.
    const TarnTtsG2p g2p = load(
        "only\t\n"
        "notab\n"
        "\n"
        "gap\tm\t\tu\n"
        "full\tm\tf\tu\tv\tp\ts\tr\tninth\n"
        "twice\tfirst\n"
        "twice\tsecond\n"
        "Paris\tP\n"
        "paris\tp\n"
        "london\tl\n"
        "don't\td\n"
        "cr\tx\r\n"
        "\tempty word");
    struct Case {
        std::string word;
        // No value means that lookup must return null, which differs from Row{}, a word that is
        // found with all its fields empty.
        std::optional<Row> row;
    };
    const std::vector<Case> cases = {
        // A word and a tab: an empty mid, no variants.
        {"only", Row{}},
        // No tab: skipped.
        {"notab", std::nullopt},
        // An empty field keeps the later ones in their columns.
        {"gap", Row{.mid = "m", .unstr = "u"}},
        // Fields after the eighth are ignored.
        {"full", Row{"m", "f", "u", "v", "p", "s", "r"}},
        // The last line wins.
        {"twice", Row{.mid = "second"}},
        // The word as written first, then its lower-cased form.
        {"Paris", Row{.mid = "P"}},
        {"PARIS", Row{.mid = "p"}},
        {"London", Row{.mid = "l"}},
        {"LONDON", Row{.mid = "l"}},
        {"lOnDoN", Row{.mid = "l"}},
        {"londons", std::nullopt},
        // A typographic apostrophe finds the row of the plain one.
        {"don\u2019t", Row{.mid = "d"}},
        {"DON\u2019T", Row{.mid = "d"}},
        // A carriage return belongs to the last field.
        {"cr", Row{.mid = "x\r"}},
        {"", Row{.mid = "empty word"}},
    };
    for (const auto& c : cases) {
        const Row* row = g2p.lookup(c.word);
        // ASSERT leaves the test on a mismatch, so a row that is found below surely has an
        // expected one to dereference.
        ASSERT_EQ(row != nullptr, c.row.has_value()) << c.word;
        if (row) {
            EXPECT_EQ(*row, *c.row) << c.word;
        }
    }
    // Thirteen lines less the one without a tab, the blank one and the repeated "twice" leave ten.
    // "Paris" and "paris" count as two words.
    EXPECT_EQ(g2p.entries().size(), 10U);
}

TEST_F(TarnTtsG2pLoaderTest, ALexiconThatDoesNotInflateToUtf8Fails) {
    // A valid auxiliary file, so that the lexicon alone decides the error.
    FileIO::write(auxFile, minimalAux);
    struct Case {
        const char* name;
        std::string bytes;
        // True compresses the bytes first, so that they inflate well and the UTF-8 check is what
        // rejects them; false writes them as they are.
        bool deflate;
        std::string description;
    };
    // The first byte, 0xff, has all its bits set, which gives DEFLATE the reserved block type 3.
    // In the Latin-1 row, 0xe9 would open a three-byte UTF-8 sequence, but a tab follows it.
    const std::vector<Case> cases = {
        // zlib's own reason.
        {"not DEFLATE", "\xff\xfe not a stream", false,
         "TarnTTS tokenizer failure: cannot decompress lexicon: invalid block type"},
        {"empty", "", false,
         "TarnTTS tokenizer failure: cannot decompress lexicon: the compressed data ends before its last block"},
        {"Latin-1", "caf\xe9\tk\n", true, "TarnTTS tokenizer failure: lexicon is not UTF-8"},
    };
    for (const auto& c : cases) {
        if (c.deflate) {
            testing::writeDeflated(lexiconFile, c.bytes);
        } else {
            FileIO::write(lexiconFile, c.bytes);
        }
        const std::string what = thrownBy<TarnTtsError>([&] { TarnTtsG2p(lexiconFile, auxFile); }).what();
        EXPECT_EQ(what, c.description) << c.name;
    }

    // A stream cut short.
    testing::writeDeflated(lexiconFile, std::string(5000, 'a') + "\tb\nhello\tworld\n");
    // Kept in memory because the file is overwritten twice below, first with half of these bytes
    // and then with all of them and a tail.
    const std::string whole = FileIO::read(lexiconFile);
    FileIO::write(lexiconFile, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(std::string(thrownBy<TarnTtsError>([&] { TarnTtsG2p(lexiconFile, auxFile); }).what()),
              "TarnTTS tokenizer failure: cannot decompress lexicon: the compressed data ends before its last block");
    // Bytes after the stream's end are not read.
    FileIO::write(lexiconFile, whole + "trailing bytes");
    // "hello" stands on the second line, after the word of 5000 letters, so finding it shows that
    // the text was inflated past that first line.
    EXPECT_EQ(TarnTtsG2p(lexiconFile, auxFile).lookup("hello")->mid, "world");

    // A file that is not there is the file system's error.
    EXPECT_THROW(TarnTtsG2p(temp / "absent.zz", auxFile), platform::foundation::FileError);
    // The lexicon exists here, so the missing auxiliary file is the cause.
    EXPECT_THROW(TarnTtsG2p(testing::g2pFixtures() / "lexicon.tsv.zz", temp / "absent.json"),
                 platform::foundation::FileError);
}

TEST_F(TarnTtsG2pLoaderTest, AnAuxiliaryFileOfTheWrongShapeIsMalformed) {
    const std::string malformed = "TarnTTS tokenizer failure: malformed G2P aux JSON";
    // First a top level that is no object, then each of the four members left out in turn, then
    // members whose value or contents have the wrong type. All give the same message, which does
    // not say which member was at fault.
    const std::vector<std::string> cases = {
        "[]",
        R"({"phrases": {}, "homographs": {}, "flag_sets": {}})",
        R"({"phrases": {}, "homographs": {}, "letters": {}})",
        R"({"phrases": {}, "flag_sets": {}, "letters": {}})",
        R"({"homographs": {}, "flag_sets": {}, "letters": {}})",
        R"({"phrases": [], "homographs": {}, "flag_sets": {}, "letters": {}})",
        R"({"phrases": {"a b": "ab"}, "homographs": {}, "flag_sets": {}, "letters": {}})",
        R"({"phrases": {}, "homographs": {"read": "r"}, "flag_sets": {}, "letters": {}})",
        R"({"phrases": {}, "homographs": {"read": {"past": 1}}, "flag_sets": {}, "letters": {}})",
        R"({"phrases": {}, "homographs": {}, "flag_sets": {"verbf": "to"}, "letters": {}})",
        R"({"phrases": {}, "homographs": {}, "flag_sets": {"verbf": ["to", 2]}, "letters": {}})",
        R"({"phrases": {}, "homographs": {}, "flag_sets": {}, "letters": {"a": null}})",
    };
    for (const auto& aux : cases) EXPECT_EQ(failure(aux), malformed) << aux;
    // A syntax error is the JSON reader's own.
    FileIO::write(auxFile, "{\"phrases\": ");
    EXPECT_THROW(TarnTtsG2p(testing::g2pFixtures() / "lexicon.tsv.zz", auxFile), platform::foundation::JsonError);
}

TEST_F(TarnTtsG2pLoaderTest, BuildsPhrasesAndWordSetsFromTheAuxiliaryFile) {
    const TarnTtsG2p& g2p = testing::fixtureG2p();
    EXPECT_EQ(g2p.maxPhraseLength(), 3U);
    // ASSERT, since at() below would throw for a phrase that is absent.
    ASSERT_TRUE(g2p.phrases().contains("of course"));
    EXPECT_TRUE(g2p.phrases().at("of course").atEndOnly);
    EXPECT_EQ(g2p.phrases().at("of course").start, "\u028Cvk\u02C8o\u02D0\u0279s");
    EXPECT_EQ(g2p.phrases().at("of course").flagWords, (std::vector<std::string>{"of", "course"}));
    // Another flag is no "$atend"; "r" is the rvar form.
    const auto& thanks = g2p.phrases().at("thank you");
    EXPECT_FALSE(thanks.atEndOnly);
    EXPECT_EQ(thanks.rvar, "\u03B8\u02C8\u00E6\u014Bkju\u02D0\u0279");
    // Forms that are no text are absent.
    EXPECT_EQ(g2p.phrases().at("no one"), (TarnTtsG2p::PhraseEntry{.flagWords = {"no", "one"}}));

    using Words = TarnTtsG2pAux::Words;
    EXPECT_EQ(g2p.pauseWords(), (Words{"and", "which"}));
    EXPECT_EQ(g2p.allcapsWords(), (Words{"nasa"}));
    EXPECT_EQ(g2p.verbf(), (Words{"to", "did", "will", "can", "i"}));
    EXPECT_EQ(g2p.pastf(), (Words{"had", "have", "is"}));
    EXPECT_EQ(g2p.letters().size(), 26U);
    EXPECT_EQ(g2p.homographs().at("read").at("past"), "\u0279\u02C8\u025Bd");

    // Sets the file leaves out are empty; no phrases leave the longest at one word.
    const TarnTtsG2p bare = load("w\tx\n", R"({"phrases": {}, "homographs": {}, "flag_sets": {"pause": ["so"]},
                                             "letters": {"a": "ˈeɪ"}})");
    EXPECT_EQ(bare.maxPhraseLength(), 1U);
    EXPECT_EQ(bare.pauseWords(), (Words{"so"}));
    EXPECT_TRUE(bare.verbf().empty());
    EXPECT_TRUE(bare.allcapsWords().empty());
    // A phrase with an empty object is accepted, unlike one whose value is a string.
    const TarnTtsG2p spaced = load("w\tx\n", R"({"phrases": {" as  well as ": {"mid": "x"}, "a b": {}},
                                               "homographs": {}, "flag_sets": {}, "letters": {}})");
    // Words are counted between runs of spaces, so " as  well as " has three, while the key keeps
    // its spaces as written.
    EXPECT_EQ(spaced.maxPhraseLength(), 3U);
    EXPECT_EQ(spaced.phrases().at(" as  well as ").flagWords, (std::vector<std::string>{"as", "well", "as"}));
}

TEST(TarnTtsG2pBundleTest, TheBundledResourcesLoad) {
    const TarnTtsG2p g2p;
    // espeak-ng's own reading of a word, as the build phonemised it.
    const std::string hello = mirelo::testing::AudioTools::capture("espeak-ng -q --ipa -v en-us hello");
    ASSERT_NE(g2p.lookup("hello"), nullptr);
    EXPECT_EQ(g2p.lookup("hello")->mid + "\n", hello);
    // A lower bound, so the lexicon can grow without a change here.
    EXPECT_GT(g2p.entries().size(), 70'000U);
    // Possessives are read from their stems.
    EXPECT_EQ(g2p.lookup("Aaron's"), nullptr);
    EXPECT_EQ(g2p.letters().size(), 26U);
    EXPECT_GE(g2p.maxPhraseLength(), 3U);
    // The hand-written rows come after espeak-ng's.
    EXPECT_EQ(g2p.lookup("the")->mid, "\u00F0\u0259");
    // The expected line is put together from the rows themselves, so it holds whatever phonemes
    // the bundled lexicon gives the two words.
    EXPECT_EQ(g2p.phonemize("Hello, world."), g2p.lookup("hello")->mid + ", " + g2p.lookup("world")->mid + ".");
}

// Walks one folder through its states: empty, lexicon alone, lexicon with a directory in the
// auxiliary file's place, both files, and auxiliary file alone. Only the state with both files
// loads.
TEST(TarnTtsG2pBundleTest, ABundleWithoutEitherFileHasNoResources) {
    mirelo::testing::TempDir temp;
    const fs::path bundled = ResourceBundle::package().folder();
    const std::string missing = "TarnTTS tokenizer failure: bundled G2P resources missing";
    const auto made = [](const fs::path& folder) { return TarnTtsG2p(ResourceBundle(folder)); };
    EXPECT_EQ(std::string(thrownBy<TarnTtsError>([&] { made(temp.path()); }).what()), missing);
    fs::copy(bundled / "tarntts_en_us_lexicon.tsv.zz", temp / "tarntts_en_us_lexicon.tsv.zz");
    EXPECT_EQ(std::string(thrownBy<TarnTtsError>([&] { made(temp.path()); }).what()), missing);
    // A folder in the file's place is no file.
    fs::create_directory(temp / "tarntts_en_us_g2p_aux.json");
    EXPECT_EQ(std::string(thrownBy<TarnTtsError>([&] { made(temp.path()); }).what()), missing);
    // The directory has to go first: fs::copy to an existing directory would put the file inside
    // it and leave the directory in place.
    fs::remove(temp / "tarntts_en_us_g2p_aux.json");
    fs::copy(bundled / "tarntts_en_us_g2p_aux.json", temp / "tarntts_en_us_g2p_aux.json");
    // The copies must load as many entries as the package's own bundle, which the default
    // constructor reads.
    EXPECT_EQ(made(temp.path()).entries().size(), TarnTtsG2p().entries().size());
    fs::remove(temp / "tarntts_en_us_lexicon.tsv.zz");
    EXPECT_EQ(std::string(thrownBy<TarnTtsError>([&] { made(temp.path()); }).what()), missing);
}

}  // namespace
}  // namespace aurivox
