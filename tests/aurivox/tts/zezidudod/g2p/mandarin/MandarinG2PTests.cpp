/*
 * Checks how Chinese text becomes a bopomofo string, from single helpers up to whole sentences.
 * One group of tests builds its converter from a sixteen-character dictionary written in code, so
 * an expected reading can be traced by hand. The other loads the full dictionaries, the jieba
 * tables and the g2pW bundles from folders fixed at compile time. Cases that call phonemize
 * compare finished strings, while those that call segment look one step earlier, at the segments
 * and at the polyphones put forward for g2pW. In the expected strings a tone digit ends each
 * syllable, and some sounds are written as one hanzi, as 应 in ㄒ应2 for xíng.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2P.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmTables.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalog.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Text;
using Kind = MandarinG2P::Segment::Kind;

// Takes the first scalar only, so the argument must hold at least one: front() on an empty result
// is undefined.
char32_t scalarOf(const std::string& character) { return Text::scalars(character).front(); }

// A small dictionary of everyday readings: 好 and 行 are polyphones, 银行 a phrase.
MandarinPinyinDict smallDict() {
    // Single readings are keyed by scalar and phrases by their text. The order of a reading list
    // matters, because the first entry is the one used when no model decides.
    MandarinPinyinDict::Singles singles;
    const std::vector<std::pair<std::string, std::vector<std::string>>> readings{
        {"你", {"nǐ"}},         {"好", {"hǎo", "hào"}}, {"行", {"xíng", "háng"}}, {"银", {"yín"}},
        {"很", {"hěn"}},        {"我", {"wǒ"}},         {"三", {"sān"}},         {"个", {"gè"}},
        {"花", {"huā"}},        {"儿", {"ér"}},         {"不", {"bù"}},          {"是", {"shì"}},
        {"一", {"yī"}},         {"天", {"tiān"}},       {"嗯", {"ng"}},          {"空", {}},
    };
    for (const auto& [character, list] : readings) singles[scalarOf(character)] = list;
    // The phrase gives 行 its second reading, háng, so a result of ㄏㄤ2 shows that the phrase was
    // matched and ㄒ应2 that the single character was looked up.
    return MandarinPinyinDict({{"银行", {"yín", "háng"}}}, std::move(singles));
}

// Builds a converter with neither a jieba segmenter nor a g2pW model, so results depend on the
// small dictionary and the lexicon alone.
MandarinG2P plain(MandarinCustomLexicon lexicon = MandarinCustomLexicon()) {
    return MandarinG2P(smallDict(), std::move(lexicon));
}

std::string phonemes(const MandarinG2P& g2p, const std::string& text) { return g2p.phonemize(text); }

// The cases sit on both sides of range edges: U+3007 counts but U+3006 does not, U+9FFF counts but
// U+A000 does not, and U+3134F is the last of its block to count. One hanzi among Latin letters is
// enough, while kana, hangul, toned pinyin and empty text give false.
TEST(MandarinG2P, LooksLikeHanziByScalarRange) {
    const std::vector<std::pair<std::u32string, bool>> cases{
        {U"\u3007", true},     {U"\U00020000", true}, {U"\U0003134F", true}, {U"\u4E00", true},
        {U"\u9FFF", true},     {U"\u3400", true},     {U"\uF900", true},     {U"abc\u597D", true},
        {U"\u3006", false},    {U"\uA000", false},    {U"\u3072\u3089\u304C\u306A", false},
        {U"\uD55C\uAE00", false}, {U"\U00031350", false}, {U"", false},     {U"ni3hao3", false},
    };
    for (const auto& [scalars, expected] : cases) {
        EXPECT_EQ(MandarinG2P::looksLikeHanzi(Text::fromScalars(scalars)), expected) << Text::fromScalars(scalars);
    }
}

// Corner brackets turn into curly quotes, not ASCII ones. A run of white space shrinks to one
// space and vanishes at the ends, and the ideographic space U+3000 is trimmed like the others, so
// text of line breaks alone becomes empty.
TEST(MandarinG2P, NormalizeTextFoldsPunctuationAndCollapsesWhiteSpace) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"，、。！？；：（）／", ",,.!?;:()/"},
        {"「你」『好』", "“你”“好”"},
        {"  你 \t\n 好  ", "你 好"},
        {"\u3000你\u3000", "你"},
        {"\n\n", ""},
        {"a  b", "a b"},
        {"你，好", "你,好"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(MandarinG2P::normalizeText(input), expected) << input;
}

// Whole texts through every step: sandhi, erhua and numbers over each run, punctuation kept.
TEST(MandarinG2P, ReadsRunsWithSandhiErhuaAndNumbers) {
    // Traced by hand: 你好 is tones 3 3 and becomes 2 3, and 我很好 is 3 3 3 and becomes 2 2 3. 不 turns
    // to tone 2 before the fourth tone of 是, and 一 to tone 4 before the first tone of 天. In 花儿 the
    // ㄦ goes in front of the tone digit and 儿 loses its own tone. The digit 3 is read as 三.
    const auto g2p = plain();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"你好。", "ㄋㄧ2ㄏㄠ3."},
        {"你好！你好？", "ㄋㄧ2ㄏㄠ3!ㄋㄧ2ㄏㄠ3?"},
        {"我很好", "我2ㄏㄣ2ㄏㄠ3"},  // a run of three third tones
        {"花儿", "ㄏ穵ㄦ1"},
        {"不是", "ㄅㄨ2ㄕ十4"},
        {"一天", "ㄧ4ㄊ言1"},
        {"3个", "ㄙㄢ1ㄍㄜ4"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(phonemes(g2p, text), expected) << text;
}

// 你 keeps tone 3 when a space parts it from 好, so white space must be trimmed at the ends but kept
// as a single break inside; dropping it altogether would give ㄋㄧ2.
TEST(MandarinG2P, SpacesAtTheEndsVanishAndASpaceInsideBreaksTheSandhiRun) {
    const auto g2p = plain();
    EXPECT_EQ(phonemes(g2p, "  你好  "), phonemes(g2p, "你好"));
    EXPECT_EQ(phonemes(g2p, "你 好"), "ㄋㄧ3 ㄏㄠ3");
    EXPECT_EQ(phonemes(g2p, "你   好"), "ㄋㄧ3 ㄏㄠ3");
}

TEST(MandarinG2P, LatinTextTravelsAsLiteralText) {
    const auto g2p = plain();
    EXPECT_EQ(phonemes(g2p, "Hi你好"), "Hiㄋㄧ2ㄏㄠ3");
    // Neighbouring Latin letters gather in one literal segment, so three characters give two
    // segments.
    const auto segments = g2p.segment(Text::characters("Hi你")).segments;
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], MandarinG2P::Segment::literal("Hi"));
    EXPECT_EQ(segments[1], MandarinG2P::Segment::pinyin({"nǐ"}, 1));
}

TEST(MandarinG2P, APolyphoneInsideAPhraseIsNoTargetButOutsideOneItIs) {
    const auto g2p = plain();
    const auto inPhrase = g2p.segment(Text::characters("银行"));
    ASSERT_EQ(inPhrase.segments.size(), 1u);
    EXPECT_EQ(inPhrase.segments[0], MandarinG2P::Segment::pinyin({"yín", "háng"}, 2));
    EXPECT_TRUE(inPhrase.targets.empty());

    // 你, 行, the comma and 好 each become a segment of their own, so segment index and character
    // position agree: 1 for 行 and 3 for 好. 你 has a single reading and is no target.
    const auto alone = g2p.segment(Text::characters("你行,好"));
    ASSERT_EQ(alone.segments.size(), 4u);
    EXPECT_EQ(alone.segments[1], MandarinG2P::Segment::pinyin({"xíng"}, 1));
    const std::vector<MandarinG2P::PolyphoneTarget> expected{{1, 1}, {3, 3}};
    EXPECT_EQ(alone.targets, expected);

    // Without g2pW every polyphone takes its first reading.
    EXPECT_EQ(phonemes(g2p, "行"), "ㄒ应2");
    EXPECT_EQ(phonemes(g2p, "银行"), "阴2ㄏㄤ2");
}

// の has no dictionary entry and 空 has an empty list; both are copied to the output as they are. 你
// then keeps tone 3, because the third tone of 好 is no longer its neighbour.
TEST(MandarinG2P, ACharacterWithoutAReadingStandsAloneAndEndsTheSandhiRun) {
    const auto g2p = plain();
    EXPECT_EQ(phonemes(g2p, "你の好"), "ㄋㄧ3のㄏㄠ3");
    EXPECT_EQ(phonemes(g2p, "你空好"), "ㄋㄧ3空ㄏㄠ3");  // an empty reading list counts as none
    // Only literal characters: still output, no failure.
    EXPECT_EQ(phonemes(g2p, "のの"), "のの");
}

// 你 is still waiting to be written when the entry for 银行 matches, so it has to be flushed first or
// the output order would change. The entry's xing2 replaces the phrase's háng, and 你 stays at tone
// 3 because yin2 follows it.
TEST(MandarinG2P, ACustomEntryWinsOverAPhraseAndPendingCharactersComeFirst) {
    auto g2p = plain();
    g2p.setCustomLexicon(MandarinCustomLexicon::parse("银行 yin2 xing2\n"));
    EXPECT_EQ(phonemes(g2p, "你银行"), "ㄋㄧ3阴2ㄒ应2");
    const auto segments = g2p.segment(Text::characters("你银行")).segments;
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].kind, Kind::pinyin);
    EXPECT_EQ(segments[1].kind, Kind::syllables);

    // Custom pinyin takes part in the sandhi; custom bopomofo is copied and ends the run.
    g2p.setCustomLexicon(MandarinCustomLexicon::parse("好 hao3\n"));
    EXPECT_EQ(phonemes(g2p, "你好"), "ㄋㄧ2ㄏㄠ3");
    g2p.setCustomLexicon(MandarinCustomLexicon::parse("好 @ㄏㄠ3\n"));
    EXPECT_EQ(phonemes(g2p, "你好"), "ㄋㄧ3ㄏㄠ3");
    // One entry can mix both forms: the bopomofo item splits the pinyin around it into two
    // syllable segments, and its @ is not part of the literal.
    g2p.setCustomLexicon(MandarinCustomLexicon::parse("好 hao3 @ㄦ hao3\n"));
    const auto mixed = g2p.segment(Text::characters("好")).segments;
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0].kind, Kind::syllables);
    EXPECT_EQ(mixed[1], MandarinG2P::Segment::literal("ㄦ"));
    EXPECT_EQ(mixed[2].kind, Kind::syllables);
}

// Text of white space alone fails just like an empty string, with the same message. 嗯 fails later:
// its reading ng has no tone mark and becomes ng5, that syllable is dropped with a warning, and
// nothing is left to return.
TEST(MandarinG2P, EmptyInputAndInputWithoutPhonemesFail) {
    const auto g2p = plain();
    for (const std::string blank : {"", "   ", "\n\t"}) {
        try {
            g2p.phonemize(blank);
            FAIL() << "no failure for '" << blank << "'";
        } catch (const ZeziduDodError& error) {
            EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::inputProcessingFailed);
            EXPECT_STREQ(error.what(), "ZeziduDod input processing failed: (empty input)");
        }
    }
    // The capture has to start before the call, since the warning is logged before the exception
    // leaves phonemize.
    testing::LogCapture log;
    try {
        g2p.phonemize("嗯");
        FAIL() << "no failure";
    } catch (const ZeziduDodError& error) {
        EXPECT_EQ(error.text(), "Mandarin G2P produced no phonemes for input '嗯'");
    }
    EXPECT_NE(log.release().find("Mandarin G2P dropped untranslatable syllable 'ng5'"), std::string::npos);
}

// The real data: go-pinyin's single readings, the hand-made phrases, jieba's tables and the
// generated g2pW bundles.
fs::path mandarinData() { return fs::path(AURIVOX_MANDARIN_DATA); }

MandarinPinyinDict realDict() {
    return MandarinPinyinDict::load(mandarinData() / "pinyin_single.bin", mandarinData() / "pinyin_phrases.bin");
}

// Model, vocabulary and polyphone list come from the same folder, because token ids and label
// order have meaning only for the bundle they were made with.
std::shared_ptr<MandarinG2pwModel> g2pwModel(const std::string& variant) {
    const auto folder = fs::path(AURIVOX_G2PW_TEST_MODELS) / variant;
    return std::make_shared<MandarinG2pwModel>(platform::coreml::MLModel::load(folder / "g2pw.mlmodelc"),
                                               MandarinBertTokenizer::load(folder / "vocab.txt"),
                                               MandarinPolyphoneCatalog::load(folder / "POLYPHONIC_CHARS.txt"),
                                               MandarinBertTokenizer::defaultMaxLength);
}

// A null g2pw is allowed and means that polyphones keep their first dictionary reading.
MandarinG2P real(std::shared_ptr<MandarinG2pwModel> g2pw) {
    return MandarinG2P(realDict(), MandarinJiebaHmm(MandarinJiebaHmmTables::load(mandarinData())), std::move(g2pw));
}

TEST(MandarinG2PRealData, APhraseReadsWithSandhiAndPunctuation) {
    const auto g2p = real(g2pwModel("g2pw"));
    EXPECT_EQ(g2p.phonemize("你好。"), "ㄋㄧ2ㄏㄠ3.");
    EXPECT_EQ(g2p.phonemize("Hi，你好"), "Hi,ㄋㄧ2ㄏㄠ3");
    EXPECT_EQ(g2p.phonemize("你の好"), "ㄋㄧ3のㄏㄠ3");
}

TEST(MandarinG2PRealData, G2pwRereadsAPolyphoneOutsideAPhraseOnly) {
    // 行 alone reads xíng first in the dictionary; the model prefers háng. Inside 银行 and 行走 the
    // phrase's reading stands.
    EXPECT_EQ(real(nullptr).phonemize("我行，银行。"), "我3ㄒ应2,阴2ㄏㄤ2.");
    // The float16 bundle must give the same readings as the default one, so the element type of
    // the scores does not show in the output.
    for (const std::string variant : {"g2pw", "variants/float16/g2pw"}) {
        const auto g2p = real(g2pwModel(variant));
        EXPECT_EQ(g2p.phonemize("我行，银行。"), "我3ㄏㄤ2,阴2ㄏㄤ2.") << variant;
        EXPECT_EQ(g2p.phonemize("行走"), "ㄒ应2ㄗㄡ3") << variant;
        // A polyphone the model does not know keeps its first reading.
        EXPECT_EQ(g2p.phonemize("好"), "ㄏㄠ3") << variant;
    }
}

// This bundle loads but has no logits output, so the failure comes only at prediction. It is
// caught inside phonemize and logged: 行 falls back to xíng instead of the model's háng, and 长城
// keeps its phrase reading.
TEST(MandarinG2PRealData, AFailingG2pwWarnsAndEveryPolyphoneKeepsItsFirstReading) {
    const auto g2p = real(g2pwModel("variants/unnamed/g2pw"));
    testing::LogCapture log;
    EXPECT_EQ(g2p.phonemize("我行，长城。"), "我3ㄒ应2,ㄔㄤ2ㄔㄥ2.");
    EXPECT_NE(log.release().find("g2pW disambiguation failed (g2pW model output 'logits' is missing) — "
                                 "falling back to dict pick"),
              std::string::npos);
}

// The lexicon line starting with # is skipped. 家 is not covered by the entry and still gets its
// dictionary reading after it.
TEST(MandarinG2PRealData, ACustomEntryWinsOverTheDictionaryPhrase) {
    auto g2p = real(g2pwModel("g2pw"));
    g2p.setCustomLexicon(MandarinCustomLexicon::parse("# a user's fixes\n银行 yin2 xing2\n"));
    EXPECT_EQ(g2p.phonemize("银行家"), "阴2ㄒ应2ㄐ压1");
    EXPECT_EQ(g2p.phonemize("你银行"), "ㄋㄧ3阴2ㄒ应2");
}

// Neither converter has a model, so a difference could come only from the segmenter. Comparing
// targets as well as strings catches a shifted position that happens to yield the same sounds.
TEST(MandarinG2PRealData, TheSegmenterCutsRunsWithoutLosingOrMovingCharacters) {
    const auto withJieba = real(nullptr);
    const MandarinG2P alone(realDict(), std::nullopt, nullptr);
    for (const std::string text : {"今天天气很好我们去公园散步吧", "他说这个问题还要再研究一下", "长江是中国最长的河流",
                                   "我重新开了一家银行"}) {
        const auto chars = Text::characters(text);
        EXPECT_EQ(withJieba.segment(chars).targets, alone.segment(chars).targets) << text;
        EXPECT_EQ(withJieba.phonemize(text), alone.phonemize(text)) << text;
    }
}

TEST(MandarinG2PRealData, BlankInputFails) {
    EXPECT_THROW(real(g2pwModel("g2pw")).phonemize(" \u3000 "), ZeziduDodError);
}

}  // namespace
}  // namespace aurivox
