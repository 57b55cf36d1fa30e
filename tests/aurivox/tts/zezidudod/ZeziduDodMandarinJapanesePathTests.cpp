/*
 * Drives Mandarin, Japanese and English managers end to end, from input text through phonemes to
 * WAV bytes. The fixture serves the stages and front-end data from a local hub, and manager()
 * builds each manager over a store that the test also keeps. A test can therefore compare what the
 * manager returns with what the pipeline of that same store gives. The request counters of the hub
 * show when text was answered without any download.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/shared/VeveTextNormalizer.h"
#include "aurivox/tts/zezidudod/KokoroMandarinJapaneseHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;

// Mandarin and Japanese managers over stores of their own on the served repository: the stage
// stand-ins, vocabularies and default voices below "ANE-zh" and "ANE-ja" and the front-end data.
class ZeziduDodMandarinJapanesePathTest : public testing::KokoroMandarinJapaneseHubTest {
protected:
    void SetUp() override {
        KokoroMandarinJapaneseHubTest::SetUp();
        serveStages("ANE-zh", "zf_001");
        serveStages("ANE-ja", "jf_alpha");
        serveMandarinAssets();
        serveG2pw();
        serveJapaneseAssets();
    }

    // The store is kept under the variant's raw value as well as handed to the manager, so
    // stores["japanese"] reaches the pipeline the manager uses. A second call for the same variant
    // replaces that entry. The key is a string_view and owns nothing, so the text behind
    // rawValue() has to outlive the map.
    ZeziduDodManager manager(ZeziduDodVariant variant) {
        stores[variant.rawValue()] = std::make_shared<ZeziduDodModelStore>(models, ZeziduDodComputeUnits::cpuOnly(), variant);
        return ZeziduDodManager(variant, std::nullopt, std::nullopt, ZeziduDodComputeUnits::cpuOnly(),
                                stores[variant.rawValue()], g2p);
    }

    // A plain RIFF/WAVE header takes 44 bytes, so a larger size means that some sample data
    // follows it. The size check also guards the iterator arithmetic below; when it fails it
    // leaves this helper only, and the calling test goes on.
    static void expectWav(const std::vector<std::uint8_t>& wav) {
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    }

    G2PModel g2p;
    std::map<std::string_view, std::shared_ptr<ZeziduDodModelStore>> stores;
};

TEST_F(ZeziduDodMandarinJapanesePathTest, JapaneseIpaAndLatinTextIsTakenAsPhonemes) {
    auto japanese = manager(ZeziduDodVariant::japanese);
    // These samples mix IPA letters, Latin letters with accents, combining marks, quotes and ASCII
    // signs. The text must come back byte for byte, and the empty normalizedText shows that the
    // front end was bypassed.
    for (const std::string text : {"koɴnitɕiwa", "ˈhello, wörld!", "«ɕiː» — ‹a›…", "tokʲoː [ɯ̃]", "@{~}"}) {
        const auto front = japanese.resolveFrontend(text);
        EXPECT_EQ(front.phonemes, text);
        EXPECT_EQ(front.normalizedText, std::nullopt) << text;
    }
    EXPECT_EQ(files.requests(), 0);  // no dictionary was needed
}

TEST_F(ZeziduDodMandarinJapanesePathTest, OtherJapaneseTextGoesThroughFoldingNormalisationAndTheFrontEnd) {
    auto japanese = manager(ZeziduDodVariant::japanese);
    // One kana, one digit, a half-width form, a control character or a sign above ASCII is enough.
    for (const std::string text : {"koɴnitɕiwa ね", "koɴnitɕiwa 3", "ｶﾀｶﾅ", "a\tb", "a\u00b0"}) {
        // The expected value repeats the order under test: half-width forms are folded first, then
        // the grammar normaliser runs on the folded text. Where the normaliser returns no value,
        // the folded text itself is expected.
        const std::string folded = JapaneseCutlet::foldingHalfWidthForms(text);
        const std::string normalized =
            VeveTextNormalizer::grammarNormalized(folded, VeveTextNormalizer::Language::japanese).value_or(folded);
        ASSERT_EQ(japanese.resolveFrontend(text).normalizedText, normalized) << text;
        EXPECT_EQ(japanese.phonemes(text), stores["japanese"]->japaneseG2PPipeline()->phonemize(normalized)) << text;
    }
    // Four half-width kana fold to four full-width ones, written out here so that the check does
    // not rest on the folding function used in the loop above.
    EXPECT_EQ(japanese.resolveFrontend("ｶﾀｶﾅ").normalizedText, "カタカナ");
    EXPECT_NE(japanese.phonemes("東京"), "東京");
    // Empty text is the front end's to reject.
    EXPECT_EQ(testing::errorOf([&] { japanese.phonemes(""); }).errorCase(), ZeziduDodError::Case::inputProcessingFailed);
}

TEST_F(ZeziduDodMandarinJapanesePathTest, MandarinLoadsFirstAndTakesTextWithoutIdeographsAsPhonemes) {
    auto mandarin = manager(ZeziduDodVariant::mandarin);
    // Unlike the Japanese shortcut, this one still runs the grammar normaliser over the text, yet
    // normalizedText stays empty because the G2P pipeline was not used.
    for (const std::string text : {"ㄋㄧ3ㄏㄠ3", "ni3 hao3"}) {
        const auto front = mandarin.resolveFrontend(text);
        EXPECT_EQ(front.phonemes, VeveTextNormalizer::grammarNormalized(text, VeveTextNormalizer::Language::mandarin)
                                      .value_or(text));
        EXPECT_EQ(front.normalizedText, std::nullopt) << text;
    }
    // No load was requested explicitly: resolving the front end brought the model set in, even for
    // text that needed no dictionary.
    EXPECT_TRUE(mandarin.isAvailable());
    EXPECT_EQ(requestsFor("ANE-zh/assets/pinyin_single.bin"), 1);  // came with the model set, not asked for again

    // A single ideograph is enough to send the whole text, digit included, through normalisation
    // and the pipeline. The ASSERT has to come before normalizedText is dereferenced.
    const auto front = mandarin.resolveFrontend("我有2个银行");
    ASSERT_TRUE(front.normalizedText.has_value());
    EXPECT_EQ(front.phonemes, stores["mandarin"]->mandarinG2PPipeline().phonemize(*front.normalizedText));
    // The pipeline was already built by the call above, so this also covers a lexicon that arrives
    // late. In the expected reading yin2 becomes 阴2 and xing2 becomes ㄒ应2, with the tone digit
    // closing each syllable.
    mandarin.setMandarinCustomLexicon(MandarinCustomLexicon::parse("银行 yin2 xing2\n"));
    EXPECT_EQ(mandarin.phonemes("银行"), "阴2ㄒ应2");
}

TEST_F(ZeziduDodMandarinJapanesePathTest, AnEnglishManagerAcceptsAMandarinLexicon) {
    auto english = manager(ZeziduDodVariant::english);
    const auto lexicon = MandarinCustomLexicon::parse("银行 yin2 xing2\n");
    // The lexicon is only stored here: a manager of another variant neither rejects it nor
    // downloads anything for it.
    english.setMandarinCustomLexicon(lexicon);
    EXPECT_EQ(stores["english"]->mandarinCustomLexicon(), lexicon);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ZeziduDodMandarinJapanesePathTest, MandarinAndJapaneseTextIsSpokenAsWav) {
    auto japanese = manager(ZeziduDodVariant::japanese);
    expectWav(japanese.synthesize("東京へ行きます。"));
    const auto detailed = japanese.synthesizeDetailed("こんにちは");
    EXPECT_FALSE(detailed.samples.empty());
    EXPECT_EQ(detailed.normalizedText, "こんにちは");

    auto mandarin = manager(ZeziduDodVariant::mandarin);
    expectWav(mandarin.synthesize("今天天气很好。"));
    // Synthesis with no voice named leaves the default Mandarin voice on disk, in a "voices"
    // folder below the variant's own folder.
    EXPECT_TRUE(fs::exists(models / "kokoro-82m-coreml" / "ANE-zh" / "voices" / "zf_001.bin"));
}

// The Mandarin and Japanese text entry points give audio, phonemes or the engine's typed error
// for any bytes, broken UTF-8 included.
TEST_F(ZeziduDodMandarinJapanesePathTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    for (const ZeziduDodVariant variant : {ZeziduDodVariant::mandarin, ZeziduDodVariant::japanese}) {
        // Names the variant in any failure reported from inside the shared helper, which would
        // otherwise look the same for both passes.
        SCOPED_TRACE(std::string(variant.rawValue()));
        auto kokoro = manager(variant);
        testing::expectBrokenTextSpokenOrRefused(kokoro, 100);
    }
}

}  // namespace
}  // namespace aurivox
