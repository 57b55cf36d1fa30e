/*
 * Checks how a vocabulary JSON file becomes a map from single characters to ids, and how that map
 * encodes a phoneme string. Each test writes its JSON through the fixture's loaded(), which reads
 * it back with ZeziduDodVocab::load, and then looks at the map, the encoded ids or the error
 * thrown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodVocab.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using aurivox::ZeziduDodError;
using aurivox::ZeziduDodVocab;
using mirelo::testing::TempDir;
using mirelo::testing::thrownBy;

namespace {

class ZeziduDodVocabTest : public ::testing::Test {
protected:
    // Rewrites the same file on each call, so a test can load several documents in turn. Errors
    // from load pass through, which lets thrownBy wrap the call.
    ZeziduDodVocab loaded(const std::string& json) {
        platform::foundation::FileIO::write(file, json);
        return ZeziduDodVocab::load(file);
    }

    // Must stay above file, whose initializer uses it: members are initialized in the order they
    // are declared.
    TempDir temp;
    std::filesystem::path file = temp / "vocab.json";
};

TEST_F(ZeziduDodVocabTest, KeepsOneCharacterKeysWithIntegralValues) {
    // Entries that don't fit are skipped without an error. 44.0 counts as the integer 44, while
    // 4294967296 and -2147483649 lie outside 32 bits and are dropped rather than wrapped.
    const auto vocab = loaded(R"({"a": 43, "b": 44.0, "ab": 1, "c": "5", "d": 1.5, "e": [1], "f": null, "g": {},
        "": 7, "é": 50, "ˈ": 156, "h": 4294967296, "i": -2147483649, "õ": 60})");
    const ZeziduDodVocab::Map expected{{"a", 43}, {"b", 44}, {"é", 50}, {"ˈ", 156}, {"o\u0303", 60}};
    EXPECT_EQ(vocab.map(), expected);
}

TEST_F(ZeziduDodVocabTest, FailuresOfTheFile) {
    const auto missing = thrownBy<ZeziduDodError>([&] { ZeziduDodVocab::load(temp / "none.json"); });
    EXPECT_EQ(missing.errorCase(), ZeziduDodError::Case::vocabMissing);
    EXPECT_EQ(missing.location(), temp / "none.json");

    // Valid JSON of the wrong shape gives a ZeziduDodError, but broken syntax further down gives a
    // JsonError, so a caller may meet both types.
    const auto array = thrownBy<ZeziduDodError>([&] { loaded("[1, 2]"); });
    EXPECT_EQ(array.errorCase(), ZeziduDodError::Case::vocabParseFailed);
    EXPECT_EQ(array.errorDescription(),
              "ZeziduDod vocab.json at " + file.string() + " is malformed: expected top-level JSON object");

    EXPECT_THROW(loaded("{\"a\": "), platform::foundation::JsonError);
    // An object without one usable entry is no failure: it loads as an empty map.
    EXPECT_TRUE(loaded(R"({"ab": 1, "c": "x"})").map().empty());
}

TEST_F(ZeziduDodVocabTest, EncodesScalarByScalarBetweenTheFramingIds) {
    // "õ" written as "o" and a combining tilde: one character, two scalars.
    const auto vocab = loaded(R"({"a": 43, "b": 44, "õ": 60, "o": 61})");
    EXPECT_EQ(vocab.encode(""), (std::vector<std::int32_t>{0, 0}));
    // The unknown "?" leaves no placeholder id behind.
    EXPECT_EQ(vocab.encode("a?b"), (std::vector<std::int32_t>{0, 43, 44, 0}));
    // A key of several scalars is never produced: "o" is found alone, the tilde goes.
    EXPECT_EQ(vocab.encode("o\u0303"), (std::vector<std::int32_t>{0, 61, 0}));
    // The length is 2 although encoding gives just one id between the frames, because unknown
    // scalars count too.
    EXPECT_EQ(ZeziduDodVocab::phonemeLength("o\u0303"), 2u);
}

TEST_F(ZeziduDodVocabTest, LimitsTheStringTo510ScalarsCountedBeforeDropping) {
    const auto vocab = loaded(R"({"a": 43})");
    std::string longest;
    for (int i = 0; i < 510; ++i) longest += "a";
    const auto ids = vocab.encode(longest);
    EXPECT_EQ(ids.size(), 512u);
    EXPECT_EQ(ids.front(), 0);
    EXPECT_EQ(ids.back(), 0);

    // 1 + 510 = 511 scalars, of which just "a" is known. Dropping before counting would leave one
    // and hide the excess.
    std::string tooLong = "a";
    for (int i = 0; i < 510; ++i) tooLong += "ə";  // unknown, two bytes each: still counted as scalars
    const auto error = thrownBy<ZeziduDodError>([&] { vocab.encode(tooLong); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::phonemeSequenceTooLong);
    EXPECT_EQ(error.count(), 511);
    EXPECT_EQ(error.errorDescription(), "ZeziduDod phoneme sequence has 511 characters (max 510).");
}

}  // namespace
