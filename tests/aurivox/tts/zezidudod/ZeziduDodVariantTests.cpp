/*
 * Pins the variant table and the constants of the ZeziduDod text-to-speech code to literal values,
 * so a changed voice, repository or file name fails here. The first test walks a table of expected
 * rows in step with allCases(), then checks parsing of raw strings and hashing. The second looks
 * inside the Mandarin voice list, of which the first sees just the two ends and the count. The
 * third compares numeric limits, file names and default voices with their expected text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>

#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodVariant.h"

using aurivox::Repo;
using aurivox::ZeziduDodVariant;
namespace Constants = aurivox::ZeziduDodConstants;

namespace {

TEST(ZeziduDodVariantTest, FiveVariantsWithRepositoryVoiceAndVoiceList) {
    const struct {
        ZeziduDodVariant variant;
        const char* rawValue;
        Repo repo;
        const char* defaultVoice;
        bool useVoicesSubdir;
        size_t voiceCount;
        const char* firstVoice;
        const char* lastVoice;
    } rows[] = {
        {ZeziduDodVariant::english, "english", Repo::zeziduDod, "af_heart", false, 54, "af_alloy", "zm_yunyang"},
        {ZeziduDodVariant::mandarin, "mandarin", Repo::zeziduDodZh, "zf_001", true, 103, "af_maple", "zm_100"},
        {ZeziduDodVariant::japanese, "japanese", Repo::zeziduDodJa, "jf_alpha", true, 5, "jf_alpha", "jm_kumo"},
        {ZeziduDodVariant::spanish, "spanish", Repo::zeziduDod, "ef_dora", false, 3, "ef_dora", "em_santa"},
        {ZeziduDodVariant::french, "french", Repo::zeziduDod, "ff_siwis", false, 1, "ff_siwis", "ff_siwis"},
    };
    const auto& cases = ZeziduDodVariant::allCases();
    // A fatal check, because the loop below uses one index for both lists: with more cases than
    // rows it would read past the array.
    ASSERT_EQ(cases.size(), std::size(rows));
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& row = rows[i];
        // Both sides become plain enumerators, and the comparison goes by position. A reordered
        // allCases() therefore fails here even when it still holds the same five variants.
        EXPECT_EQ(ZeziduDodVariant::Case(cases[i]), ZeziduDodVariant::Case(row.variant));
        EXPECT_EQ(row.variant.rawValue(), row.rawValue);
        EXPECT_EQ(Repo::Case(row.variant.repo()), Repo::Case(row.repo)) << row.rawValue;
        EXPECT_EQ(row.variant.defaultVoice(), row.defaultVoice);
        EXPECT_EQ(row.variant.useVoicesSubdir(), row.useVoicesSubdir) << row.rawValue;
        const auto voices = row.variant.knownVoices();
        // Fatal as well, since front() and back() below are undefined on an empty list.
        ASSERT_EQ(voices.size(), row.voiceCount) << row.rawValue;
        EXPECT_EQ(voices.front(), row.firstVoice);
        EXPECT_EQ(voices.back(), row.lastVoice);
        // Every list is free of repeats and holds its variant's default voice.
        EXPECT_EQ(std::set<std::string_view>(voices.begin(), voices.end()).size(), voices.size()) << row.rawValue;
        EXPECT_NE(std::find(voices.begin(), voices.end(), row.variant.defaultVoice()), voices.end()) << row.rawValue;
        // The raw value has to parse back to the variant it came from. The ASSERT that follows
        // guards the dereference of the optional.
        const auto parsed = ZeziduDodVariant::fromRawValue(row.rawValue);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(ZeziduDodVariant::Case(*parsed), ZeziduDodVariant::Case(row.variant));
    }
    // The English default sits fourth in its list, after "af_alloy" at the front, so a default
    // voice can't be taken from the first entry.
    EXPECT_EQ(Constants::englishVoices[3], "af_heart");
    // Parsing is exact: a capital letter, a short form, an empty string and a leading space each
    // give no variant, with no trimming or case folding.
    for (const char* text : {"Mandarin", "zh", "", " english"}) {
        EXPECT_FALSE(ZeziduDodVariant::fromRawValue(text).has_value()) << text;
    }
    // The set needs a hash and an equality for the variant; five elements remain only if no two
    // variants compare equal.
    std::unordered_set<ZeziduDodVariant> distinct(cases.begin(), cases.end());
    EXPECT_EQ(distinct.size(), 5u);
}

// The parts add up to the 103 voices of the variant table: 3 with English prefixes at 0 to 2, 55
// female at 3 to 57 and 45 male at 58 to 102.
TEST(ZeziduDodVariantTest, MandarinVoicesOpenWithEnglishPrefixesThenFemaleThenMale) {
    const auto& voices = Constants::mandarinVoices;
    EXPECT_EQ(voices[0], "af_maple");
    EXPECT_EQ(voices[1], "af_sol");
    EXPECT_EQ(voices[2], "bf_vale");
    EXPECT_EQ(voices[3], "zf_001");
    // The numbers have gaps: "zf_099" is at index 57, where an unbroken run from "zf_001" at index
    // 3 would put "zf_055". An index can't be computed from a voice number.
    EXPECT_EQ(voices[57], "zf_099");
    EXPECT_EQ(voices[58], "zm_009");
    const auto female = std::count_if(voices.begin(), voices.end(), [](auto v) { return v.substr(0, 3) == "zf_"; });
    const auto male = std::count_if(voices.begin(), voices.end(), [](auto v) { return v.substr(0, 3) == "zm_"; });
    EXPECT_EQ(female, 55);
    EXPECT_EQ(male, 45);
    // Three-digit numbers throughout: "zf_001", never "zf_1".
    for (size_t i = 3; i < voices.size(); ++i) EXPECT_EQ(voices[i].size(), 6u) << voices[i];
}

TEST(ZeziduDodConstantsTest, FixedValues) {
    EXPECT_EQ(Constants::sampleRate, 24000);
    EXPECT_EQ(Constants::maxInputTokens, 512);
    EXPECT_EQ(Constants::maxPhonemeLength, 510);
    // The two extra places are for the begin and end ids that encoding puts around the phonemes:
    // 510 + 2 = 512.
    EXPECT_EQ(Constants::maxInputTokens, Constants::maxPhonemeLength + 2);
    // Begin and end share the id 0, so they can be told apart by position but not by value.
    EXPECT_EQ(Constants::bosTokenId, 0);
    EXPECT_EQ(Constants::eosTokenId, 0);
    // Equal to the longest phoneme sequence, because a voice pack has one row for each length from
    // 1 to 510.
    EXPECT_EQ(Constants::voicePackRows, 510);
    EXPECT_EQ(Constants::voicePackCols, 256);
    EXPECT_EQ(Constants::maxAcousticFrames, 2000);
    EXPECT_EQ(Constants::defaultSpeed, 1.0f);
    const struct {
        std::string_view value;
        const char* expected;
    } names[] = {
        {Constants::g2pRemoteRepo, "Orvella/kokoro-82m-coreml"},
        {Constants::g2pSubdir, "g2p"},
        {Constants::g2pRemoteSubdir, "ANE-zh/assets"},
        {Constants::g2pPinyinSingleRemoteFile, "pinyin_single.bin"},
        {Constants::g2pPinyinPhrasesRemoteFile, "pinyin_phrases.bin"},
        {Constants::jiebaHmmStartRemoteFile, "jieba_hmm_start.bin"},
        {Constants::jiebaHmmTransRemoteFile, "jieba_hmm_trans.bin"},
        {Constants::jiebaHmmEmitRemoteFile, "jieba_hmm_emit.bin"},
        {Constants::g2pwSubdir, "g2pw"},
        {Constants::g2pwRemoteSubdir, "ANE-zh/g2pw"},
        {Constants::g2pwModelBundle, "g2pw.mlmodelc"},
        {Constants::g2pwVocabRemoteFile, "vocab.txt"},
        {Constants::g2pwPolyphonicCharsRemoteFile, "POLYPHONIC_CHARS.txt"},
        {Constants::japaneseG2PRemoteSubdir, "ANE-ja/assets"},
        {Constants::frenchLexiconCacheFile, "fr_lexicon_cache.json"},
        {Constants::spanishLexiconCacheFile, "es_lexicon_cache.json"},
        {Constants::defaultVoiceMandarin, "zf_001"},
        {Constants::defaultVoiceJapanese, "jf_alpha"},
        {Constants::defaultVoiceSpanish, "ef_dora"},
        {Constants::defaultVoiceFrench, "ff_siwis"},
    };
    // A string_view compared with a C string compares characters, not pointers.
    for (const auto& name : names) EXPECT_EQ(name.value, name.expected);
    // Array equality covers the order as well as the names, so moving a file within the list fails
    // too.
    const std::array<std::string_view, 5> japanese{"sys.dic", "unk.dic", "char.bin", "matrix.bin", "ja_words.txt"};
    EXPECT_EQ(Constants::japaneseG2PFiles, japanese);
}

}  // namespace
