/*
 * Checks that a voice pack, a table of 510 rows by 256 floats, loads from JSON and from raw
 * binary, and that a slice picks the right row. packJson and valueAt build a document in which a
 * value reveals its row and column, so a shifted or swapped read is caught. One test sends the
 * JSON pack through its binary form and back. The failure tests use invalidText to compare the
 * message of an invalidVoicePack error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodVoicePack.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using aurivox::ZeziduDodError;
using aurivox::ZeziduDodVoicePack;
using mirelo::testing::TempDir;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;

namespace {

// Row r, column c holds r + c / 1000 (with a few values that do not round-trip through text
// exactly as doubles), so every value tells where it came from.
float valueAt(int row, int col) { return static_cast<float>(row) + static_cast<float>(col) / 1000.0f + 1e-7f; }

// Keys run from "1" while table rows run from 0, so key "1" holds valueAt(0, c). The default
// shortRow of 0 matches no key and leaves the rows at full length; any other value from 1 to rows
// makes that row one number short.
Json packJson(int rows = 510, int shortRow = 0) {
    Json document = Json::object();
    for (int r = 1; r <= rows; ++r) {
        Json values = Json::array();
        const int count = r == shortRow ? 255 : 256;
        // Widening a float to double loses nothing, so the loader can get the same float back by
        // narrowing, provided the text keeps the double.
        for (int c = 0; c < count; ++c) values.push_back(static_cast<double>(valueAt(r - 1, c)));
        document[std::to_string(r)] = std::move(values);
    }
    return document;
}

class ZeziduDodVoicePackTest : public ::testing::Test {
protected:
    // Checks the error case here and returns just the text, so callers compare one string.
    std::string invalidText(const std::function<void()>& work) {
        const auto error = thrownBy<ZeziduDodError>(work);
        EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::invalidVoicePack);
        return error.text();
    }

    TempDir temp;
};

TEST_F(ZeziduDodVoicePackTest, JsonRowsOneTo510IgnoringOtherMembers) {
    Json document = packJson();
    // Neither extra member would pass as a row, one having two numbers and the other being a
    // string. Loading still succeeds because rows are taken by the names "1" to "510".
    document["0"] = Json::array({1, 2});
    document["511"] = "ignored";
    const auto pack = ZeziduDodVoicePack::loadFromJSON(JsonText::write(document));
    // 510 * 256 = 130560. The check is fatal because the lines below index the storage directly.
    ASSERT_EQ(pack.storage().size(), 130560u);
    EXPECT_EQ(pack.storage()[0], valueAt(0, 0));
    // Rows lie one after another, so row r, column c is at r * 256 + c; the last is 509 * 256 +
    // 255 = 130559.
    EXPECT_EQ(pack.storage()[509 * 256 + 255], valueAt(509, 255));
}

TEST_F(ZeziduDodVoicePackTest, JsonFailuresNameTheRow) {
    EXPECT_EQ(invalidText([] { ZeziduDodVoicePack::loadFromJSON("[]"); }), "JSON voice pack is not an object");
    // With 509 rows the last key is "509", so the error names row 510, the first one absent.
    EXPECT_EQ(invalidText([] { ZeziduDodVoicePack::loadFromJSON(JsonText::write(packJson(509))); }),
              "JSON voice pack row 510 missing or not 256 numbers");
    EXPECT_EQ(invalidText([] { ZeziduDodVoicePack::loadFromJSON(JsonText::write(packJson(510, 1))); }),
              "JSON voice pack row 1 missing or not 256 numbers");
    Json strings = packJson();
    // A number written as a string isn't converted; a single such value rejects its whole row.
    strings["7"][3] = "0.5";
    EXPECT_EQ(invalidText([&] { ZeziduDodVoicePack::loadFromJSON(JsonText::write(strings)); }),
              "JSON voice pack row 7 missing or not 256 numbers");
    // Broken syntax comes out as the parser's own JsonError, not as an invalid voice pack.
    EXPECT_THROW(ZeziduDodVoicePack::loadFromJSON("{\"1\": ["), platform::foundation::JsonError);
}

TEST_F(ZeziduDodVoicePackTest, BinaryWrittenFromJsonReadsBackBitForBit) {
    const auto fromJson = ZeziduDodVoicePack::loadFromJSON(JsonText::write(packJson()));
    const std::string bytes = fromJson.binaryData();
    // 130560 floats of 4 bytes each make 522240 bytes, with no room for a header.
    ASSERT_EQ(bytes.size(), 522240u);
    FileIO::write(temp / "af_heart.bin", bytes);
    const auto fromFile = ZeziduDodVoicePack::load(temp / "af_heart.bin");
    ASSERT_EQ(fromFile.storage().size(), fromJson.storage().size());
    // Compares bytes rather than floats, since == would accept 0.0 for -0.0. The size checks
    // before it keep memcmp inside both buffers.
    EXPECT_EQ(std::memcmp(fromFile.storage().data(), fromJson.storage().data(), bytes.size()), 0);
}

TEST_F(ZeziduDodVoicePackTest, BinarySizesOtherThan522240BytesFail) {
    // 522236 / 4 = 130559 whole floats, one too few, so the message speaks of elements.
    FileIO::write(temp / "short.bin", std::string(522236, '\0'));
    EXPECT_EQ(invalidText([&] { ZeziduDodVoicePack::load(temp / "short.bin"); }),
              "expected 130560 fp32 elements, got 130559");
    // 522241 leaves a remainder of 1 when divided by 4, so the error is about the byte size and no
    // element count is given.
    FileIO::write(temp / "long.bin", std::string(522241, '\0'));
    EXPECT_EQ(invalidText([&] { ZeziduDodVoicePack::load(temp / "long.bin"); }),
              "file size 522241 is not a multiple of sizeof(Float)=4");
    FileIO::write(temp / "exact.bin", std::string(522240, '\0'));
    EXPECT_NO_THROW(ZeziduDodVoicePack::load(temp / "exact.bin"));

    const auto missing = thrownBy<ZeziduDodError>([&] { ZeziduDodVoicePack::load(temp / "none.bin"); });
    EXPECT_EQ(missing.errorCase(), ZeziduDodError::Case::voicePackMissing);
    EXPECT_EQ(missing.errorDescription(), "ZeziduDod voice pack not found at " + (temp / "none.bin").string() + ".");
    // The constructor checks the count as well, so a pack built straight from a vector meets the
    // same rule as a loaded one.
    EXPECT_EQ(invalidText([] { ZeziduDodVoicePack(std::vector<float>(10)); }), "expected 130560 fp32 elements, got 10");
}

// The row is the count minus one, held within 0 to 509: 2 gives row 1, 510 gives row 509, 600 also
// ends at 509, and 0 or -5 fall back to row 0.
TEST_F(ZeziduDodVoicePackTest, SliceTakesTheRowOfTheCountClampedToTheTable) {
    const auto pack = ZeziduDodVoicePack::loadFromJSON(JsonText::write(packJson()));
    const struct {
        long long count;
        int row;
    } rows[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {510, 509}, {600, 509}};
    for (const auto& row : rows) {
        const auto slice = pack.slice(row.count);
        // A row is cut into two halves: columns 0 to 127 go to styleTimbre and 128 to 255 to
        // styleS. For count 2 the timbre half runs from about 1.000 to 1.127 and the other half
        // starts near 1.128.
        ASSERT_EQ(slice.styleTimbre.size(), 128u);
        ASSERT_EQ(slice.styleS.size(), 128u);
        EXPECT_EQ(slice.styleTimbre.front(), valueAt(row.row, 0)) << row.count;
        EXPECT_EQ(slice.styleTimbre.back(), valueAt(row.row, 127)) << row.count;
        EXPECT_EQ(slice.styleS.front(), valueAt(row.row, 128)) << row.count;
        EXPECT_EQ(slice.styleS.back(), valueAt(row.row, 255)) << row.count;
    }
}

}  // namespace
