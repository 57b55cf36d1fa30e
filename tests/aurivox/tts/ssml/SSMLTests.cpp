/*
 * Checks how speech markup in a text is found and turned into words to speak. The parser tests
 * look at the tags themselves: their fields, byte ranges and latest-first order. The processor
 * tests look at the rewritten text together with the phonetic overrides, whose word indices refer
 * to that rewritten text and not to the markup it came from. Elements that are not recognised stay
 * in the text as they stand. The last test feeds generated broken UTF-8 to the parser, the
 * processor and the say-as interpreter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/ssml/SSMLProcessor.h"
#include "aurivox/tts/ssml/SSMLTagParser.h"
#include "aurivox/tts/ssml/SayAsInterpreter.h"
#include "support/BrokenUtf8.h"

using aurivox::SSMLParsedTag;
using aurivox::TtsPhoneticOverride;
namespace Parser = aurivox::SSMLTagParser;
namespace Processor = aurivox::SSMLProcessor;

namespace {

using Strings = std::vector<std::string>;

TEST(SSMLTagParserTest, PhonemeTagWithItsWholeRange) {
    const std::string text = "Say <phoneme alphabet='ipa' ph='təˈmeɪtoʊ'>tomato</phoneme> now";
    const auto tags = Parser::parse(text);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].type, SSMLParsedTag::TagType(SSMLParsedTag::Phoneme{"ipa", "təˈmeɪtoʊ", "tomato"}));
    // The range is in bytes, with the end exclusive, and covers both the opening and the closing
    // tag. The IPA letters take more than one byte each, so an offset counted in characters would
    // cut the element short here.
    EXPECT_EQ(text.substr(tags[0].begin, tags[0].end - tags[0].begin),
              "<phoneme alphabet='ipa' ph='təˈmeɪtoʊ'>tomato</phoneme>");
}

TEST(SSMLTagParserTest, NamesAreCaseBlindAndAttributesHaveDefaults) {
    const auto upper = Parser::parse("<PHONEME PH='x'>y</Phoneme>");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].type, SSMLParsedTag::TagType(SSMLParsedTag::Phoneme{"ipa", "x", "y"}));

    // The quotes are mixed on purpose: each value opens with one kind of quote and closes with the
    // other, and both attributes must still be read separately.
    const auto mixedQuotes = Parser::parse(R"(<say-as interpret-as="date' format='dmy">1/2/2020</say-as>)");
    ASSERT_EQ(mixedQuotes.size(), 1u);
    EXPECT_EQ(mixedQuotes[0].type,
              SSMLParsedTag::TagType(SSMLParsedTag::SayAs{"date", std::string("dmy"), "1/2/2020"}));
    // A missing format is nullopt and not an empty string, while a missing alphabet above becomes
    // "ipa".
    const auto noFormat = Parser::parse("<say-as interpret-as='date'>1/2/2020</say-as>");
    ASSERT_EQ(noFormat.size(), 1u);
    EXPECT_EQ(noFormat[0].type, SSMLParsedTag::TagType(SSMLParsedTag::SayAs{"date", std::nullopt, "1/2/2020"}));
}

TEST(SSMLTagParserTest, ElementsWithoutTheirRequiredAttributeOrWithMarkupInsideAreNoTags) {
    // Each known element needs one attribute: ph for phoneme, alias for sub, interpret-as for
    // say-as. An optional attribute alone, such as alphabet or format, does not make a tag, and
    // neither does a self-closing element, even with ph present.
    for (const char* text : {"<phoneme ph='x'/>", "<phoneme>y</phoneme>", "<phoneme alphabet='ipa'>y</phoneme>",
                             "<sub>y</sub>", "<say-as format='dmy'>1</say-as>", "<emphasis>y</emphasis>", "a < b"}) {
        EXPECT_TRUE(Parser::parse(text).empty()) << text;
    }
    // The sub has its alias but holds markup, so it gives no tag; the phoneme inside holds plain
    // text and is the one result.
    const auto nested = Parser::parse("<sub alias='a'><phoneme ph='x'>y</phoneme></sub>");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<SSMLParsedTag::Phoneme>(nested[0].type));
}

TEST(SSMLTagParserTest, OrdersTagsLatestFirst) {
    const auto tags = Parser::parse("<sub alias='Doctor'>Dr.</sub> and <phoneme ph='x'>y</phoneme> and "
                                    "<sub alias='Mister'>Mr.</sub>");
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].type, SSMLParsedTag::TagType(SSMLParsedTag::Sub{"Mister", "Mr."}));
    EXPECT_TRUE(std::holds_alternative<SSMLParsedTag::Phoneme>(tags[1].type));
    EXPECT_EQ(tags[2].type, SSMLParsedTag::TagType(SSMLParsedTag::Sub{"Doctor", "Dr."}));
    // With descending offsets a caller can replace the tags in the order given: a change near the
    // end of the text leaves the ranges of earlier tags valid.
    EXPECT_GT(tags[0].begin, tags[1].begin);
    EXPECT_GT(tags[1].begin, tags[2].begin);
}

TEST(SSMLProcessorTest, AppliesEveryElementAndCountsWordsInTheFinalText) {
    const auto result = Processor::process(
        "<sub alias='Doctor'>Dr.</sub> Smith said <phoneme ph='h ə l oʊ'>hello</phoneme> on "
        "<say-as interpret-as='date'>03/15/2024</say-as>.");
    EXPECT_EQ(result.text, "Doctor Smith said hello on March fifteenth twenty twenty-four.");
    ASSERT_EQ(result.phoneticOverrides.size(), 1u);
    // Index 3 comes from "Doctor" 0, "Smith" 1, "said" 2, "hello" 3. The tokens are split at
    // blanks, so "oʊ" stays whole, while the scalar tokens hold each code point of ph, blanks
    // included, so "oʊ" becomes two.
    const TtsPhoneticOverride expected{3, {"h", "ə", "l", "oʊ"}, {"h", " ", "ə", " ", "l", " ", "o", "ʊ"}, "h ə l oʊ", "hello"};
    EXPECT_EQ(result.phoneticOverrides[0], expected);
}

TEST(SSMLProcessorTest, TextWithoutRecognisedElementsComesBackUnchanged) {
    for (const char* text : {"plain text", "a < b", "<emphasis>hi</emphasis>", "<phoneme alphabet='ipa'>y</phoneme>"}) {
        const auto result = Processor::process(text);
        EXPECT_EQ(result.text, text);
        EXPECT_TRUE(result.phoneticOverrides.empty()) << text;
    }
}

TEST(SSMLProcessorTest, NestedElementsApplyOnlyTheInnermost) {
    const auto result = Processor::process("Go <sub alias='a'><phoneme ph='x'>  y </phoneme></sub> now");
    EXPECT_EQ(result.text, "Go <sub alias='a'>  y </sub> now");
    ASSERT_EQ(result.phoneticOverrides.size(), 1u);
    // The word is trimmed although the text above keeps the blanks around "y".
    EXPECT_EQ(result.phoneticOverrides[0].word, "y");
    // "Go", then "sub", "alias" and "'a'" (apostrophes belong to words) of the markup left in the text.
    EXPECT_EQ(result.phoneticOverrides[0].wordIndex, 4);
}

TEST(SSMLProcessorTest, EmptyPhAndUnknownSayAs) {
    const auto result = Processor::process("<phoneme ph=''>word</phoneme> and <say-as interpret-as='currency'> $5 </say-as>");
    // The kind "currency" is unknown, so " $5 " keeps its own blanks; with the blank after "and"
    // this makes two in a row.
    EXPECT_EQ(result.text, "word and  $5 ");
    ASSERT_EQ(result.phoneticOverrides.size(), 1u);
    // An empty ph still gives an override, with one empty token but no scalar tokens. Code that
    // takes the first token therefore finds one.
    EXPECT_EQ(result.phoneticOverrides[0].tokens, Strings{""});
    EXPECT_TRUE(result.phoneticOverrides[0].scalarTokens.empty());
    EXPECT_EQ(result.phoneticOverrides[0].wordIndex, 0);
}

TEST(SSMLProcessorTest, WordIndicesInDocumentOrder) {
    const auto emoji = Processor::process("#1 item <phoneme ph='x'>y</phoneme>");
    ASSERT_EQ(emoji.phoneticOverrides.size(), 1u);
    // The "#" is no word but the number is: "1" has index 0, "item" 1 and "y" 2.
    EXPECT_EQ(emoji.phoneticOverrides[0].wordIndex, 2);

    const auto glued = Processor::process("un<phoneme ph='a'>b</phoneme><phoneme ph='c'>d</phoneme> e "
                                          "<phoneme ph='f g'>h</phoneme>");
    // Elements without a blank between them fuse with the text before them. "unbd" is one word, so
    // the first two overrides share index 0; "e" is 1 and "h" is 2. The overrides come in document
    // order, the reverse of the parser's tag order.
    EXPECT_EQ(glued.text, "unbd e h");
    ASSERT_EQ(glued.phoneticOverrides.size(), 3u);
    EXPECT_EQ(glued.phoneticOverrides[0].raw, "a");
    EXPECT_EQ(glued.phoneticOverrides[1].raw, "c");
    EXPECT_EQ(glued.phoneticOverrides[2].raw, "f g");
    EXPECT_EQ(glued.phoneticOverrides[0].wordIndex, 0);
    EXPECT_EQ(glued.phoneticOverrides[1].wordIndex, 0);
    EXPECT_EQ(glued.phoneticOverrides[2].wordIndex, 2);
    EXPECT_EQ(glued.phoneticOverrides[2].tokens, (Strings{"f", "g"}));

    // An earlier element counts with the words of its replacement, not of its markup; the
    // apostrophes keep a word whole.
    const auto replaced = Processor::process("<say-as interpret-as='cardinal'>21</say-as> rock’n ʼem "
                                             "<sub alias='one two three'>x</sub> <phoneme ph='p'>q</phoneme>");
    EXPECT_EQ(replaced.text, "twenty-one rock’n ʼem one two three q");
    ASSERT_EQ(replaced.phoneticOverrides.size(), 1u);
    EXPECT_EQ(replaced.phoneticOverrides[0].wordIndex, 8);
}

TEST(SSMLProcessorTest, TokenizesPhonemes) {
    EXPECT_EQ(Processor::tokenizePhonemes("\t həˈloʊ  "), Strings{"həˈloʊ"});
    EXPECT_EQ(Processor::tokenizePhonemes(" h  ə l "), (Strings{"h", "ə", "l"}));
    // Blank input gives one empty token and never an empty list, as the empty ph does above.
    EXPECT_EQ(Processor::tokenizePhonemes("   "), Strings{""});
}

// Whatever bytes the text holds (broken sequences before, inside and after the markup), every
// entry point answers and every range it gives lies in the text as given.
TEST(SSMLProcessorTest, TextThatIsNotValidUtf8IsReadNeverThrown) {
    using mirelo::testing::BrokenUtf8;
    // The seed is the loop counter, and the trace prints it with the bytes, so a failing text can
    // be made again from the message alone.
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        const std::string text = BrokenUtf8::text(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", bytes " + BrokenUtf8::bytes(text));
        for (const SSMLParsedTag& tag : Parser::parse(text)) {
            EXPECT_LE(tag.begin, tag.end);
            EXPECT_LE(tag.end, text.size());
        }
        const auto result = Processor::process(text);
        for (const TtsPhoneticOverride& override : result.phoneticOverrides) EXPECT_GE(override.wordIndex, 0);
        // The index runs from 0 to one past the text's size, so a position beyond the end is tried
        // too: for 3 bytes the values are 0 to 4.
        EXPECT_NO_THROW(Processor::countWordsBeforeIndex(text, seed % (text.size() + 2)));
        EXPECT_NO_THROW(Processor::tokenizePhonemes(text));
        for (const char* kind : {"cardinal", "ordinal", "digits", "characters", "date", "time", "telephone", "fraction"})
            EXPECT_NO_THROW(aurivox::SayAsInterpreter::interpret(text, kind, std::string("mdy")));
    }
    // One invalid byte before a phoneme element: the element is still read.
    const auto result = Processor::process("\x80 say <phoneme ph='t\u0259'>to</phoneme>");
    // The stray byte stays in the output unchanged and counts as no word: "say" is 0 and "to" is
    // 1.
    EXPECT_EQ(result.text, "\x80 say to");
    ASSERT_EQ(result.phoneticOverrides.size(), 1u);
    EXPECT_EQ(result.phoneticOverrides[0].wordIndex, 1);
}

}  // namespace
