// Hindi written money and measures for speech.

#include "../en/SpanCase.h"

#include "tn/hi/measure.h"
#include "tn/hi/money.h"

namespace veve::tn::hi {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// A suite of its own per class calls that class's parser directly, so a row shows what the class
// accepts even where the full chain would let another class answer first.
class HindiMoneyTable : public SpanTable {};
TEST_P(HindiMoneyTable, Speaks) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }
// Decimals become two digits of the small unit: 1.5 gives 50 paise, and so does 1.505. A zero part
// is left out, so 0.01 is just "ek paisa", but 0.00 still says "shunya rupaye". One takes the
// singular and zero the plural. Before a scale word the decimals are read as digits instead, as in
// "do dashmlav paanch lakh rupaye". Rs is accepted in front and INR behind, not the other way
// round, and their case matters.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiMoneyTable, ::testing::Values(
    SpanCase{"₹1", "ek rupaya"}, SpanCase{"₹2", "do rupaye"}, SpanCase{"₹0", "shunya rupaye"},
    SpanCase{"₹0.00", "shunya rupaye"}, SpanCase{"₹0.01", "ek paisa"}, SpanCase{"₹.50", "pachaas paise"},
    SpanCase{"₹1.50", "ek rupaya aur pachaas paise"}, SpanCase{"₹1.01", "ek rupaya aur ek paisa"},
    SpanCase{"₹1.5", "ek rupaya aur pachaas paise"}, SpanCase{"₹1.505", "ek rupaya aur pachaas paise"},
    SpanCase{"₹1,234.56", "ek hazaar do sau chautees rupaye aur chhappan paise"},
    SpanCase{"₹1,50,000", "ek lakh pachaas hazaar rupaye"}, SpanCase{"₹100 000", "ek lakh rupaye"},
    SpanCase{"Rs. 250", "do sau pachaas rupaye"}, SpanCase{"Rs250", "do sau pachaas rupaye"},
    SpanCase{"Rs 250", "do sau pachaas rupaye"}, SpanCase{"250 INR", "do sau pachaas rupaye"},
    SpanCase{"250₹", "do sau pachaas rupaye"}, SpanCase{"250.50 INR", "do sau pachaas rupaye aur pachaas paise"},
    SpanCase{"$1.01", "ek dollar aur ek cent"}, SpanCase{"€1.5", "ek euro aur pachaas cents"},
    SpanCase{"£2.50", "do pound aur pachaas pence"}, SpanCase{"¥100", "ek sau yen"}, SpanCase{"5 EUR", "paanch euro"},
    SpanCase{"5€", "paanch euro"}, SpanCase{"₹2.5 lakh", "do dashmlav paanch lakh rupaye"},
    SpanCase{"₹5 crore", "paanch crore rupaye"}, SpanCase{"₹1 lakh", "ek lakh rupaye"},
    SpanCase{"$1 hazaar", "ek hazaar dollar"}, SpanCase{"₹5lakh", "paanch lakh rupaye"},
    SpanCase{"₹1,5.5 lakh", DECLINED}, SpanCase{"250 Rs", DECLINED}, SpanCase{"INR 250", DECLINED},
    SpanCase{"₹", DECLINED}, SpanCase{"$", DECLINED}, SpanCase{"Rs", DECLINED}, SpanCase{"₹5x", DECLINED},
    SpanCase{"rs 5", DECLINED}, SpanCase{"250 inr", DECLINED}, SpanCase{"₹9223372036854775808", DECLINED},
    // The amount before a trailing currency holds only digits, spaces, commas and full stops.
    SpanCase{"2 lakh ₹", DECLINED}, SpanCase{"diye 5 ₹", DECLINED}, SpanCase{"", DECLINED}));

class HindiMeasureTable : public SpanTable {};
TEST_P(HindiMeasureTable, Speaks) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }
// A comma is a decimal mark unless it groups digits: 2,5 is two point five and 1,000 is a
// thousand, but 1,0000 has four digits after it and reads as one point and four zeros. Singular
// follows the written form, so "1 h" and "-1 h" say ghanta while "1.0 h" says ghante. Unit case
// matters, hence "5 KM" declines. A bare m needs a space before it, though km and % do not.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiMeasureTable, ::testing::Values(
    SpanCase{"5 km", "paanch kilometre"}, SpanCase{"5km", "paanch kilometre"}, SpanCase{"1 h", "ek ghanta"},
    SpanCase{"2 hr", "do ghante"}, SpanCase{"1 hr", "ek ghanta"}, SpanCase{"1.5 h", "ek dashmlav paanch ghante"},
    SpanCase{"2,5 kg", "do dashmlav paanch kilogram"}, SpanCase{"100 km/h", "ek sau kilometre prati ghanta"},
    SpanCase{"50%", "pachaas pratishat"}, SpanCase{"-5 °C", "rhin paanch digri selsiyas"},
    SpanCase{"5 000 km", "paanch hazaar kilometre"}, SpanCase{"5 m", "paanch metre"},
    SpanCase{"5 cm", "paanch centimetre"}, SpanCase{"-1 h", "rhin ek ghanta"},
    SpanCase{"1.0 h", "ek dashmlav shunya ghante"}, SpanCase{"3 L", "teen litre"}, SpanCase{"10 GHz", "das gigahertz"},
    // Commas in groups of three, or in Indian groups, group the digits.
    SpanCase{"1,000 m", "ek hazaar metre"}, SpanCase{"1,00,000 km", "ek lakh kilometre"},
    SpanCase{"12,345.5 kg", "baarah hazaar teen sau paintaalees dashmlav paanch kilogram"},
    SpanCase{"1,0000 m", "ek dashmlav shunya shunya shunya shunya metre"},
    SpanCase{"1.000,5 m", DECLINED}, SpanCase{"5m", DECLINED}, SpanCase{"km", DECLINED}, SpanCase{"5 KM", DECLINED},
    SpanCase{"9223372036854775808 m", DECLINED},
    // Words before the number are no part of it.
    SpanCase{"lagbhag 5 km", DECLINED}, SpanCase{"", DECLINED}));

}  // namespace
}  // namespace veve::tn::hi
