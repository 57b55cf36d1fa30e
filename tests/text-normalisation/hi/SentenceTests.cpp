// Hindi sentences through the written-to-spoken sentence search, and whole spans through the
// ten-class chain, whose order decides which class answers.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

struct HindiSentenceCase {
    std::string text;
    std::string normalised;
};

class HindiSpeechSentences : public ::testing::TestWithParam<HindiSentenceCase> {};

TEST_P(HindiSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "hi"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Hindi, HindiSpeechSentences, ::testing::Values(
    HindiSentenceCase{"mere paas ₹1,50,000 hain", "mere paas ek lakh pachaas hazaar rupaye hain"},
    HindiSentenceCase{"wah 15 August 2024 ko aaya", "wah pandrah agast do hazaar chaubees ko aaya"},
    HindiSentenceCase{"gaadi 14:30 par chalti hai", "gaadi chaudah baj kar tees minat par chalti hai"},
    HindiSentenceCase{"doori 5 km hai", "doori paanch kilometre hai"},
    HindiSentenceCase{"Dr. Sharma 5th ghar mein", "daaktor Sharma paanchvaan ghar mein"},
    HindiSentenceCase{"phone 98765 43210 par", "phone nau aath saat chhah paanch, chaar teen do ek shunya par"},
    HindiSentenceCase{"mail ab@c.in par", "mail a b at c dot i n par"},
    // A time says its clock word once.
    HindiSentenceCase{"sabha 5:00 बजे shuru hui", "sabha paanch baje shuru hui"},
    HindiSentenceCase{"gaadi 9:30 baje chalti hai", "gaadi nau baj kar tees minat chalti hai"},
    HindiSentenceCase{"sabha 9 baje.", "sabha nau baje."},
    // A comma or full stop standing apart from a number ends it: the numbers on either side are
    // read apart and the mark stays; a date keeps the comma before its year.
    HindiSentenceCase{"log 12, 15 aaye", "log baarah, pandrah aaye"},
    HindiSentenceCase{"budget, 517% hai", "budget, paanch sau satrah pratishat hai"},
    HindiSentenceCase{"kul 5 , 7 log", "kul paanch , saat log"},
    HindiSentenceCase{"wah August 15, 2024 ko aaya", "wah pandrah agast do hazaar chaubees ko aaya"}));

// A date answers only for its own words, in every shape, and a number ending a sentence keeps
// its full stop: every word after a date is read.
class HindiSpeechSentenceDates : public ::testing::TestWithParam<HindiSentenceCase> {};

TEST_P(HindiSpeechSentenceDates, ReadsEveryWord) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "hi"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Hindi, HindiSpeechSentenceDates, ::testing::Values(
    HindiSentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On teen march do hazaar chaubees the team spent ek hazaar do sau pachaas dollar aur pachaas cents "
                 "on teen kilometre of cable and met at das baj kar tees minat am in room baarah."},
    HindiSentenceCase{"wah March 3, ko aaya", "wah teen march, ko aaya"},
    HindiSentenceCase{"August 15, abc aur 15 August 2024 ko", "pandrah agast, abc aur pandrah agast do hazaar chaubees ko"},
    HindiSentenceCase{"hum 15 august, 2024 ko mile.", "hum pandrah agast do hazaar chaubees ko mile."},
    HindiSentenceCase{"1990s mein 31/12/1999 tak", "ek hazaar nau sau nabbe ka dashak mein ikattees disambar ek hazaar nau sau "
                                              "ninyaanbe tak"}));

// Digits grouped in thousands with spaces or no-break spaces, or in Indian groups, are one number;
// other groups of digits stay a telephone number.
class HindiSpeechSentenceGroupedNumbers : public ::testing::TestWithParam<HindiSentenceCase> {};

TEST_P(HindiSpeechSentenceGroupedNumbers, ReadsOneNumber) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "hi"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Hindi, HindiSpeechSentenceGroupedNumbers, ::testing::Values(
    HindiSentenceCase{"1 000 000", "das lakh"}, HindiSentenceCase{"jansankhya 1\u00A0000\u00A0000 hai", "jansankhya das lakh hai"},
    HindiSentenceCase{"mere paas 12 345 678 log", "mere paas ek crore teis lakh paintaalees hazaar chhah sau athahattar log"},
    HindiSentenceCase{"kul 10 00 000 rupaye", "kul das lakh rupaye"}, HindiSentenceCase{"kul ₹1 000 000 hain", "kul das lakh rupaye hain"},
    HindiSentenceCase{"phone 98765 43210 par", "phone nau aath saat chhah paanch, chaar teen do ek shunya par"},
    HindiSentenceCase{"phone 012 345 678 par", "phone shunya ek do, teen chaar paanch, chhah saat aath par"}));

TEST(HindiOneSpan, TheFirstClassInOrderAnswers) {
    // The whitelist answers before the money class.
    EXPECT_EQ(tn_normalize_lang("Rs.", "hi"), "rupaye");
    // A decimal is no telephone number: the decimal class reads it.
    EXPECT_EQ(tn_normalize_lang("3.141592", "hi"), "teen dashmlav ek chaar ek paanch nau do");
    EXPECT_EQ(tn_normalize_lang("1.2.3", "hi"), "ek sau teis");
    // A comma before other than three digits groups no thousands: the decimal point as Europe writes it.
    EXPECT_EQ(tn_normalize_lang("1,5", "hi"), "ek dashmlav paanch");
    EXPECT_EQ(tn_normalize_lang("1,000 m", "hi"), "ek hazaar metre");
    EXPECT_EQ(tn_normalize_lang("1 000 000", "hi"), "das lakh");
    // Out of range: every class declines and the span stays as written.
    EXPECT_EQ(tn_normalize_lang("9223372036854775808", "hi"), "9223372036854775808");
    EXPECT_EQ(tn_normalize_lang("2 lakh ₹", "hi"), "2 lakh ₹");
}

}  // namespace
}  // namespace veve
