// English sentences for speech through the whole library: the shared corpus, mixed sentences,
// which class wins a span that several read, and the span limit.

#include "text-normalisation/SentenceCorpus.h"
#include "SpanCase.h"

#include "normalize.h"
#include "sentence.h"
#include "tn/en/cardinal.h"
#include "tn/en/date.h"
#include "tn/en/fraction.h"
#include "tn/en/math.h"
#include "tn/en/measure.h"
#include "tn/en/money.h"
#include "tn/en/ordinal.h"
#include "tn/en/range.h"
#include "tn/en/serial.h"
#include "tn/en/telephone.h"
#include "tn/en/word.h"

#include <functional>
#include <string>
#include <vector>

namespace veve {
namespace {

// Sends English text through the public functions and checks how the single parsers work together.
// tn_normalize treats its text as one span, while tn_normalize_sentence looks for readable spans
// among the tokens and leaves the other words alone. The cases cover a corpus file, the marks
// around numbers, which class wins a span that several can read, and the limit on the tokens in a
// span. Many rows pair the two functions, because the same text can read differently as a span and
// inside a sentence.
TEST(EnglishSentences, TheCorpusReadsAsItsSpokenForm) {
    const std::vector<testing::CorpusLine> corpus = testing::read_corpus("english_speech_sentences.tsv");
    // The loop would pass without checking anything if the corpus came back empty, so a minimum
    // size is required first.
    ASSERT_GE(corpus.size(), 200u);
    for (const auto& line : corpus) EXPECT_EQ(tn_normalize_sentence(line.written), line.spoken) << line.written;
}

// "(5)" is declined by the cardinal parser, so the sentence search has to set the brackets aside
// before reading the number and put them back after.
TEST(EnglishSentences, BracketsStayAroundWhatTheyHold) {
    EXPECT_EQ(tn_normalize_sentence("(5)"), "(five)");
    EXPECT_EQ(tn_normalize_sentence("see (page 12)."), "see (page twelve).");
    EXPECT_EQ(tn_normalize_sentence("[1st]"), "[first]");
}

TEST(EnglishSentences, MixedSentences) {
    // Each row places several classes side by side, so a span that grows too far or stops too
    // early shows up in its neighbours. Words that no class reads must stay as written, such as
    // "tsp." after the fraction and "EST." after the time.
    const std::pair<const char*, const char*> cases[] = {
        {"On 12/25/2024 I paid $5.50 for 2 kg of apples between 9am-5pm and wrote to ann.lee@example.com about it.",
         "On december twenty fifth twenty twenty four I paid five dollars fifty cents for two kilograms of apples "
         "between nine AM to five PM and wrote to ann dot lee at example dot com about it."},
        {"Dr. Lee flew 1,200 mi on May 5, 2024 and landed at 10:05 p.m. EST.",
         "doctor Lee flew one thousand two hundred miles on may fifth, twenty twenty four and landed at ten oh five "
         "PM EST."},
        {"The 3rd quarter brought $1.5 billion, up 25% from 1990-95 levels; see www.example.com/report.html now.",
         "The third quarter brought one point five billion dollars, up twenty five percent from nineteen ninety to "
         "ninety five levels; see WWW dot example dot com slash report dot HTML now."},
        {"Call 555-123-4567 or write to 123 Main St, Springfield, IL 62704 before 3pm.",
         "Call five five five, one two three, four five six seven or write to one twenty three Main Street, "
         "Springfield, Illinois six two seven zero four before three PM."},
        {"Mix 2 1/2 cups at 180°C for 1:30:00, then add 1/4 tsp.",
         "Mix two and a half cups at one hundred and eighty degrees Celsius for one hour thirty minutes and zero "
         "seconds, then add one quarter tsp."},
    };
    for (const auto& [written, spoken] : cases) EXPECT_EQ(tn_normalize_sentence(written), spoken) << written;
}

TEST(EnglishSentences, ADateReadsOnlyItsOwnWords) {
    // The date stops at the year: "the team" right after it must come through unchanged. The rest
    // of the sentence checks that money, measure, time and a closing number are still found after
    // a date.
    EXPECT_EQ(tn_normalize_sentence("On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am "
                                    "in room 12."),
              "On march third, twenty twenty four the team spent one thousand two hundred and fifty dollars fifty "
              "cents on three kilometers of cable and met at ten thirty AM in room twelve.");
}

// "in" after a number is the inch only where punctuation, the end of the text, "x", "of" or
// "by" and another inch follows; before any other word it is the preposition.
TEST(EnglishSentences, InAfterANumberIsTheInchOnlyWhereItCannotBeThePreposition) {
    // In the first two rows a plain word follows, so "in" is left alone and the number is read by
    // itself, 1990 as a year. In "12 in." the full stop settles it as the inch and is kept. An "x"
    // between two inches is spoken as "by".
    const std::pair<const char*, const char*> cases[] = {
        {"They shipped 3 in boxes.", "They shipped three in boxes."},
        {"born in 1990 in Paris", "born in nineteen ninety in Paris"},
        {"It is 12 in.", "It is twelve inches."},
        {"It is 12 in", "It is twelve inches"},
        {"It is 12 in, then 8 in.", "It is twelve inches, then eight inches."},
        {"12 in x 8 in", "twelve inches by eight inches"},
        {"a 12 in by 8 in board", "a twelve inches by eight inches board"},
    };
    for (const auto& [written, spoken] : cases) EXPECT_EQ(tn_normalize_sentence(written), spoken) << written;
    // One span is read whole.
    EXPECT_EQ(tn_normalize("3 in"), "three inches");
}

// A comma, full stop or bracket right after a number closes the clause: the number is read
// without it and the mark comes back, while abbreviations keep the full stop they are read with.
TEST(EnglishSentences, AMarkAfterANumberComesBack) {
    // Marks inside a span differ from those after it. In "Jan 5, 2024, ok" the first comma belongs
    // to the date and the second is put back; in "$5.00." only the last full stop closes the
    // sentence. "Dr." and "p.m." use up their full stop, so none follows "doctor" or "PM".
    const std::pair<const char*, const char*> cases[] = {
        {"I have 12, 13.", "I have twelve, thirteen."},
        {"Codes 007, 12345, ok.", "Codes zero zero seven, one two three four five, ok."},
        {"Pay $5, now.", "Pay five dollars, now."},
        {"Pay $5.", "Pay five dollars."},
        {"It was $5.00.", "It was five dollars."},
        {"Call 555-1234, now.", "Call five five five, one two three four, now."},
        {"Call 555-123-4567, now.", "Call five five five, one two three, four five six seven, now."},
        {"on Jan 5, 2024, ok", "on january fifth, twenty twenty four, ok"},
        {"See (1234567) now", "See (one two three four five six seven) now"},
        {"(5).", "(five)."},
        {"Dr. Smith is here.", "doctor Smith is here."},
        {"At 5 p.m. we meet.", "At five PM we meet."},
        {"Go 5th, then 6th.", "Go fifth, then sixth."},
    };
    for (const auto& [written, spoken] : cases) EXPECT_EQ(tn_normalize_sentence(written), spoken) << written;
    // One span is read whole, the full stop of "$5." with it.
    EXPECT_EQ(tn_normalize("$5."), "five dollars");
}

// A minus sign in front of one group of digits makes a negative number, not a telephone number.
TEST(EnglishSentences, ANegativeNumberIsNoTelephoneNumber) {
    // Without the sign, the same seven digits are read one by one, as "(1234567)" above shows.
    const std::pair<const char*, const char*> cases[] = {
        {"-1234567", "minus one million two hundred thirty four thousand five hundred and sixty seven"},
        {"-786419623428", "minus seven hundred eighty six billion four hundred nineteen million six hundred "
                          "twenty three thousand four hundred and twenty eight"},
    };
    for (const auto& [written, spoken] : cases) {
        EXPECT_EQ(tn_normalize(written), spoken) << written;
        // The same span is tried again between plain words, where the search could join it to a
        // neighbour or drop the sign.
        EXPECT_EQ(tn_normalize_sentence(std::string("it fell by ") + written + " today"),
                  std::string("it fell by ") + spoken + " today");
    }
}

// Spans that an earlier class of the chain reads and a later one reads differently.
TEST(EnglishSentences, TheEarlierClassOfTheChainWins) {
    using Reader = std::function<std::optional<std::string>(std::string_view)>;
    // The two readers are the parsers themselves, so the row gets its expected words from them and
    // needs no text of its own.
    struct Case {
        const char* span;
        Reader earlier;
        Reader later;
    };
    // "1984" is "nineteen eighty four" as a date and "one thousand nine hundred and eighty four"
    // as a cardinal. A new row is of use only if both parsers read the span and their words
    // differ.
    const Case cases[] = {
        {"1984", tn::en::date::parse, tn::en::cardinal::parse},
        {"1905", tn::en::date::parse, tn::en::cardinal::parse},
        {"2024-01-15", tn::en::date::parse, tn::en::telephone::parse},
        {"$5", tn::en::money::parse, tn::en::word::parse},
        {"$5", tn::en::money::parse, tn::en::serial::parse},
        {"50%", tn::en::measure::parse, tn::en::word::parse},
        {"x=5", tn::en::math::parse, tn::en::word::parse},
        {"1/2", tn::en::fraction::parse, tn::en::serial::parse},
        {"1990-1995", tn::en::range::parse, tn::en::telephone::parse},
        {"3rd", tn::en::ordinal::parse, tn::en::serial::parse},
        {"105", tn::en::cardinal::parse, tn::en::serial::parse},
    };
    for (const auto& c : cases) {
        const auto earlier = c.earlier(c.span);
        const auto later = c.later(c.span);
        // These two assertions keep a row honest: if one parser declined the span, or both gave
        // the same words, the checks below could not tell which class had won. The first also
        // protects the dereferences that follow.
        ASSERT_TRUE(earlier && later) << c.span;
        ASSERT_NE(*earlier, *later) << c.span;
        EXPECT_EQ(tn_parse_span(c.span), earlier) << c.span;
        EXPECT_EQ(tn_normalize(c.span), *earlier) << c.span;
        // The sentence search must choose the same winner as the single span. For the rows with
        // the serial class this is the check that counts, since that class is asked only in
        // sentences.
        EXPECT_EQ(tn_normalize_sentence(std::string("it is ") + c.span + " now"), "it is " + *earlier + " now");
    }
    // A money span is never a measure: the amount's sign stands in the number's place.
    EXPECT_EQ(tn_normalize_sentence("It costs $20/hr for 5 hrs."), "It costs twenty dollars per hour for five hours.");
}

TEST(EnglishSentences, ALimitOfOneReadsEveryTokenAlone) {
    // A limit of 0 acts like 1, so the search still reads single tokens and does not stop reading
    // altogether.
    for (const size_t limit : {size_t{0}, size_t{1}}) {
        // Reading alone, "January" keeps its capital, "5," is a plain "five," and "am" stays lower
        // case, because the date and the time each need a neighbouring token.
        EXPECT_EQ(tn_normalize_sentence_with_max_span("On January 5, 2024 at 10:30 am", limit),
                  "On January five, twenty twenty four at ten thirty am");
        // The scale word is a token of its own, so it is left behind after "dollars".
        EXPECT_EQ(tn_normalize_sentence_with_max_span("It cost $5 million", limit), "It cost five dollars million");
        EXPECT_EQ(tn_normalize_sentence_with_max_span("(5)", limit), "(five)");
    }
    // Two tokens are enough for "January 5," and for "10:30 am". The year is then read by itself
    // and the comma put back, which gives the same words as a date read in one piece.
    EXPECT_EQ(tn_normalize_sentence_with_max_span("On January 5, 2024 at 10:30 am", 2),
              "On january fifth, twenty twenty four at ten thirty AM");
}

// The paired lines show the difference: the single-span function returns these texts unchanged,
// and the sentence function reads them.
TEST(EnglishSentences, TheAddressAndSerialClassesAreAskedInTheSentenceSearchOnly) {
    EXPECT_EQ(tn_normalize("123 Main St"), "123 Main St");
    EXPECT_EQ(tn_normalize_sentence("123 Main St"), "one twenty three Main Street");
    EXPECT_EQ(tn_normalize("B52"), "B52");
    EXPECT_EQ(tn_normalize_sentence("B52"), "B fifty two");
    EXPECT_EQ(tn_normalize("mp3"), "mp3");
    EXPECT_EQ(tn_normalize_sentence("mp3"), "mp three");
}

TEST(EnglishSentences, OneSpanReadsTheWholeTrimmedText) {
    // White space at both ends, tabs and line ends included, is removed before reading and does
    // not come back.
    EXPECT_EQ(tn_normalize("  $1,005 "), "one thousand and five dollars");
    EXPECT_EQ(tn_normalize("\t3/4\n"), "three quarters");
    // Text that no class reads is returned as it was, not as an empty string or an error.
    EXPECT_EQ(tn_normalize("nothing to read"), "nothing to read");
    EXPECT_EQ(tn_normalize("$1.50"), "one dollar fifty cents");  // money and measure come before the decimal
    EXPECT_EQ(tn_normalize("1.5 km"), "one point five kilometers");
    EXPECT_EQ(tn_normalize("1/2/2024"), "january second twenty twenty four");  // the date before the fraction
    EXPECT_EQ(tn_normalize_lang("1984", "en"), "nineteen eighty four");
    // An unknown language code gives the English reading here, the same as "en".
    EXPECT_EQ(tn_normalize_lang("1984", "xx"), "nineteen eighty four");
}

}  // namespace
}  // namespace veve
