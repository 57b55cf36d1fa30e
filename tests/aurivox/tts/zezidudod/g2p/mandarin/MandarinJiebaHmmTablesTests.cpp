/*
 * Checks the three binary tables of the jieba hidden Markov model: how they are parsed, refused,
 * held in memory and written back. Small helpers build the byte strings by hand, so the expected
 * layout is spelled out here and not taken from the encoder under test. Start holds 4 floats,
 * trans 16, and emit a run of 20-byte records, one code point and four floats each. Positions in a
 * row follow the raw values of the states, which ties the first test to the others. The installed
 * tables are loaded too and must encode back to the same bytes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/JiebaHmmState.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmTables.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using Tables = MandarinJiebaHmmTables;
using MandarinJiebaHmmTablesLoadError = MandarinJiebaHmmLoadError;
using mirelo::testing::thrownBy;

const fs::path mandarinJiebaHmmTablesData(AURIVOX_MANDARIN_DATA);

// Writes the low byte first whatever the byte order of the machine: 0x4E00 becomes 00 4E 00 00.
std::string mandarinJiebaHmmTablesU32(std::uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

// Copies the bit pattern instead of converting the value, so infinities and rounded fractions
// reach the parser exactly as given.
std::string floats(std::vector<float> values) {
    std::string out;
    for (const float value : values) out += mandarinJiebaHmmTablesU32(std::bit_cast<std::uint32_t>(value));
    return out;
}

// One emission record of 4 + 4 * 4 = 20 bytes, its scores in the order begin, middle, end, single.
std::string record(std::uint32_t codePoint, float b, float m, float e, float s) {
    return mandarinJiebaHmmTablesU32(codePoint) + floats({b, m, e, s});
}

// Valid 16-byte start data. The four values differ, so a swapped position would show, and each is
// exact in binary, so it can be compared with a double literal.
const std::string goodStart = floats({-0.5f, -1.5f, -2.5f, -3.5f});
// 64 zero bytes are sixteen floats of 0.0, a transition table of valid size.
const std::string goodTrans(64, '\0');

// The raw value of a state is its index into the start, transition and emission rows, so
// reordering the states would silently read the wrong scores. Numbers outside 0 to 3 give no state
// instead of a wrong one.
TEST(JiebaHmmStateTest, RawValuesIndexTheTablesInBMESOrder) {
    ASSERT_EQ(JiebaHmmStates::allCases.size(), 4u);
    for (int raw = 0; raw < 4; ++raw) {
        EXPECT_EQ(JiebaHmmStates::rawValue(JiebaHmmStates::allCases[raw]), raw);
        EXPECT_EQ(JiebaHmmStates::fromRaw(raw), JiebaHmmStates::allCases[raw]);
    }
    EXPECT_EQ(JiebaHmmStates::fromRaw(2), JiebaHmmState::end);
    EXPECT_EQ(JiebaHmmStates::fromRaw(-1), std::nullopt);
    EXPECT_EQ(JiebaHmmStates::fromRaw(4), std::nullopt);
}

// Debian's python3-jieba tables, as the generator wrote them.
TEST(MandarinJiebaHmmTablesTest, TheDebianTablesLoadAndEncodeBackByteForByte) {
    const std::string start = FileIO::read(mandarinJiebaHmmTablesData / "jieba_hmm_start.bin");
    const std::string trans = FileIO::read(mandarinJiebaHmmTablesData / "jieba_hmm_trans.bin");
    const std::string emit = FileIO::read(mandarinJiebaHmmTablesData / "jieba_hmm_emit.bin");
    const auto oracle = platform::foundation::JsonText::parse(FileIO::read(mandarinJiebaHmmTablesData / "jieba_oracle.json"));

    const Tables tables = Tables::load(mandarinJiebaHmmTablesData);
    // The record count comes from a separate file. As a repeated code point would leave fewer map
    // entries than records, equality also shows that the file has no duplicates.
    EXPECT_EQ(tables.emit().size(), oracle.at("emitRecords").get<std::size_t>());
    // Holds only because the files are already sorted by code point, the order in which encoding
    // writes them.
    EXPECT_EQ(tables.encoded(), (Tables::Encoded{start, trans, emit}));

    // jieba's start: a word begins with B or S; M and E are impossible (-inf).
    EXPECT_EQ(tables.start()[0], static_cast<double>(-0.26268660809250016f));
    EXPECT_EQ(tables.start()[1], -std::numeric_limits<double>::infinity());
    // The tables keep doubles widened from 32-bit floats. The literal must be rounded to float
    // first, since the double nearest to the same decimal is a different number and exact
    // comparison would fail.
    EXPECT_EQ(tables.trans()[0][2], static_cast<double>(-0.510825623765990f));  // B to E
    EXPECT_EQ(tables.trans()[0][0], -std::numeric_limits<double>::infinity());  // B to B
    EXPECT_TRUE(tables.emit().contains("的"));
}

// One faulty input and the full error it must cause. Size errors carry the expected and actual
// byte counts; truncation errors leave both at 0 and put the detail into the name.
struct ParseFailure {
    const char* label;
    std::string start;
    std::string trans;
    std::string emit;
    MandarinJiebaHmmTablesLoadError::Case errorCase;
    std::string name;
    long long expected;
    long long actual;
    std::string description;
};

// Start is checked first, then trans, then emit, so an input with several faults reports the
// earliest. The emission size is checked before its records: 41 bytes are two records and one byte
// over, and fail as a whole. Surrogates, U+D800 to U+DFFF, and values above U+10FFFF are refused
// because they are not Unicode scalars and could not become a text key.
TEST(MandarinJiebaHmmTablesTest, TheFirstFaultStopsParsing) {
    const std::string badTrans(3, '\0');
    const std::vector<ParseFailure> failures = {
        // The transition data is bad too, but is never looked at.
        {"start of 15 bytes", goodStart.substr(0, 15), badTrans, "", MandarinJiebaHmmTablesLoadError::Case::wrongSize, "start", 16, 15,
         "Jieba HMM table start has size 15 bytes, expected 16"},
        {"start of 17 bytes", goodStart + "x", badTrans, "x", MandarinJiebaHmmTablesLoadError::Case::wrongSize, "start", 16, 17,
         "Jieba HMM table start has size 17 bytes, expected 16"},
        {"empty start", "", "", "", MandarinJiebaHmmTablesLoadError::Case::wrongSize, "start", 16, 0,
         "Jieba HMM table start has size 0 bytes, expected 16"},
        {"trans of 63 bytes", goodStart, goodTrans.substr(0, 63), "x", MandarinJiebaHmmTablesLoadError::Case::wrongSize, "trans", 64, 63,
         "Jieba HMM table trans has size 63 bytes, expected 64"},
        {"trans of 65 bytes", goodStart, goodTrans + "x", "", MandarinJiebaHmmTablesLoadError::Case::wrongSize, "trans", 64, 65,
         "Jieba HMM table trans has size 65 bytes, expected 64"},
        {"emit of 19 bytes", goodStart, goodTrans, record(0x4E00, 0, 0, 0, 0).substr(0, 19), MandarinJiebaHmmTablesLoadError::Case::truncated,
         "emit (size not a multiple of 20)", 0, 0, "Jieba HMM table emit (size not a multiple of 20) is truncated"},
        {"emit of 41 bytes", goodStart, goodTrans, record(0x4E00, 0, 0, 0, 0) + record(0x4E01, 0, 0, 0, 0) + "x",
         MandarinJiebaHmmTablesLoadError::Case::truncated, "emit (size not a multiple of 20)", 0, 0,
         "Jieba HMM table emit (size not a multiple of 20) is truncated"},
        // A good record first: nothing partial comes back.
        {"a high surrogate", goodStart, goodTrans, record(0x4E00, 0, 0, 0, 0) + record(0xD800, 0, 0, 0, 0),
         MandarinJiebaHmmTablesLoadError::Case::truncated, "emit codepoint U+d800", 0, 0,
         "Jieba HMM table emit codepoint U+d800 is truncated"},
        {"a low surrogate", goodStart, goodTrans, record(0xDFFF, 0, 0, 0, 0), MandarinJiebaHmmTablesLoadError::Case::truncated,
         "emit codepoint U+dfff", 0, 0, "Jieba HMM table emit codepoint U+dfff is truncated"},
        {"past the last scalar", goodStart, goodTrans, record(0x110000, 0, 0, 0, 0), MandarinJiebaHmmTablesLoadError::Case::truncated,
         "emit codepoint U+110000", 0, 0, "Jieba HMM table emit codepoint U+110000 is truncated"},
        {"the largest u32", goodStart, goodTrans, record(0xFFFFFFFF, 0, 0, 0, 0), MandarinJiebaHmmTablesLoadError::Case::truncated,
         "emit codepoint U+ffffffff", 0, 0, "Jieba HMM table emit codepoint U+ffffffff is truncated"},
    };
    for (const auto& failure : failures) {
        // Names the case in a failure message, as the checks below are shared by the whole list.
        SCOPED_TRACE(failure.label);
        const auto error = thrownBy<MandarinJiebaHmmTablesLoadError>([&] { Tables::parse(failure.start, failure.trans, failure.emit); });
        EXPECT_EQ(error.errorCase(), failure.errorCase);
        EXPECT_EQ(error.name(), failure.name);
        EXPECT_EQ(error.expected(), failure.expected);
        EXPECT_EQ(error.actual(), failure.actual);
        EXPECT_STREQ(error.what(), failure.description.c_str());
    }
}

// Four records give three entries, because U+4E2D occurs twice and the later scores, -9 to -12,
// replace -5 to -8. The input is deliberately unsorted, and U+10FFFF is the largest code point
// accepted.
TEST(MandarinJiebaHmmTablesTest, ParsesEveryScalarAndKeepsTheLastRecordOfACodePoint) {
    const std::string emit = record(0x10FFFF, -1, -2, -3, -4) + record(0x4E2D, -5, -6, -7, -8) +
                             record(0x41, 0, 0, 0, 0) + record(0x4E2D, -9, -10, -11, -12);
    const Tables tables = Tables::parse(goodStart, floats(std::vector<float>(16, -0.25f)), emit);
    EXPECT_EQ(tables.start(), (Tables::Row{-0.5, -1.5, -2.5, -3.5}));
    EXPECT_EQ(tables.trans()[3][1], -0.25);
    ASSERT_EQ(tables.emit().size(), 3u);
    EXPECT_EQ(tables.emit().at("\U0010FFFF"), (Tables::Row{-1, -2, -3, -4}));
    EXPECT_EQ(tables.emit().at("中"), (Tables::Row{-9, -10, -11, -12}));
    EXPECT_EQ(tables.emit().at("A"), (Tables::Row{0, 0, 0, 0}));
    // Written back sorted and without the replaced record.
    EXPECT_EQ(tables.encoded().emit,
              record(0x41, 0, 0, 0, 0) + record(0x4E2D, -9, -10, -11, -12) + record(0x10FFFF, -1, -2, -3, -4));
}

// Zero bytes are a multiple of 20, so no records is a valid count, unlike an empty start table.
TEST(MandarinJiebaHmmTablesTest, AnEmptyEmissionFileIsValid) {
    const Tables tables = Tables::parse(goodStart, goodTrans, "");
    EXPECT_TRUE(tables.emit().empty());
    EXPECT_EQ(tables.encoded(), (Tables::Encoded{goodStart, goodTrans, ""}));
}

TEST(MandarinJiebaHmmTablesTest, TheTransitionFileIsReadRowByRowFromState) {
    std::vector<float> values;
    // Each float is minus its own position, so a value tells where it was read from: trans[2][3]
    // must be -11, while a table read by columns would give -14.
    for (int i = 0; i < 16; ++i) values.push_back(-static_cast<float>(i));
    const Tables tables = Tables::parse(goodStart, floats(values), "");
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to) EXPECT_EQ(tables.trans()[from][to], -(4.0 * from + to));
}

// The constructor takes vectors, so sizes are checked at run time: four start scores and four rows
// of four. Too many is refused as well as too few, and one short row is enough to fail.
TEST(MandarinJiebaHmmTablesTest, TablesOfTheWrongShapeAreRefused) {
    const std::vector<double> four(4, 0.0);
    const std::vector<std::vector<double>> rows(4, four);
    EXPECT_NO_THROW(Tables(four, rows, {}));
    EXPECT_THROW(Tables(std::vector<double>(3, 0.0), rows, {}), std::invalid_argument);
    EXPECT_THROW(Tables(std::vector<double>(5, 0.0), rows, {}), std::invalid_argument);
    EXPECT_THROW(Tables(four, std::vector<std::vector<double>>(3, four), {}), std::invalid_argument);
    EXPECT_THROW(Tables(four, std::vector<std::vector<double>>(5, four), {}), std::invalid_argument);
    auto shortRow = rows;
    shortRow[2].pop_back();
    EXPECT_THROW(Tables(four, shortRow, {}), std::invalid_argument);
}

// Memory holds doubles but the files hold floats, so encoding rounds 0.1 to 0.1f and turns -1e300,
// far beyond the float range, into minus infinity. The unknown-character score of -3.14e38 still
// fits and stays finite.
TEST(MandarinJiebaHmmTablesTest, EncodingNarrowsToFloatsAndSortsByTheFirstScalar) {
    const double big = 1e300;
    std::vector<std::vector<double>> rows(4, std::vector<double>(4, 0.1));
    rows[1][2] = -big;
    // The keys are given out of order to show the sorting: the result runs a, e, 中, that is 0x61,
    // 0x65, 0x4E2D. The combining accent after e is lost in the file.
    const Tables tables({0.1, -big, Tables::unknownCharLogProb, 2.0}, rows,
                        {{"中", {1, 2, 3, 4}}, {"", {9, 9, 9, 9}}, {"e\u0301", {0.1, 0, 0, 0}}, {"a", {5, 6, 7, 8}}});
    const auto encoded = tables.encoded();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(encoded.start, floats({0.1f, -inf, -3.14e38f, 2.0f}));
    EXPECT_EQ(encoded.trans.size(), 64u);
    // A row takes 16 bytes, so this slice is row 1, and its third float is the entry set to -1e300
    // above.
    EXPECT_EQ(encoded.trans.substr(16, 16), floats({0.1f, 0.1f, -inf, 0.1f}));
    // The key without a scalar is left out; a key of two scalars is filed under its first.
    EXPECT_EQ(encoded.emit, record('a', 5, 6, 7, 8) + record('e', 0.1f, 0, 0, 0) + record(0x4E2D, 1, 2, 3, 4));
}

// Loading needs all three files: with the emission file absent the file error passes through
// unchanged, and is not taken for an empty table. Once that file is written, the same folder
// loads, and code point 0x4E00 is found under the key 一.
TEST(MandarinJiebaHmmTablesTest, AMissingFileFailsWithTheFileError) {
    mirelo::testing::TempDir temp;
    FileIO::write(temp / "jieba_hmm_start.bin", goodStart);
    FileIO::write(temp / "jieba_hmm_trans.bin", goodTrans);
    EXPECT_THROW(Tables::load(temp.path()), platform::foundation::FileError);
    FileIO::write(temp / "jieba_hmm_emit.bin", record(0x4E00, -1, -2, -3, -4));
    EXPECT_EQ(Tables::load(temp.path()).emit().at("一"), (Tables::Row{-1, -2, -3, -4}));
}

}  // namespace
}  // namespace aurivox
