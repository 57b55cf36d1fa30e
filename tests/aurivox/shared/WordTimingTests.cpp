/*
 * Checks how timed token pieces are joined into timed words, and how both timing types are written
 * to and read from JSON. A leading word marker (U+2581) or space opens a new word, other pieces
 * extend the current one, and a word runs from the start of its first piece to the end of its
 * last. The JSON tests write a value, read it back and then damage the object to see that reading
 * throws.
 */
#include <gtest/gtest.h>

#include "aurivox/shared/WordTiming.h"
#include "platform/foundation/JsonError.h"

using aurivox::buildWordTimings;
using aurivox::TokenTiming;
using aurivox::WordTiming;
using platform::foundation::Json;
using platform::foundation::JsonError;

namespace {

// Token id and confidence are fixed fillers, as the expected words hold just a text, a start and
// an end.
TokenTiming piece(const char* token, double start, double end) { return TokenTiming{token, 0, start, end, 0.9f}; }

struct WordCase {
    const char* name;
    std::vector<TokenTiming> tokens;
    std::vector<WordTiming> words;
};

TEST(WordTimings, BuiltFromTokenTimings) {
    // In the first case "he" (0.0 to 0.1) and "llo" (0.1 to 0.2) become "hello" from 0.0 to 0.2.
    // Skipped tokens must not stretch a word: "hey" ends at 1.1 with its last piece, and "ok"
    // stays at 0.2 although a blank runs to 3.0. A lone marker leaves no text, so "abc" starts at
    // 0.2 with "ab" and not at 0.0.
    const WordCase cases[] = {
        {"marker pieces join into words",
         {piece("\u2581he", 0.0, 0.1), piece("llo", 0.1, 0.2), piece("\u2581world", 0.3, 0.5)},
         {{"hello", 0.0, 0.2}, {"world", 0.3, 0.5}}},
        {"blank, pad and empty tokens change nothing, not even the end",
         {piece("\u2581he", 0.0, 0.1), piece("<blank>", 0.1, 0.9), piece("", 0.1, 0.9), piece("<pad>", 0.1, 0.9),
          piece("y", 1.0, 1.1)},
         {{"hey", 0.0, 1.1}}},
        {"a trailing blank keeps the last end", {piece("\u2581ok", 0.0, 0.2), piece("<blank>", 0.2, 3.0)},
         {{"ok", 0.0, 0.2}}},
        {"a first token without marker starts a word with its full text",
         {piece("it", 0.0, 0.1), piece("'s", 0.1, 0.2), piece("\u2581fine", 0.3, 0.4)},
         {{"it's", 0.0, 0.2}, {"fine", 0.3, 0.4}}},
        {"a lone marker, then a piece that starts the word afresh",
         {piece("\u2581", 0.0, 0.1), piece("ab", 0.2, 0.3), piece("c", 0.3, 0.4)},
         {{"abc", 0.2, 0.4}}},
        {"a space starts a word like the marker", {piece(" to", 0.0, 0.1), piece(" be", 0.2, 0.3)},
         {{"to", 0.0, 0.1}, {"be", 0.2, 0.3}}},
        {"only spaces after trimming is no word",
         {piece("\u2581  ", 0.0, 0.1), piece("\t", 0.1, 0.2), piece("\u2581go", 0.3, 0.4)},
         {{"go", 0.3, 0.4}}},
        {"words are trimmed of spaces and tabs", {piece("\u2581 hi\t", 0.0, 0.1)}, {{"hi", 0.0, 0.1}}},
        {"only one leading character goes", {piece("\u2581\u2581x", 0.0, 0.1)}, {{"\u2581x", 0.0, 0.1}}},
        {"a marker with a combining mark is a letter, not a marker",
         {piece("\u2581a", 0.0, 0.1), piece("\u2581\u0301", 0.1, 0.2)},
         {{"a\u2581\u0301", 0.0, 0.2}}},
        {"an empty input", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(buildWordTimings(c.tokens), c.words) << c.name;
}

TEST(WordTimings, KeyedEncodingRoundTrips) {
    const WordTiming word{"hello", 0.25, 0.5};
    const Json json = word.toJson();
    // 0.25 and 0.5 are exact in binary, so comparing them with == is reliable.
    EXPECT_EQ(json, (Json{{"word", "hello"}, {"startTime", 0.25}, {"endTime", 0.5}}));
    EXPECT_EQ(WordTiming::fromJson(json), word);
    // Works on a copy, so the complete object stays as it was.
    Json missing = json;
    missing.erase("endTime");
    EXPECT_THROW(WordTiming::fromJson(missing), JsonError);
}

TEST(TokenTimings, KeyedEncodingRoundTripsAndRequiresEveryMember) {
    const TokenTiming token{"\u2581hi", 42, 0.5, 0.75, 0.1f};
    const Json json = token.toJson();
    EXPECT_EQ(json.size(), 5u);
    // Widened to double, 0.1f would print as 0.10000000149011612.
    EXPECT_EQ(json.at("confidence").dump(), "0.1");  // the float's own shortest form
    EXPECT_EQ(TokenTiming::fromJson(json), token);
    // One key is removed at a time from a fresh copy, so a failure names the member that was not
    // required.
    for (const char* key : {"token", "tokenId", "startTime", "endTime", "confidence"}) {
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(TokenTiming::fromJson(missing), JsonError) << key;
    }
    Json mistyped = json;
    // A number written as a string must be refused, not converted.
    mistyped["tokenId"] = "42";
    EXPECT_THROW(TokenTiming::fromJson(mistyped), JsonError);
}

}  // namespace
