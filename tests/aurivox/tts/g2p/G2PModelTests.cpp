/*
 * Runs G2PModel against small generated Core ML bundles and a vocabulary file written by each
 * test, and compares the phonemes it returns with names that carry their ids. The fixture points
 * the model at a temporary cache. Tests place the vocabulary, an encoder and a decoder there, then
 * call phonemize. Since the vocabulary names id 9 "p9", an expected list shows directly which ids
 * the decoder chose. Later tests take files away or set CI to fix how a failed load is reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/g2p/G2PModelError.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

using platform::foundation::FileIO;
using platform::foundation::Json;
using Tokens = std::vector<std::string>;

// "p<id>" for each id.
Tokens named(const std::vector<int>& ids) {
    Tokens out;
    for (int id : ids) out.push_back("p" + std::to_string(id));
    return out;
}

// An arithmetic run of ids: stepping(5, 4, 3) gives 5, 9, 13.
std::vector<int> stepping(int first, int step, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(first + i * step);
    return ids;
}

// Each test gets its own cache and model. The model is built before the test writes its files, so
// these tests rely on it reading them at first use and not in its constructor.
class G2PModelTest : public ::testing::Test {
protected:
    // Letters a-z as 20..45; every id from 4 to 299 named "p<id>".
    void writeVocab(Json extra = Json::object()) {
        // Ids 0 to 3 get no name here, so a test that wants to see them must name them itself.
        Json vocab = {{"grapheme_to_id", Json::object()}, {"id_to_phoneme", Json::object()}};
        for (char c = 'a'; c <= 'z'; ++c) vocab["grapheme_to_id"][std::string(1, c)] = 20 + (c - 'a');
        for (int id = 4; id < 300; ++id) vocab["id_to_phoneme"][std::to_string(id)] = "p" + std::to_string(id);
        vocab.update(extra);
        writeVocabText(vocab.dump());
    }
    // Takes raw text so that a test can also write a vocabulary of the wrong shape.
    void writeVocabText(const std::string& text) {
        std::filesystem::create_directories(cache.kokoro);
        FileIO::write(cache.kokoro / "g2p_vocab.json", text);
    }
    // Both encoders, and all decoders, share one file name, so placing another variant replaces
    // the one before it in the models folder.
    void placeModels(const std::string& decoder, bool probe = false) {
        cache.place(probe ? "english/probe/G2PEncoder.mlmodelc" : "english/G2PEncoder.mlmodelc");
        cache.place("english/" + decoder + "/G2PDecoder.mlmodelc");
    }
    G2PModelError errorOf(const std::string& word) {
        try {
            model.phonemize(word);
        } catch (const G2PModelError& error) {
            return error;
        }
        // Reached when phonemize returned normally. The failure is already recorded, and the error
        // below just gives the caller something to return.
        ADD_FAILURE() << "no G2PModelError";
        return G2PModelError::encoderPredictionFailed();
    }

    // Must stay ahead of `model`: members are built in order and destroyed in reverse, so the
    // environment is redirected for the model's whole life.
    testing::G2PCache cache;
    G2PModel model;
};

TEST_F(G2PModelTest, TheScriptedDecoderGivesOneTokenPerLetter) {
    writeVocab();
    placeModels("scripted");
    EXPECT_EQ(model.phonemize("cat"), named({5, 9, 13}));
    EXPECT_EQ(model.phonemize("hello"), named({5, 9, 13, 17, 21}));
}

TEST_F(G2PModelTest, TheEncoderReceivesStartLettersOrUnknownAndEnd) {
    // The probe encoder adds 10 to every id; the echo decoder gives them back.
    writeVocab();
    Json vocab = Json::parse(FileIO::read(cache.kokoro / "g2p_vocab.json"));
    // "ca" is sent as 1, 22, 20, 2 and comes back as 11, 32, 30, 12. The key "+32" is read as 32,
    // while "x12" is no number and leaves "12" alone.
    vocab["id_to_phoneme"] = {{"11", "<s>"}, {"12", "</s>"}, {"13", "?"}, {"+32", "c"}, {"30", "a"}, {"x12", "X"}};
    // An end id that is not a number leaves the default 2 in force, which the final "</s>" (12)
    // confirms.
    vocab["eos_token_id"] = "two";
    writeVocabText(vocab.dump());
    placeModels("echo", true);
    EXPECT_EQ(model.phonemize("ca"), (Tokens{"<s>", "c", "a", "</s>"}));
    EXPECT_EQ(model.phonemize("ñé"), (Tokens{"<s>", "?", "?", "</s>"}));
}

TEST_F(G2PModelTest, SpecialIdsComeFromTheVocabulary) {
    // No eos_token_id is given, so the end id stays 2 while the other two move.
    writeVocab({{"bos_token_id", 4}, {"unk_token_id", 5}});
    Json vocab = Json::parse(FileIO::read(cache.kokoro / "g2p_vocab.json"));
    vocab["id_to_phoneme"] = {{"14", "<s>"}, {"12", "</s>"}, {"15", "?"}};
    writeVocabText(vocab.dump());
    placeModels("echo", true);
    // The encoder's ids 4, 5 and 2 come back as 14, 15, 12; ids 4 and 5 themselves are dropped.
    EXPECT_EQ(model.phonemize("é"), (Tokens{"<s>", "?", "</s>"}));
}

TEST_F(G2PModelTest, TheDecoderGetsPositionIdsFromTwoAndACausalMask) {
    writeVocab();
    placeModels("positions");
    // Sixty-four tokens, p12 to p75: the first is 10 above the first position id, 2.
    EXPECT_EQ(model.phonemize("a"), named(stepping(12, 1, 64)));
    placeModels("mask");
    // A new model, so that nothing the first one loaded can answer for the replaced decoder.
    G2PModel fresh;
    EXPECT_EQ(fresh.phonemize("a"), named(stepping(10, 1, 64)));
}

TEST_F(G2PModelTest, DecodingStopsAfterSixtyFourRuns) {
    writeVocab();
    placeModels("endless");
    // The last id is 5 + 63 * 4 = 257, still below 300 and so named. The length therefore comes
    // from the run limit and not from dropped ids.
    EXPECT_EQ(model.phonemize("a"), named(stepping(5, 4, 64)));
}

TEST_F(G2PModelTest, TiesGoToTheLowestIdAndSpecialOrUnnamedIdsAreDropped) {
    writeVocab();
    Json vocab = Json::parse(FileIO::read(cache.kokoro / "g2p_vocab.json"));
    // Leaves a hole in the names, so that an id without a phoneme can be told from a special one.
    vocab["id_to_phoneme"].erase("250");
    writeVocabText(vocab.dump());
    placeModels("table");
    EXPECT_EQ(model.phonemize("word"), named({5, 9}));
    placeModels("dropped");
    G2PModel fresh;
    // When no token survives, the result is no value and not an empty list.
    EXPECT_EQ(fresh.phonemize("word"), std::nullopt);
}

TEST_F(G2PModelTest, MissingFilesFailAndTheLoadIsRetried) {
    // One model is used throughout: each failure must leave it able to load again once the files
    // are there. The vocabulary is reported first even though both bundles are missing too.
    const auto missingVocab = errorOf("cat");
    EXPECT_EQ(missingVocab.errorCase(), G2PModelError::Case::vocabLoadFailed);
    EXPECT_EQ(std::string(missingVocab.what()), "Failed to load G2P g2p_vocab.json: g2p_vocab.json not found at " +
                                                    (cache.kokoro / "g2p_vocab.json").string());
    // A letter whose id is a string refuses the whole vocabulary, unlike the unusable end id
    // above.
    writeVocabText(R"({"grapheme_to_id": {"a": "one"}, "id_to_phoneme": {}})");
    EXPECT_EQ(errorOf("cat").text(), "invalid JSON structure");

    writeVocab();
    cache.place("english/G2PEncoder.mlmodelc");
    const auto missingDecoder = errorOf("cat");
    EXPECT_EQ(missingDecoder.errorCase(), G2PModelError::Case::modelLoadFailed);
    EXPECT_EQ(missingDecoder.text(), "G2PDecoder.mlmodelc not found at " + (cache.kokoro / "G2PDecoder.mlmodelc").string());
    EXPECT_THROW(model.ensureModelsAvailable(), G2PModelError);

    cache.place("english/scripted/G2PDecoder.mlmodelc");
    EXPECT_EQ(model.phonemize("cat"), named({5, 9, 13}));
}

TEST_F(G2PModelTest, UnderCIAFailedLoadGivesNothingWithAWarning) {
    // Overrides the fixture's cleared CI until the end of this test. Nothing is placed, so the
    // load must fail.
    mirelo::testing::ScopedEnv ci{"CI", "true"};
    testing::LogCapture log;
    EXPECT_EQ(model.phonemize("cat"), std::nullopt);
    EXPECT_NE(log.release().find("G2P unavailable in CI, returning nil for word: cat"), std::string::npos);
    // CI softens phonemize but not the explicit availability check.
    EXPECT_THROW(model.ensureModelsAvailable(), G2PModelError);
}

}  // namespace
}  // namespace aurivox
