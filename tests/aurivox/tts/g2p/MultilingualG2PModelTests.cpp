/*
 * Checks MultilingualG2PModel, which works on UTF-8 bytes and needs no vocabulary file, with
 * generated encoder and decoder bundles, and then the language type that selects its prefix. A
 * test places a decoder variant in the temporary cache and calls phonemize. The output ids are
 * turned back into bytes, read as UTF-8 and split into characters, so a token may stand for more
 * than one byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "aurivox/tts/g2p/MultilingualG2PError.h"
#include "aurivox/tts/g2p/MultilingualG2PLanguage.h"
#include "aurivox/tts/g2p/MultilingualG2PModel.h"

namespace aurivox {
namespace {

using Tokens = std::vector<std::string>;
using Language = MultilingualG2PLanguage;

class MultilingualG2PModelTest : public ::testing::Test {
protected:
    // The decoder variants share a file name, so the encoder stays the same and the folder name
    // alone picks the behaviour under test.
    void placeModels(const std::string& decoder) {
        cache.place("multilingual/MultilingualG2PEncoder.mlmodelc");
        cache.place("multilingual/" + decoder + "/MultilingualG2PDecoder.mlmodelc");
    }

    // Declared before `model` so that the cache variable is set before the model is built and
    // restored after it is gone.
    testing::G2PCache cache;
    MultilingualG2PModel model;
};

TEST_F(MultilingualG2PModelTest, TheScriptedDecoderGivesOneCharacterPerLetter) {
    placeModels("scripted");
    // Three tokens for three letters: the language prefix, which the encoder also reads, adds
    // none.
    EXPECT_EQ(model.phonemize("xyz", Language::french), (Tokens{"a", "b", "c"}));
    EXPECT_EQ(model.phonemize("wxyz", Language::french), (Tokens{"a", "b", "c", "d"}));
}

TEST_F(MultilingualG2PModelTest, TheEncoderReadsThePrefixAndTheWordAsBytesPlusThree) {
    // The echo decoder gives the input ids back as the output bytes.
    placeModels("echo");
    // "é" is the bytes 195 and 169, sent as ids 198 and 172. They come back as one token because
    // the split is by character. The blank that ends the prefix "<fra>: " is missing since blanks
    // are dropped.
    EXPECT_EQ(model.phonemize("été", Language::french), (Tokens{"<", "f", "r", "a", ">", ":", "é", "t", "é"}));
    EXPECT_EQ(model.phonemize("", Language::americanEnglish),
              (Tokens{"<", "e", "n", "g", "-", "u", "s", ">", ":"}));
}

TEST_F(MultilingualG2PModelTest, OnlyByteIdsReachTheTextAndBlanksAreDropped) {
    // With an offset of three, bytes 0 to 255 take ids 3 to 258. Ids outside that range add
    // nothing to the text.
    placeModels("table");
    EXPECT_EQ(model.phonemize("word", Language::spanish), (Tokens{"a", "b"}));
}

TEST_F(MultilingualG2PModelTest, InvalidUtf8GivesNothing) {
    placeModels("invalid");
    // Broken bytes cost the whole word: no partial list and no error.
    EXPECT_EQ(model.phonemize("word", Language::spanish), std::nullopt);
}

TEST_F(MultilingualG2PModelTest, DecodingStopsAfterOneHundredTwentyEightRuns) {
    placeModels("endless");
    // Each run yields one byte and "a" is one byte long, so 128 runs give 128 tokens. The
    // parentheses matter: they ask for 128 copies of "a".
    EXPECT_EQ(model.phonemize("a", Language::italian), Tokens(128, "a"));
}

TEST_F(MultilingualG2PModelTest, AMissingBundleFailsUnlessCIIsSet) {
    // The encoder is present, so the error has to name the decoder. CI is cleared by the fixture,
    // which makes phonemize throw here.
    cache.place("multilingual/MultilingualG2PEncoder.mlmodelc");
    try {
        model.phonemize("mot", Language::french);
        ADD_FAILURE() << "no MultilingualG2PError";
    } catch (const MultilingualG2PError& error) {
        EXPECT_EQ(error.errorCase(), MultilingualG2PError::Case::modelLoadFailed);
        EXPECT_EQ(std::string(error.what()), "Failed to load multilingual G2P CoreML model: MultilingualG2PDecoder.mlmodelc"
                                             " not found at " +
                                                 (cache.kokoro / "MultilingualG2PDecoder.mlmodelc").string());
    }
    // From here on the same failed load gives no value and a logged warning, while
    // ensureModelsAvailable still throws.
    mirelo::testing::ScopedEnv ci{"CI", ""};
    testing::LogCapture log;
    EXPECT_EQ(model.phonemize("mot", Language::french), std::nullopt);
    EXPECT_NE(log.release().find("Multilingual G2P unavailable in CI, returning nil for word: mot"), std::string::npos);
    EXPECT_THROW(model.ensureModelsAvailable(), MultilingualG2PError);
}

TEST(MultilingualG2PLanguageTest, CodesPrefixesAndVoices) {
    EXPECT_EQ(Language::allCases().size(), 9u);
    EXPECT_EQ(Language(Language::french).prefix(), "<fra>: ");
    EXPECT_EQ(Language(Language::brazilianPortuguese).charsiuCode(), "por-bz");
    // Raw values are matched with their case: "cmn" is found and "CMN" is not.
    EXPECT_EQ(Language::fromRawValue("cmn"), Language(Language::mandarinChinese));
    EXPECT_EQ(Language::fromRawValue("CMN"), std::nullopt);
    EXPECT_EQ(Language::fromKokoroVoice("ff_siwis"), Language(Language::french));
    EXPECT_EQ(Language::fromKokoroVoice("pm_alex"), Language(Language::brazilianPortuguese));
    // Two letters are enough to name a language, with or without the rest of the voice name. One
    // letter is too short, and an unknown pair gives no language.
    EXPECT_EQ(Language::fromKokoroVoice("bm"), Language(Language::britishEnglish));
    EXPECT_EQ(Language::fromKokoroVoice("f"), std::nullopt);
    EXPECT_EQ(Language::fromKokoroVoice("xx_voice"), std::nullopt);
    // Needs equality and hash to agree: the repeated French counts once.
    const std::unordered_set<Language> languages{Language::french, Language::french, Language::hindi};
    EXPECT_EQ(languages.size(), 2u);
}

}  // namespace
}  // namespace aurivox
