/*
 * Loads word lists from JSON files and checks what the two readers keep, refuse and report.
 * LexiconAssetCache holds state between calls: it filters tokens by an allowed set, and whether a
 * later call reads the file again depends on the case-sensitive map it already holds.
 * ZeziduDodLexicon returns a fresh value per load, joins the tokens into one string and takes no
 * allowed set. The tests write a file into a temporary folder, load it, then change or remove it
 * to see which state survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/TempDir.h"
#include "aurivox/tts/shared/LexiconAssetCache.h"
#include "aurivox/tts/shared/TTSError.h"
#include "aurivox/tts/zezidudod/KokoroTestSupport.h"
#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using Tokens = std::vector<std::string>;

// Gives the payload of the expected error so that callers can compare its text. If nothing is
// thrown, the failure is recorded here and the empty string makes the caller's comparison fail
// too.
std::string processingText(LexiconAssetCache& cache, const fs::path& folder, const std::set<std::string>& allowed) {
    try {
        cache.ensureLoaded(folder, allowed);
    } catch (const TTSError& error) {
        EXPECT_EQ(error.errorCase(), TTSError::Case::processingFailed);
        return error.payload();
    }
    ADD_FAILURE() << "no TTSError thrown";
    return {};
}

// GoogleTest builds a new fixture for each test, so no test sees the folder or the loaded state of
// another.
class LexiconAssetCacheTest : public ::testing::Test {
protected:
    void writeCache(const std::string& json) { FileIO::write(temp / LexiconAssetCache::fileName, json); }

    mirelo::testing::TempDir temp;
    LexiconAssetCache cache;
    const std::set<std::string> ab{"a", "b"};
    // With "a" and "b" allowed, "axb" loses its middle token and "x" loses its single one. The
    // number under "other" shows that unknown keys do not stop the load.
    static constexpr const char* good =
        R"({"lower": {"axb": ["a", "x", "b"], "x": ["x"]}, "caseSensitive": {"A": ["a"]}, "other": 1})";
};

TEST_F(LexiconAssetCacheTest, FiltersEachEntryAndKeepsEveryWord) {
    writeCache(good);
    cache.ensureLoaded(temp.path(), ab);
    const auto maps = cache.lexicons();
    EXPECT_TRUE(cache.isLoaded());
    EXPECT_EQ(maps.word.at("axb"), (Tokens{"a", "b"}));
    // A word whose tokens are all filtered out stays in the map with an empty list, so finding a
    // word does not mean it has tokens.
    EXPECT_EQ(maps.word.at("x"), Tokens{});
    EXPECT_EQ(maps.word.size(), 2u);
    EXPECT_EQ(maps.caseSensitive.at("A"), Tokens{"a"});
}

// A cache loaded without case-sensitive entries reads its file on every call, so the failures
// that keep the state can be seen on a loaded cache.
TEST_F(LexiconAssetCacheTest, AMissingFileOrAnEmptyLowerMapKeepsTheLoadedState) {
    writeCache(R"({"lower": {"ab": ["a", "b"]}, "caseSensitive": {}})");
    cache.ensureLoaded(temp.path(), ab);
    fs::remove(temp / LexiconAssetCache::fileName);
    EXPECT_EQ(processingText(cache, temp.path(), ab), "Missing lexicon cache (expected us_lexicon_cache.json)");
    EXPECT_TRUE(cache.isLoaded());
    // The case-sensitive entry here is valid, yet it must not be taken over: the two maps are
    // replaced together or not at all, which the last check of this test confirms.
    writeCache(R"({"lower": {}, "caseSensitive": {"A": ["a"]}})");
    EXPECT_EQ(processingText(cache, temp.path(), ab), "us_lexicon_cache.json had no entries within the allowed token set");
    EXPECT_TRUE(cache.isLoaded());
    EXPECT_EQ(cache.lexicons().word.at("ab"), (Tokens{"a", "b"}));
    EXPECT_TRUE(cache.lexicons().caseSensitive.empty());
}

TEST_F(LexiconAssetCacheTest, ALoadedCacheIsNotReadAgainEvenWhenTheFileIsGone) {
    writeCache(good);
    cache.ensureLoaded(temp.path(), ab);
    fs::remove(temp / LexiconAssetCache::fileName);
    // The allowed set differs from the first call and is ignored: a loaded cache is not filtered
    // again, so the tokens stay "a" and "b".
    cache.ensureLoaded(temp.path(), {"x"});
    EXPECT_EQ(cache.lexicons().word.at("axb"), (Tokens{"a", "b"}));
}

TEST_F(LexiconAssetCacheTest, AnEmptyCaseSensitiveMapIsReadOnEveryCall) {
    writeCache(R"({"lower": {"ab": ["a", "b"]}, "caseSensitive": {}})");
    cache.ensureLoaded(temp.path(), ab);
    writeCache(R"({"lower": {"ba": ["b", "a"]}, "caseSensitive": {}})");
    cache.ensureLoaded(temp.path(), ab);
    const auto maps = cache.lexicons();
    // The second read replaces the map and does not merge into it, so the word from the first file
    // is gone.
    EXPECT_EQ(maps.word.count("ab"), 0u);
    EXPECT_EQ(maps.word.at("ba"), (Tokens{"b", "a"}));
}

TEST_F(LexiconAssetCacheTest, AMalformedFileEmptiesTheCache) {
    writeCache(R"({"lower": {"ab": ["a", "b"]}, "caseSensitive": {}})");
    cache.ensureLoaded(temp.path(), ab);
    ASSERT_FALSE(cache.lexicons().word.empty());
    // The four texts fail in different ways: no case-sensitive map, a token that is a number, an
    // array at the top, and text that is not JSON. Unlike a missing file or an empty lower map,
    // each must leave the cache unloaded.
    for (const std::string json : {R"({"lower": {"ab": ["a"]}})", R"({"lower": {"ab": [1]}, "caseSensitive": {}})",
                                   R"([1, 2])", "{not json"}) {
        writeCache(json);
        const std::string text = processingText(cache, temp.path(), ab);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(text.rfind("Failed to load lexicon cache: ", 0), 0u) << json << ": " << text;
        EXPECT_FALSE(cache.isLoaded());
        EXPECT_TRUE(cache.lexicons().word.empty());
    }
}

TEST(CmuLexiconCacheTest, TheDebianDictionaryLoadsFilteredByTheVocabulary) {
    const fs::path folder(AURIVOX_CMU_LEXICON);
    const auto vocab = platform::foundation::JsonText::parse(FileIO::read(folder / "vocab.json"));
    std::set<std::string> allowed;
    // The symbols alone form the allowed set; their ids play no part in the filter.
    for (const auto& [symbol, id] : vocab.items()) allowed.insert(symbol);
    LexiconAssetCache cache;
    cache.ensureLoaded(folder, allowed);
    const auto maps = cache.lexicons();
    EXPECT_GT(maps.word.size(), 100000u);
    EXPECT_EQ(maps.word.at("cat"), (Tokens{"ˈ", "k", "æ", "t"}));
    EXPECT_EQ(maps.word.at("zzglottal"), Tokens{});
    EXPECT_EQ(maps.caseSensitive.at("B"), (Tokens{"ˈ", "b", "i"}));
}

class ZeziduDodLexiconTest : public ::testing::Test {
protected:
    mirelo::testing::TempDir temp;
};

TEST_F(ZeziduDodLexiconTest, JoinsTokensAndReadsTheWordList) {
    const fs::path file = temp / "fr_lexicon_cache.json";
    // The second token is two code points, a letter and a combining tilde, and must come through
    // the join intact.
    FileIO::write(file, R"({"lower": {"bonjour": ["b", "ɔ̃", "ʒ", "u", "ʁ"]}, "hAspire": ["haricot", "héros"]})");
    const auto lexicon = ZeziduDodLexicon::load(file);
    EXPECT_EQ(lexicon.lower.at("bonjour"), "bɔ̃ʒuʁ");
    EXPECT_TRUE(lexicon.caseSensitive.empty());
    EXPECT_EQ(lexicon.hAspireWords, (std::unordered_set<std::string>{"haricot", "héros"}));
    EXPECT_TRUE(ZeziduDodLexicon::empty().lower.empty());
}

TEST_F(ZeziduDodLexiconTest, AFileWithoutCaseSensitiveReadsHereButNotAsTheEnglishCache) {
    // The file carries the name the cache looks for, so both readers get the very same bytes.
    FileIO::write(temp / LexiconAssetCache::fileName, R"({"lower": {"ab": ["a", "b"]}})");
    EXPECT_EQ(ZeziduDodLexicon::load(temp / LexiconAssetCache::fileName).lower.at("ab"), "ab");
    LexiconAssetCache cache;
    EXPECT_EQ(processingText(cache, temp.path(), {"a", "b"}).rfind("Failed to load lexicon cache: ", 0), 0u);
}

TEST_F(ZeziduDodLexiconTest, FailuresNameTheFile) {
    FileIO::write(temp / "es_lexicon_cache.json", R"({"caseSensitive": {}})");
    // The French file was never written and the Spanish one lacks its "lower" map, so a missing
    // file and a bad one must give the same error case and message start.
    for (const std::string name : {"fr_lexicon_cache.json", "es_lexicon_cache.json"}) {
        const auto error = testing::errorOf([&] { ZeziduDodLexicon::load(temp / name); });
        EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::inputProcessingFailed);
        EXPECT_EQ(error.text().rfind("Failed to load lexicon cache " + name + ": ", 0), 0u) << error.text();
    }
}

}  // namespace
}  // namespace aurivox
