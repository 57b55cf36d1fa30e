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
    HindiSentenceCase{"mail ab@c.in par", "mail a b at c dot i n par"}));

TEST(HindiOneSpan, TheFirstClassInOrderAnswers) {
    // The whitelist answers before the money class.
    EXPECT_EQ(tn_normalize_lang("Rs.", "hi"), "rupaye");
    // A decimal is no telephone number: the decimal class reads it.
    EXPECT_EQ(tn_normalize_lang("3.141592", "hi"), "teen dashmlav ek chaar ek paanch nau do");
    EXPECT_EQ(tn_normalize_lang("1.2.3", "hi"), "ek sau teis");
    EXPECT_EQ(tn_normalize_lang("1,5", "hi"), "pandrah");
    EXPECT_EQ(tn_normalize_lang("1,000 m", "hi"), "ek hazaar metre");
    // Out of range: every class declines and the span stays as written.
    EXPECT_EQ(tn_normalize_lang("9223372036854775808", "hi"), "9223372036854775808");
    EXPECT_EQ(tn_normalize_lang("2 lakh ₹", "hi"), "2 lakh ₹");
}

}  // namespace
}  // namespace veve
