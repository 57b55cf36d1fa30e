/*
 * Checks the tokenizer and the model reader beneath it, using trained models compared with
 * recorded library output and small models assembled in memory. In those small models a piece's id
 * is its position in the list, so the expected ids can be read off the braces. Encoding puts a
 * word marker in front, turns spaces into markers, and picks the pieces with the best total score.
 * The last tests feed raw bytes to the reader and check which error each malformed input gives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceParseError.h"
#include "aurivox/tts/pockettts/tokenizer/SentencePieceProto.h"
#include "aurivox/tts/pockettts/tokenizer/SentencePieceTokenizer.h"
#include "aurivox/tts/pockettts/SentencePieceTestModels.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using namespace aurivox::testing;
using platform::foundation::FileIO;
using platform::foundation::Json;
using ParseError = SentencePieceProto::ParseError;
using Ids = std::vector<std::int64_t>;

constexpr const char* marker = "\u2581";

// The id of the last piece with exactly this text: the one a lookup finds.
std::int64_t idOf(const SentencePieceTokenizer& tokenizer, const std::string& text) {
    const auto& pieces = tokenizer.pieces();
    // The index is signed so that the loop can end below zero; searching backwards gives the
    // higher id when a text occurs twice.
    for (auto i = static_cast<std::int64_t>(pieces.size()) - 1; i >= 0; --i)
        if (pieces[static_cast<std::size_t>(i)].piece == text) return i;
    // Records a failure without leaving the test; -1 is no position in the list, so it cannot pass
    // for a real id.
    ADD_FAILURE() << "no piece " << text;
    return -1;
}

Json oracle() { return Json::parse(FileIO::read(sentencePieceData / "oracle.json")); }

TEST(SentencePieceTokenizer, TrainedModelWithBytePiecesEncodesAsTheLibraryDoes) {
    const auto tokenizer = trainedTokenizer("byte_fallback");
    // The list is copied out of the temporary that oracle() returns; a reference would dangle
    // after this line.
    const auto cases = oracle()["byte_fallback"];
    ASSERT_GE(cases.size(), 60U);
    for (const auto& entry : cases) {
        const auto text = entry["text"].get<std::string>();
        EXPECT_EQ(tokenizer.encode(text), entry["ids"].get<Ids>()) << text;
    }
}

TEST(SentencePieceTokenizer, TrainedModelWithoutBytePiecesDropsWhatTheLibraryCallsUnknown) {
    const auto tokenizer = trainedTokenizer("no_byte_fallback");
    const auto data = oracle();
    const auto unknown = data["no_byte_fallback_unknown_id"].get<std::int64_t>();
    std::size_t withUnknown = 0;
    for (const auto& entry : data["no_byte_fallback"]) {
        const auto text = entry["text"].get<std::string>();
        auto expected = entry["ids"].get<Ids>();
        // Counts entries, not occurrences, and must run before the erase below removes the
        // evidence.
        withUnknown += std::count(expected.begin(), expected.end(), unknown) > 0 ? 1 : 0;
        // The recorded ids keep the unknown id where encode returns nothing, so it is taken out
        // before comparing.
        std::erase(expected, unknown);
        EXPECT_EQ(tokenizer.encode(text), expected) << text;
    }
    // Makes sure the erase was really needed for some entries.
    EXPECT_GE(withUnknown, 2U);  // "café" and "été" at least
}

TEST(SentencePieceTokenizer, AnUncoveredCharacterIsSpelledWithItsBytePiecesInUtf8Order) {
    const auto tokenizer = trainedTokenizer("byte_fallback");
    EXPECT_EQ(tokenizer.encode("\u00e9"),
              (Ids{idOf(tokenizer, marker), idOf(tokenizer, "<0xC3>"), idOf(tokenizer, "<0xA9>")}));
    // The expected ids are built from the plain prefix: é is C3 A9 in UTF-8, so "café" must be the
    // ids of "caf" followed by those two byte pieces.
    const auto caf = tokenizer.encode("caf");
    auto cafe = caf;
    cafe.insert(cafe.end(), {idOf(tokenizer, "<0xC3>"), idOf(tokenizer, "<0xA9>")});
    EXPECT_EQ(tokenizer.encode("caf\u00e9"), cafe);
}

TEST(SentencePieceTokenizer, WithoutBytePiecesAnUncoveredCharacterVanishes) {
    const auto tokenizer = trainedTokenizer("no_byte_fallback");
    EXPECT_EQ(tokenizer.encode("caf\u00e9"), tokenizer.encode("caf"));
    // The marker put in front of the text remains even when the only character is dropped.
    EXPECT_EQ(tokenizer.encode("\u00e9"), Ids{idOf(tokenizer, marker)});
}

TEST(SentencePieceTokenizer, SegmentsWithTheWordMarkerInFrontAndForEverySpace) {
    const auto tokenizer = tokenizerFrom(modelBytes({{"\u2581hello", -2.0F},
                                                     {"\u2581world", -2.0F},
                                                     {"\u2581", -1.0F},
                                                     {"hello", -5.0F},
                                                     {"h", -1.0F},
                                                     {"\t", -1.0F}}));
    // Empty text gets no marker at all, unlike the single space below, which gives two: the one in
    // front and its own.
    EXPECT_EQ(tokenizer.encode(""), Ids{});
    EXPECT_EQ(tokenizer.encode(" "), (Ids{2, 2}));
    // "▁hello" at -2 beats "▁" plus "hello" at -1 - 5 = -6.
    EXPECT_EQ(tokenizer.encode("hello world"), (Ids{0, 1}));
    // The second space has no word to join, so it becomes a marker alone, id 2.
    EXPECT_EQ(tokenizer.encode("hello  world"), (Ids{0, 2, 1}));
    // Tabs are not spaces: they stay and need a piece of their own.
    EXPECT_EQ(tokenizer.encode("h\th"), (Ids{2, 4, 5, 4}));
}

TEST(SentencePieceTokenizer, EqualPathsKeepTheOneWhoseLastPieceStartsEarliest) {
    // "▁ab": ▁a + b and ▁ + ab both score -2; ab starts earlier than b.
    for (const auto& pieces : {std::vector<TestPiece>{{"\u2581a", -1}, {"b", -1}, {"\u2581", -1}, {"ab", -1}},
                               std::vector<TestPiece>{{"ab", -1}, {"\u2581", -1}, {"b", -1}, {"\u2581a", -1}}}) {
        // Both file orders must give the same texts, which shows that the tie is not settled by
        // id.
        const auto tokenizer = tokenizerFrom(modelBytes(pieces));
        EXPECT_EQ(tokenizer.encode("ab"), (Ids{idOf(tokenizer, marker), idOf(tokenizer, "ab")}));
    }
    // "▁a" against ▁ + a at equal scores: the longer last piece.
    const auto tokenizer = tokenizerFrom(modelBytes({{"\u2581", -0.5F}, {"a", -0.5F}, {"\u2581a", -1.0F}}));
    // The halves add up to exactly -1.0 in binary, so this is a true tie. "▁a" starts at position
    // 0 and "a" at 1, so the former wins.
    EXPECT_EQ(tokenizer.encode("a"), Ids{2});
}

TEST(SentencePieceTokenizer, ASingleScalarPieceShutsOutTheUnknownEdgeHoweverLowItsScore) {
    const auto tokenizer =
        tokenizerFrom(modelBytes({{"\u2581", -1.0F}, {"x", -1000.0F}, {"<0x78>", 0.0F}, {"<0x79>", 0.0F}}));
    // Ten below the lowest score in the model: -1000 - 10.
    EXPECT_FLOAT_EQ(tokenizer.unknownScore(), -1010.0F);
    // The byte piece for x, 0x78, has the far better score 0.0, yet it is not used: byte pieces
    // only spell characters that have no piece of their own, as y shows below.
    EXPECT_EQ(tokenizer.encode("x"), (Ids{0, 1}));
    EXPECT_EQ(tokenizer.encode("y"), (Ids{0, 3}));
}

TEST(SentencePieceTokenizer, BytePiecesFollowUtf8OrderWhateverTheirFileOrder) {
    const auto tokenizer = tokenizerFrom(modelBytes({{"<0x80>", 0}, {"<0x98>", 0}, {"<0x9F>", 0}, {"<0xF0>", 0},
                                                     {"<0xA9>", 0}, {"<0xC3>", 0}, {"\u2581", -1}}));
    // The marker is id 6, then C3 is id 5 and A9 id 4.
    EXPECT_EQ(tokenizer.encode("\u00e9"), (Ids{6, 5, 4}));
    // U+1F600 is F0 9F 98 80 in UTF-8, the reverse of the order in which those pieces stand in the
    // model.
    EXPECT_EQ(tokenizer.encode("\U0001F600"), (Ids{6, 3, 2, 1, 0}));
    // U+00E8 is C3 A8: one byte has no piece, so the character contributes nothing.
    EXPECT_EQ(tokenizer.encode("\u00e8\u00e9"), (Ids{6, 5, 4}));
}

TEST(SentencePieceTokenizer, TheLaterOfTwoPiecesWithOneTextWins) {
    const auto tokenizer = tokenizerFrom(modelBytes({{"\u2581", -1.0F}, {"a", -1.0F}, {"\u2581", -3.0F}}));
    // Both markers take id 2, although the earlier duplicate has the better score: the lookup
    // replaces it before any scores are compared.
    EXPECT_EQ(tokenizer.encode(" a"), (Ids{2, 2, 1}));
    // The duplicate stays in the list; removing it would shift the ids of the pieces after it.
    EXPECT_EQ(tokenizer.pieces().size(), 3U);
}

TEST(SentencePieceTokenizer, LooksPiecesUpUnderCanonicalEquivalence) {
    // The model holds é composed, the text decomposed, and the other way round.
    const auto composed = tokenizerFrom(modelBytes({{"\u2581", -1}, {"\u00e9", -1}, {"e", -1}, {"\u2581x", -1}}));
    // The two scalars e and U+0301 match the single composed piece, id 1, instead of the plain
    // "e", id 2.
    EXPECT_EQ(composed.encode("e\u0301"), (Ids{0, 1}));
    const auto decomposed = tokenizerFrom(modelBytes({{"\u2581", -1}, {"e\u0301", -1}, {"e", -1}}));
    // The length is that of the piece as stored, two scalars, even though the composed text below
    // matches it with one.
    EXPECT_EQ(decomposed.maxPieceLength(), 2);
    EXPECT_EQ(decomposed.encode("\u00e9"), (Ids{0, 1}));
    EXPECT_EQ(decomposed.encode("e\u0301 e"), (Ids{0, 1, 0, 2}));
}

TEST(SentencePieceTokenizer, LengthsCountScalarsAndTheUnknownScoreFollowsTheLowestScore) {
    const auto mixed = tokenizerFrom(modelBytes({{"\u2581\u00e9t\u00e9", -3.5F}, {"ab", 2.0F}}));
    // "▁été" is four scalars but eight bytes, so a length counted in bytes would fail here.
    EXPECT_EQ(mixed.maxPieceLength(), 4);
    EXPECT_FLOAT_EQ(mixed.unknownScore(), -13.5F);
    const auto positive = tokenizerFrom(modelBytes({{"a", 2.0F}, {"b", 0.5F}}));
    // The lowest score is 0.5, but the result is not -9.5: positive scores do not raise the
    // starting point of 0, so it is 0 - 10.
    EXPECT_FLOAT_EQ(positive.unknownScore(), -10.0F);
}

TEST(SentencePieceTokenizer, AnEmptyModelHasNoPiecesAndDropsEveryCharacter) {
    // Zero bytes are a valid model without pieces, not a parse error.
    const auto tokenizer = tokenizerFrom("");
    EXPECT_TRUE(tokenizer.pieces().empty());
    EXPECT_EQ(tokenizer.maxPieceLength(), 0);
    EXPECT_FLOAT_EQ(tokenizer.unknownScore(), -10.0F);
    EXPECT_EQ(tokenizer.encode("hello world \u00e9"), Ids{});
    // Only empty pieces: nothing to match either.
    EXPECT_EQ(tokenizerFrom(modelBytes({{"", -1.0F}})).encode("a"), Ids{});
}

TEST(SentencePieceTokenizer, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
    const auto tokenizer = tokenizerFrom(modelBytes({{"\u2581", -1}, {"a", -1}, {"\uFFFD", -1}, {"<0xFF>", 0}}));
    // The broken byte becomes U+FFFD, id 2, and is not spelled with the "<0xFF>" piece. The space
    // after \xFF also ends the hex escape, which would otherwise take in the letter a.
    EXPECT_EQ(tokenizer.encode("a\xFF a"), (Ids{0, 1, 2, 0, 1}));
}

TEST(SentencePieceProto, ReadsTextAndScoreKeepsDefaultsAndSkipsEverythingElse) {
    const std::string pieces =
        lengthDelimited(1, lengthDelimited(1, "first") + fixed32(2, -1.5F)) +
        // Unknown fields of every skippable wire type, at top level and inside a piece.
        key(7, 0) + varint(300) + key(8, 1) + std::string(8, '\x01') + key(9, 5) + std::string(4, '\x02') +
        lengthDelimited(1, key(4, 1) + std::string(8, '\x03') + fixed32(2, 2.0F) + key(5, 2) + varint(2) + "zz" +
                               lengthDelimited(1, "second") + key(1, 0) + varint(5)) +
        lengthDelimited(1, "") +
        // Both fields twice: the last values stand; field 2 as a varint is not the score.
        lengthDelimited(1, lengthDelimited(1, "old") + fixed32(2, 1.0F) + lengthDelimited(1, "new") +
                               fixed32(2, 3.0F) + key(2, 0) + varint(9)) +
        // Field 1 of another wire type is not a piece.
        key(1, 0) + varint(1);
    // Pieces come out in file order. The third is an empty message, which still counts as a piece
    // with default values, so ids stay aligned with the file.
    const std::vector<SentencePieceProto::Piece> expected{{"first", -1.5F}, {"second", 2.0F}, {"", 0.0F}, {"new", 3.0F}};
    EXPECT_EQ(SentencePieceProto::parse(bytesOf(pieces)), expected);
}

TEST(SentencePieceProto, TheTenthVarintByteGivesBitSixtyThreeOnly) {
    // A ten-byte key: field (1 << 60), wire type 0, then its value.
    const std::string tenByteKey = std::string(9, '\x80') + '\x01';
    // Nine 0x80 bytes supply 63 zero bits and the tenth sets bit 63, so the key is 2^63, or field
    // 2^60 with wire type 0. It is skipped like any unknown field.
    EXPECT_TRUE(SentencePieceProto::parse(bytesOf(tenByteKey + varint(7))).empty());
    const std::string piece = lengthDelimited(1, lengthDelimited(1, "a"));
    // The piece after the long key is found only if the reader consumed exactly the key and its
    // value.
    EXPECT_EQ(SentencePieceProto::parse(bytesOf(tenByteKey + varint(7) + piece)).size(), 1U);
}

TEST(SentencePieceProto, MalformedFilesFailWithTheirCase) {
    struct Case {
        const char* name;
        std::string bytes;
        ParseError::Case expected;
    };
    // Encodes 2^64 - 1. Adding such a length to a 64-bit position would wrap around to just before
    // it, so the bound has to be tested against the bytes remaining.
    const std::string maxLength = std::string(9, '\xFF') + '\x01';
    // Where a row adds bytes after a piece, such as "cd" or "34", the file has enough data but the
    // piece does not: a nested field must end within its own piece.
    const Case cases[] = {
        {"tenth varint byte continues", std::string(10, '\x80') + '\x01', ParseError::Case::invalidData},
        {"group start at top level", key(1, 3), ParseError::Case::invalidData},
        {"group end inside a piece", lengthDelimited(1, key(3, 4)), ParseError::Case::invalidData},
        {"wire type 6", key(2, 6) + varint(0), ParseError::Case::invalidData},
        {"wire type 7 inside a piece", lengthDelimited(1, key(9, 7)), ParseError::Case::invalidData},
        {"piece past the end", key(1, 2) + varint(5) + "ab", ParseError::Case::unexpectedEnd},
        {"text past its piece", lengthDelimited(1, key(1, 2) + varint(4) + "ab") + "cd", ParseError::Case::unexpectedEnd},
        {"length of 2^64 - 1", key(1, 2) + maxLength + "ab", ParseError::Case::unexpectedEnd},
        {"skipped field past the end", key(3, 2) + varint(9) + "abc", ParseError::Case::unexpectedEnd},
        {"fixed64 past the end", key(3, 1) + "1234567", ParseError::Case::unexpectedEnd},
        {"fixed32 past the end", key(3, 5) + "123", ParseError::Case::unexpectedEnd},
        {"score past its piece", lengthDelimited(1, key(2, 5) + "12") + "34", ParseError::Case::unexpectedEnd},
        {"varint cut off", key(3, 0) + '\x80', ParseError::Case::unexpectedEnd},
        {"key cut off", std::string(1, '\x8A'), ParseError::Case::unexpectedEnd},
        {"text not UTF-8", lengthDelimited(1, lengthDelimited(1, "a\xC3\x28")), ParseError::Case::invalidUtf8},
        {"text a lone surrogate", lengthDelimited(1, lengthDelimited(1, "\xED\xA0\x80")), ParseError::Case::invalidUtf8},
    };
    // Each input goes through the reader directly and then through the tokenizer's constructor,
    // which must let the same error case through.
    for (const auto& c : cases) {
        const auto bytes = bytesOf(c.bytes);
        const auto parsed = mirelo::testing::thrownBy<ParseError>([&] { SentencePieceProto::parse(bytes); });
        EXPECT_EQ(parsed.errorCase(), c.expected) << c.name;
        // The variable needs its name: SentencePieceTokenizer(bytes); as a statement would declare
        // a new variable called bytes instead of loading the data.
        const auto loaded = mirelo::testing::thrownBy<ParseError>([&] { SentencePieceTokenizer tokenizer(bytes); });
        EXPECT_EQ(loaded.errorCase(), c.expected) << c.name;
    }
}

TEST(SentencePieceProto, ErrorsNameTheirCase) {
    EXPECT_STREQ(ParseError(ParseError::Case::invalidData).what(), "invalidData");
    EXPECT_STREQ(ParseError(ParseError::Case::unexpectedEnd).what(), "unexpectedEnd");
    EXPECT_STREQ(ParseError(ParseError::Case::invalidUtf8).what(), "invalidUtf8");
}

}  // namespace
}  // namespace aurivox
