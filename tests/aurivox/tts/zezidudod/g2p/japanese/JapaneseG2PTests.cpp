#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseG2P.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionaryError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileError;
using platform::foundation::FileIO;
using Words = std::unordered_set<std::string>;
using mirelo::testing::TempDir;
using mirelo::testing::thrownBy;

const fs::path japaneseG2PData(AURIVOX_MECAB_DATA);

JapaneseG2P& japaneseG2PIpadic() {
    static JapaneseG2P g2p(japaneseG2PData / "ipadic");
    return g2p;
}

// A copy of the IPADIC-derived folder whose word list is `words`.
fs::path folderWithWords(const TempDir& dir, const std::string& words) {
    for (const char* name : {"sys.dic", "unk.dic", "char.bin", "matrix.bin"}) fs::copy_file(japaneseG2PData / "ipadic" / name, dir / name);
    FileIO::write(dir / "ja_words.txt", words);
    return dir.path();
}

TEST(JapaneseG2PTest, ReadsTheWordList) {
    TempDir dir;
    const JapaneseG2P g2p(folderWithWords(dir, "東京\r\n\r\n  駅 \r\n\t本\u3000\n \n語\u2028x\u0085y\vz\fw\r"));
    EXPECT_EQ(g2p.dictionaryWords(), (Words{"東京", "駅", "本", "", "語", "x", "y", "z", "w"}));
    EXPECT_EQ(JapaneseG2P::parseWords(""), Words{});
    EXPECT_EQ(JapaneseG2P::parseWords("a\n\na"), Words{"a"});
    EXPECT_TRUE(japaneseG2PIpadic().dictionaryWords().contains("東京"));
    EXPECT_GE(japaneseG2PIpadic().dictionaryWords().size(), 1000u);
}

TEST(JapaneseG2PTest, ConstructionFailsWithTheFileOrDictionaryError) {
    TempDir dir;
    folderWithWords(dir, "\xFF\xFE");
    EXPECT_THROW(JapaneseG2P{dir.path()}, FileError);
    fs::remove(dir / "ja_words.txt");
    EXPECT_THROW(JapaneseG2P{dir.path()}, FileError);
    FileIO::write(dir / "ja_words.txt", "語\n");
    FileIO::write(dir / "matrix.bin", "abc");
    EXPECT_EQ(thrownBy<JapaneseMecabDictionaryError>([&] { JapaneseG2P{dir.path()}; }).message(),
              "MeCab matrix.bin is truncated");
}

TEST(JapaneseG2PTest, EmptyAndUnreadableTextFail) {
    const auto failure = [](const std::string& text) {
        const auto error = thrownBy<ZeziduDodError>([&] { japaneseG2PIpadic().phonemize(text); });
        EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::inputProcessingFailed);
        return std::string(error.what());
    };
    EXPECT_EQ(failure(""), "ZeziduDod input processing failed: Japanese G2P received empty text.");
    EXPECT_EQ(failure(" \n\u3000\t"), "ZeziduDod input processing failed: Japanese G2P received empty text.");
    EXPECT_NO_THROW(japaneseG2PIpadic().phonemize(" \nあ\u3000\t"));
    // Greek letters are unknown words of their own category: no phonemes. The text is quoted as given.
    EXPECT_EQ(failure(" αβγ\n"), "ZeziduDod input processing failed: Japanese G2P produced no phonemes for ' αβγ\n'.");
    // The object stays usable.
    EXPECT_FALSE(japaneseG2PIpadic().phonemize("猫").empty());
}

struct SentenceCase {
    const char* text;
    const char* phonemes;
};

TEST(JapaneseG2PTest, ReadsSentencesThroughTheirPronunciations) {
    const std::vector<SentenceCase> cases{
        // The particles は and へ are read as pronounced (ワ, エ), を as オ.
        {"今日は良い天気ですね。", "kʲoː βa joi teŋkʲi desɨ ne."},
        {"私は毎朝コーヒーを飲みます。", "βataɕi βa maiasa koːçiː o nomʲi masɨ."},
        {"東京から大阪まで新幹線で行きました。", "toːkʲoː kaɾa oːsaka made ɕiŋkaɴseɴ de ikʲi maɕi ta."},
        // 行っ + た and 学校 (ガッコー): the geminate joins what follows.
        {"彼女は学校へ行った。", "kanoʥo βa ɡaʔkoː e iʔta."},
        {"ちょっと待って。", "ʨoʔto maʔte."},
        {"お茶を一杯いただけますか。", "oʨa o iʔpai itadake masɨ ka."},
        // Full-width parentheses come out as guillemets.
        {"東京（とうきょう）に行った。", "toːkʲoː «toɯ kʲoː» ɲi iʔta."},
        // Latin letters pass through as written.
        {"私はPythonが好きです。", "βataɕi βa Python ɡa sɨkʲi desɨ."},
        // White space inside the text leaves single spaces; at the ends it is trimmed.
        {"  今日は 晴れ です\n", "kʲoː βa haɾe desɨ"},
        // An unknown katakana word is read through its surface.
        {"ヌヌヌ", "nɯnɯnɯ"},
    };
    for (const auto& c : cases) EXPECT_EQ(japaneseG2PIpadic().phonemize(c.text), c.phonemes) << c.text;
}

TEST(JapaneseG2PTest, TheWordListJoinsTokens) {
    // IPADIC lists 雪が as a word of its own, so the tokens 雪 and が are read as one.
    const std::string text = "雪が降ったので、道が白くなった。";
    EXPECT_EQ(japaneseG2PIpadic().phonemize(text), "jɯkʲiɡa ɸɯʔta node, mʲiʨi ɡa ɕiɾokɯ naʔta.");
    TempDir dir;
    JapaneseG2P without(folderWithWords(dir, "東京\n"));
    EXPECT_EQ(without.phonemize(text), "jɯkʲi ɡa ɸɯʔta node, mʲiʨi ɡa ɕiɾokɯ naʔta.");
}

TEST(JapaneseG2PTest, ReadingFallsBackFromPronunciationToKanaToSurface) {
    const JapaneseTokenizer tiny{JapaneseMecabDictionary(japaneseG2PData / "tiny")};
    // 本 has no pronunciation but a kana reading; ね has neither and is read from its surface;
    // 山 (neither, and a kanji surface) gives nothing.
    EXPECT_EQ(JapaneseCutlet::phonemize("本がね", tiny, {}), "hoɴ ɡa ne");
    EXPECT_EQ(JapaneseCutlet::phonemize("山", tiny, {}), "");
    EXPECT_EQ(JapaneseCutlet::phonemize("", tiny, {}), "");
}

}  // namespace
}  // namespace aurivox
