/*
 * Tests how the tokenizer loads a JSON vocabulary and turns token ids back into text. Each test
 * writes its JSON to a file in a temporary folder and builds a Tokenizer from that path, so
 * reading, parsing and decoding are covered together. Bad content must surface as a JSON error and
 * an absent file as a file error, both from the constructor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using aurivox::Tokenizer;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;

class VocabFile : public ::testing::Test {
protected:
    // A second call with the same name replaces the file, so each tokenizer sees only its own
    // text.
    Tokenizer make(const std::string& json, const std::string& name = "vocab.json") {
        FileIO::write(temp / name, json);
        return Tokenizer(temp / name);
    }
    mirelo::testing::TempDir temp;
};

TEST_F(VocabFile, DecodesPiecesIntoText) {
    // In the raw string the escapes reach the JSON parser unchanged; in the expected values below
    // the compiler resolves them.
    const Tokenizer tokenizer = make(R"({"0": "\u2581hello", "1": "\u2581world", "2": "\u2581", "3": "\n",
                                         "4": "!", "5": "\t"})");
    // For {0, 2, 2, 1} the four marks become four spaces; the leading one is trimmed and three
    // stay between the words.
    const struct {
        std::vector<int> ids;
        const char* text;
    } cases[] = {
        {{0, 1}, "hello world"},
        {{}, ""},
        {{9, -4}, ""},                      // unknown ids only
        {{0, 9, 4}, "hello!"},              // an unknown id is skipped
        {{2, 0, 2}, "hello"},               // a lone mark is a space, trimmed at the ends
        {{0, 2, 2, 1}, "hello   world"},    // kept inside, runs not collapsed
        {{0, 3}, "hello\n"},                // a line break is not trimmed
        {{5, 0, 5}, "hello"},               // tabs are
    };
    for (const auto& c : cases) EXPECT_EQ(tokenizer.decode(c.ids), c.text);
    // Unlike decode, these lookups keep the mark as it is stored.
    EXPECT_EQ(tokenizer.rawToken(2), "\u2581");
    EXPECT_EQ(tokenizer.piece(0), "\u2581hello");
    EXPECT_EQ(tokenizer.rawToken(42), std::nullopt);
}

TEST_F(VocabFile, KeysAreDecimalIdsAndTheRestStayInTheMap) {
    // A key counts as an id only if all of it is a whole number; a sign is accepted, a leading
    // space is not. The last key does not fit in 32 bits, so ids need a wider type.
    const Tokenizer tokenizer = make(R"({"+7": "a", "-1": "b", "7a": "c", " 8": "d", "": "e", "1.5": "f",
                                         "99999999999": "g"})");
    EXPECT_EQ(tokenizer.rawToken(7), "a");
    EXPECT_EQ(tokenizer.rawToken(-1), "b");
    EXPECT_EQ(tokenizer.rawToken(8), std::nullopt);
    EXPECT_EQ(tokenizer.rawToken(99999999999), "g");
    // The ids are 7, -1 and 99999999999, while all seven keys stay in the vocabulary.
    EXPECT_EQ(tokenizer.idToToken().size(), 3u);
    EXPECT_EQ(tokenizer.vocab().size(), 7u);
    EXPECT_EQ(tokenizer.vocab().at("7a"), "c");
    const Tokenizer twice = make(R"({"007": "x", "7": "y"})");
    ASSERT_TRUE(twice.rawToken(7));
    // Both keys mean id 7, and which piece wins is left open.
    EXPECT_TRUE(*twice.rawToken(7) == "x" || *twice.rawToken(7) == "y");
}

TEST_F(VocabFile, TheFileIsReadForWhatItHoldsNotForItsName) {
    // An id-to-piece map called tokenizer.json is read like any vocabulary file ...
    EXPECT_EQ(make(R"({"0": "\u2581a"})", "tokenizer.json").decode({0}), "a");
    // ... and a byte-pair description is no id-to-piece map, whatever it is called.
    thrownBy<platform::foundation::JsonError>(
        [&] { make(R"({"model": {"type": "BPE", "vocab": {"a": 0}, "merges": []}})", "vocab.json"); });
}

TEST_F(VocabFile, OtherShapesAndUnreadableFilesFail) {
    // In turn: an array, a number and a null as pieces, a bare string, and text that breaks off.
    for (const char* json : {R"(["a", "b"])", R"({"0": 1})", R"({"0": null})", R"("text")", R"({"0": )"})
        thrownBy<platform::foundation::JsonError>([&] { make(json); });
    thrownBy<platform::foundation::FileError>([&] { Tokenizer(temp / "absent.json"); });
}

}  // namespace
