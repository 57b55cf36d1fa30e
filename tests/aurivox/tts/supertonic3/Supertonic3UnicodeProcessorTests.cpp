/*
 * Feeds short texts to a text processor and checks what comes back: the cleaned and tagged text,
 * the table ids and the mask that marks which of the 128 positions are in use. Text goes through
 * cleaning, gets language tags around it, and each scalar is then looked up by value in the table
 * given at construction. Most checks use a table that maps a scalar to itself, which lets ids be
 * read back as text. A constant table and an empty one test the lookup alone, and the rest cover
 * batches, refused input and the static mask builder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3UnicodeProcessor.h"
#include "platform/foundation/Text.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using platform::foundation::Text;

// A table of the Basic Multilingual Plane whose id of a scalar is its value, so the ids spell
// the processed text.
Supertonic3UnicodeProcessor supertonic3UnicodeProcessorIdentityProcessor() {
    // 65,536 entries cover U+0000 to U+FFFF. A scalar above that has no entry even in this table
    // and would come back as -1, so a case read back as text must lose such scalars during
    // cleaning, as the emoji do.
    std::vector<std::int64_t> table(65'536);
    std::iota(table.begin(), table.end(), 0);
    return Supertonic3UnicodeProcessor(std::move(table));
}

// The text the ids of `text` spell, up to the mask's ones.
std::string processed(const std::string& text, const std::string& language = "en") {
    // A batch of one, so the results sit in row 0 of both ids and mask.
    const auto encoded = supertonic3UnicodeProcessorIdentityProcessor().encode({text}, {language});
    std::u32string scalars;
    // The mask is indexed by text, then a dimension of size one, then position. The bound of 128
    // matters for a text that fills the whole row, where no zero ends the loop; anything longer
    // would be read back cut off.
    for (std::size_t i = 0; i < 128 && encoded.mask[0][0][i] == 1.0F; ++i) {
        scalars.push_back(static_cast<char32_t>(encoded.ids[0][i]));
    }
    return Text::fromScalars(scalars);
}

// `expected` is the full processed text with its language tags, not just the cleaned words.
struct Supertonic3UnicodeProcessorCase {
    std::string text;
    std::string expected;
};

// A full stop is added only when the cleaned text is not empty and does not already end in a
// closing mark: "Done" gains one, while "Is it?", a closing quote, a bracket and a guillemet do
// not. Brackets, slashes, bars and arrows turn into spaces, but a backslash vanishes without one,
// which joins "back\slash" into "backslash".
TEST(Supertonic3UnicodeProcessor, CleansAndTagsInTheElevenSteps) {
    const std::vector<Supertonic3UnicodeProcessorCase> cases = {
        {"Hello world", "<en>Hello world.</en>"},
        // The ellipsis decomposes into three full stops, which close the text.
        {"Wait\u2026", "<en>Wait...</en>"},
        {"Is it?", "<en>Is it?</en>"},
        {"Done", "<en>Done.</en>"},
        {"A \u2014 B", "<en>A - B.</en>"},
        // The non-breaking hyphen decomposes into the plain hyphen U+2010, which no rule replaces.
        {"1\u20132 \u2011x", "<en>1-2 \u2010x.</en>"},
        {"e.g., this", "<en>for example, this.</en>"},
        {"i.e., that", "<en>that is, that.</en>"},
        {"x@y", "<en>x at y.</en>"},
        {"", "<en></en>"},
        {"  \n\t ", "<en></en>"},
        {"Smile \U0001F600 now", "<en>Smile now.</en>"},
        {"\U0001F1FA\U0001F1F8 flag", "<en>flag.</en>"},
        {"sun \u2600 and \u2705 done", "<en>sun and done.</en>"},
        {"\u201Cquoted\u201D", "<en>\"quoted\"</en>"},
        {"\u2018single\u2019", "<en>'single'</en>"},
        {"grave`s", "<en>grave's.</en>"},
        {"snake_case [x] a|b c/d #tag l\u2192r r\u2190l", "<en>snake case x a b c d tag l r r l.</en>"},
        {"\u00a9 back\\slash \u2665", "<en>backslash.</en>"},
        {"a , b . c ! d ? e ; f : g 's", "<en>a, b. c! d? e; f: g's.</en>"},
        {"\"\"\"twice\"\" and ''''", "<en>\"twice\" and'</en>"},
        {"spread \n\n  out\u3000words", "<en>spread out words.</en>"},
        {"closing\u300D", "<en>closing\u300D</en>"},
        {"guillemet\u00BB", "<en>guillemet\u00BB</en>"},
        {"paren)", "<en>paren)</en>"},
        {"\uFB01ne", "<en>fine.</en>"},
        // The acute accent decomposes into a space and a combining mark before any rule runs.
        {"it\u00B4s", "<en>it \u0301s.</en>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(processed(c.text), c.expected) << c.text;
    }
    // The tags follow the language argument, so they are not fixed to "en".
    EXPECT_EQ(processed("Bonjour", "fr"), "<fr>Bonjour.</fr>");
}

TEST(Supertonic3UnicodeProcessor, HelloWorldHasTwentyOneIdsAndItsMask) {
    const auto encoded = supertonic3UnicodeProcessorIdentityProcessor().encode({"Hello world"}, {"en"});
    ASSERT_EQ(encoded.ids.size(), 1U);
    ASSERT_EQ(encoded.ids[0].size(), 128U);
    const std::u32string expected = U"<en>Hello world.</en>";
    // 4 scalars of opening tag, 12 of "Hello world." with the added full stop, and 5 of closing
    // tag.
    ASSERT_EQ(expected.size(), 21U);
    // Positions 21 to 127 are padding: id 0 and mask 0. The identity table also gives U+0000 the
    // id 0, so it is the mask that tells padding from text.
    for (std::size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(encoded.ids[0][i], i < 21 ? static_cast<std::int64_t>(expected[i]) : 0) << i;
        EXPECT_EQ(encoded.mask[0][0][i], i < 21 ? 1.0F : 0.0F) << i;
    }
    ASSERT_EQ(encoded.mask[0].size(), 1U);
    EXPECT_EQ(supertonic3UnicodeProcessorIdentityProcessor().processedLength("Hello world", "en"), 21U);
    // Empty text keeps its tags, 4 + 5 scalars, and gets no full stop.
    EXPECT_EQ(supertonic3UnicodeProcessorIdentityProcessor().processedLength("", "en"), 9U);
}

TEST(Supertonic3UnicodeProcessor, IdsComeFromTheTableAndMinusOnePastIt) {
    // A table of 65,536 entries whose every id is 7.
    const Supertonic3UnicodeProcessor processor(std::vector<std::int64_t>(65'536, 7));
    const auto encoded = processor.encode({"a\U00020000"}, {"en"});
    // 4 for the opening tag, 1 for "a", 1 for the high scalar, 1 for the full stop and 5 for the
    // closing tag make 12, so index 12 is the first padding position. It holds 0, not the -1 of a
    // scalar without an id.
    const std::vector<std::int64_t> head(encoded.ids[0].begin(), encoded.ids[0].begin() + 12);
    // "<en>a", the scalar above U+FFFF, then ".</en>".
    EXPECT_EQ(head, (std::vector<std::int64_t>{7, 7, 7, 7, 7, -1, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(encoded.ids[0][12], 0);
    // An empty table has no id for anything.
    const auto none = Supertonic3UnicodeProcessor({}).encode({"a"}, {"en"});
    // "<en>a.</en>" is 11 scalars, so indexes 0 to 10 are -1 and index 11 is padding.
    EXPECT_EQ(none.ids[0][0], -1);
    EXPECT_EQ(none.ids[0][10], -1);
    EXPECT_EQ(none.ids[0][11], 0);
}

TEST(Supertonic3UnicodeProcessor, KoreanSyllablesDecomposeAndOnlyTheFirst128ScalarsGetIds) {
    // 57 syllables that each end in a final consonant: three jamo each.
    std::string korean;
    for (int i = 0; i < 57; ++i) korean += "\uD55C";  // 한
    const auto processor = supertonic3UnicodeProcessorIdentityProcessor();
    // 57 * 3 = 171 jamo, one full stop and 9 tag scalars give 181. The processed length is not
    // capped at 128, so a caller can tell from it that a text will be cut.
    EXPECT_EQ(processor.processedLength(korean, "ko"), 171U + 1 + 9);
    const auto encoded = processor.encode({korean}, {"ko"});
    // Indexes 0 to 3 hold "<ko>", so the first syllable's three jamo start at index 4.
    EXPECT_EQ(encoded.ids[0][4], 0x1112);
    EXPECT_EQ(encoded.ids[0][5], 0x1161);
    EXPECT_EQ(encoded.ids[0][6], 0x11AB);
    // (127 - 4) / 3 = 41 whole syllables come before this one. The cut falls inside the 42nd
    // syllable, and the full stop and closing tag are lost with the rest.
    EXPECT_EQ(encoded.ids[0][127], 0x1112);  // the 42nd syllable's first jamo
    for (const float value : encoded.mask[0][0]) EXPECT_EQ(value, 1.0F);
}

TEST(Supertonic3UnicodeProcessor, EncodesSeveralTextsInOrder) {
    const auto encoded = supertonic3UnicodeProcessorIdentityProcessor().encode({"a", "bb"}, {"en", "ja"});
    ASSERT_EQ(encoded.ids.size(), 2U);
    // Index 1 is the first letter of the tag, which shows that the second text is paired with the
    // second language.
    EXPECT_EQ(encoded.ids[1][1], U'j');
    // "<en>a.</en>" has 11 scalars and "<ja>bb.</ja>" has 12, so each row's mask ends at its own
    // length, not at the longest in the batch.
    EXPECT_EQ(encoded.mask[0][0][10], 1.0F);
    EXPECT_EQ(encoded.mask[0][0][11], 0.0F);
    EXPECT_EQ(encoded.mask[1][0][11], 1.0F);
    EXPECT_EQ(encoded.mask[1][0][12], 0.0F);
}

TEST(Supertonic3UnicodeProcessor, RefusesLanguagesOutsideTheThirtyTwo) {
    const auto processor = supertonic3UnicodeProcessorIdentityProcessor();
    // Codes are matched exactly: upper case and the empty string are refused too. The bad code
    // stands second in the batch, so checking only the first language would not be enough.
    for (const char* code : {"EN", "zh", ""}) {
        const auto error = thrownBy<Supertonic3Error>([&] { processor.encode({"ok", "text"}, {"en", code}); });
        EXPECT_EQ(error.errorCase(), Supertonic3Error::Case::unsupportedLanguage);
        EXPECT_EQ(error.text(), code);
        EXPECT_EQ(thrownBy<Supertonic3Error>([&] { processor.processedLength("text", code); }).errorCase(),
                  Supertonic3Error::Case::unsupportedLanguage);
    }
    // Two texts with one language are refused as a shape error; the single language is not reused
    // for both.
    const auto lists = thrownBy<Supertonic3Error>([&] { processor.encode({"a", "b"}, {"en"}); });
    EXPECT_EQ(lists.errorCase(), Supertonic3Error::Case::invalidTensorShape);
}

TEST(Supertonic3UnicodeProcessor, MasksCapAtTheirWidth) {
    // With width 3, a length of 5 is capped to three ones, and -1 is treated like 0.
    const auto masks = Supertonic3UnicodeProcessor::mask({0, 2, 5, -1}, 3);
    ASSERT_EQ(masks.size(), 4U);
    EXPECT_EQ(masks[0][0], (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(masks[1][0], (std::vector<float>{1, 1, 0}));
    EXPECT_EQ(masks[2][0], (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(masks[3][0], (std::vector<float>{0, 0, 0}));
}

}  // namespace
}  // namespace aurivox
