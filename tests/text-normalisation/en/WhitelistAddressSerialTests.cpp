// The fixed-phrase whitelist with initials, street addresses and serial codes, one table each.

#include "SpanCase.h"

#include "tn/en/address.h"
#include "tn/en/serial.h"
#include "tn/en/whitelist.h"

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// The suite has its own class, though it adds nothing to SpanTable, because googletest takes the
// suite's name from the class. TEST_P and INSTANTIATE_TEST_SUITE_P below must name this same
// class, or the rows would not reach the test.
class WhitelistTable : public veve::testing::SpanTable {};

// Both sides are optionals, so a declined row matches only an empty answer: a parser that returned
// an empty string in place of nothing would fail here.
TEST_P(WhitelistTable, ReadsTheSpan) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }

// The rows fix case and punctuation. "Dr" reads with or without its stop, yet "dr." and "DR."
// decline, and blanks around " e.g. " do not matter. Initials need at least two ASCII letters with
// a stop between them: "U.S" and "U..S." both give "US", while "A.", "U S A" and "U.2." decline.
// The span must be the phrase alone, so "Dr. Who" declines.
INSTANTIATE_TEST_SUITE_P(English, WhitelistTable, ::testing::Values(
    SpanCase{"Dr.", "doctor"}, SpanCase{"Dr", "doctor"}, SpanCase{"Mrs.", "misses"}, SpanCase{"Ms", "miss"},
    SpanCase{"Ms.", "miss"}, SpanCase{"St.", "saint"}, SpanCase{"St", "saint"}, SpanCase{"Prof.", "professor"},
    SpanCase{" e.g. ", "for example"}, SpanCase{"i.e.", "that is"}, SpanCase{"etc.", "et cetera"},
    SpanCase{"vs", "versus"}, SpanCase{"lbs.", "pounds"}, SpanCase{"approx.", "approximately"},
    SpanCase{"tv", "TV"}, SpanCase{"ssn", "SSN"}, SpanCase{"401(k)", "four oh one k"},
    SpanCase{"Co.", "company"}, SpanCase{"No.", DECLINED}, SpanCase{"in.", DECLINED},
    SpanCase{"U.S.", "US"}, SpanCase{"U.S.A.", "USA"}, SpanCase{"U. S. A.", "USA"}, SpanCase{"J. R. R.", "JRR"},
    SpanCase{"U.S", "US"}, SpanCase{"U..S.", "US"},
    SpanCase{"dr.", DECLINED}, SpanCase{"DR.", DECLINED}, SpanCase{"TV", DECLINED}, SpanCase{"A.", DECLINED},
    SpanCase{"U S A", DECLINED}, SpanCase{"a.m.", DECLINED}, SpanCase{"Ph.D.", DECLINED}, SpanCase{"U.2.", DECLINED},
    SpanCase{"\u00C9.U.", DECLINED}, SpanCase{"", DECLINED}, SpanCase{" \t ", DECLINED}, SpanCase{"Dr. Who", DECLINED}));

// The rows of words that are also ordinary words before a full stop ("No.", "in.") are read by
// the abbreviation reading in their places.
TEST(EnglishWhitelist, TheTableHoldsItsThirtyNineRows) { EXPECT_EQ(whitelist::WHITELIST->size(), 39u); }

// Separate from WhitelistTable so that a failing row is reported under the address suite and is
// run through address::parse alone.
class AddressTable : public veve::testing::SpanTable {};

TEST_P(AddressTable, ReadsTheSpan) { EXPECT_EQ(address::parse(GetParam().span), GetParam().spoken); }

// The house number is read in pairs: 123 is "one" and "twenty three", 1905 "nineteen oh five",
// 1600 "sixteen hundred", while 007 goes digit by digit. Position decides the meaning of a short
// word: NE is "Northeast" before the street and "Nebraska" before the ZIP code, and St is "saint"
// in "123 St Louis Ave", where Ave is the street word. "123 St Louis" has no street word left and
// declines. 4294967296 is two to the power of 32, one more than an unsigned 32-bit number holds.
INSTANTIATE_TEST_SUITE_P(English, AddressTable, ::testing::Values(
    SpanCase{"123 N Main St, Springfield, IL 62704",
             "one twenty three North Main Street, Springfield, Illinois six two seven zero four"},
    SpanCase{"123 Main St", "one twenty three Main Street"}, SpanCase{"123 main st", "one twenty three main Street"},
    SpanCase{"123 Main ST", "one twenty three Main Street"},
    SpanCase{"42 N 5th St, Springfield, IL 62704",
             "forty two North fifth Street, Springfield, Illinois six two seven zero four"},
    SpanCase{"12 NE Elm Ct, Omaha, NE 68102",
             "twelve Northeast Elm Court, Omaha, Nebraska six eight one zero two"},
    SpanCase{"12 n Elm Ct", "twelve n Elm Court"},
    SpanCase{"1600 Maple Ave, Lakeview, DC 20500", "sixteen hundred Maple Avenue, Lakeview, DC two zero five zero zero"},
    SpanCase{"123 Main St, Apt 4", "one twenty three Main Street, Apt 4"},
    SpanCase{"12 St", "twelve Street"}, SpanCase{"123 Main St,Springfield", "one twenty three Main Street, Springfield"},
    SpanCase{"101 Elm Way", "one oh one Elm Way"}, SpanCase{"1905 Oak Blvd", "nineteen oh five Oak Boulevard"},
    SpanCase{"2005 Pine Rd", "two thousand five Pine Road"}, SpanCase{"0 Bay Dr", "zero Bay Drive"},
    SpanCase{"007 Bond Ln", "zero zero seven Bond Lane"}, SpanCase{"9 W 21st Pl", "nine West twenty first Place"},
    SpanCase{"5 Lake Pkwy, Austin, TX 73301-1234",
             "five Lake Parkway, Austin, Texas seven three three zero one, one two three four"},
    SpanCase{"123 St Louis Ave", "one twenty three saint Louis Avenue"},
    SpanCase{"5 Lake Pkwy, Austin, TX, 73301", "five Lake Parkway, Austin, Texas, seven three three zero one"},
    SpanCase{"123 Main Street", DECLINED}, SpanCase{"123 Main St.", DECLINED},
    SpanCase{"1600 Maple Ave NW, Lakeview, DC 20500", DECLINED}, SpanCase{"123 Main St Apt 4", DECLINED},
    SpanCase{"12 N", DECLINED}, SpanCase{"123 St Louis", DECLINED}, SpanCase{"123A Main St", DECLINED},
    SpanCase{"-5 Main St", DECLINED}, SpanCase{"4294967296 Main St", DECLINED}, SpanCase{"123 Main, St", DECLINED},
    SpanCase{"123", DECLINED}, SpanCase{"123 Main St,", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"Main St 123", DECLINED},
    // A word in lower case after the comma is the sentence going on.
    SpanCase{"12 Elm St, and call 555-1234", DECLINED}, SpanCase{"123 Main St, springfield", DECLINED},
    SpanCase{"123 Main St, Apt 4 please", DECLINED}));

class SerialTable : public veve::testing::SpanTable {};

TEST_P(SerialTable, ReadsTheSpan) { EXPECT_EQ(serial::parse(GetParam().span), GetParam().spoken); }

// How the digits are said depends on their shape and place. After letters, 1000 is "one thousand"
// but 1234 and 1080 go digit by digit, as do leading zeros (0042). A slash before a single letter
// is "per", and before two it stays a slash. A1 and CO2 decline although A3 and H2O are read, so a
// change to the rule for short codes must keep both groups. The last rows mark the size limit: one
// quintillion is read, and numbers too long for 64 bits decline.
INSTANTIATE_TEST_SUITE_P(English, SerialTable, ::testing::Values(
    SpanCase{"B52", "B fifty two"}, SpanCase{"MP3", "MP three"}, SpanCase{"4K", "four K"}, SpanCase{"2FA", "two FA"},
    SpanCase{"A3", "A three"}, SpanCase{"H2O", "H two O"}, SpanCase{"R2D2", "R two D two"},
    SpanCase{"X1000", "X one thousand"}, SpanCase{"X1234", "X one two three four"}, SpanCase{"X1080", "X one zero eight zero"},
    SpanCase{"SN0042", "SN zero zero four two"}, SpanCase{"COVID-19", "COVID-nineteen"},
    SpanCase{"AB-0012", "AB-zero zero one two"}, SpanCase{"B-52", "B-fifty two"}, SpanCase{"AB+12", "AB plus twelve"},
    SpanCase{"#12345", "hash one two three four five"}, SpanCase{"\u20AC5", "euro five"}, SpanCase{"12/B", "twelve per B"},
    SpanCase{"12/b", "twelve per B"}, SpanCase{"12/BC", "twelve/BC"}, SpanCase{"/B1", "/B one"},
    SpanCase{"24/7", "twenty four/seven"}, SpanCase{"1234-5678", "one thousand two hundred thirty four-five "
                                                                 "thousand six hundred seventy eight"},
    SpanCase{"12345-X", "one two three four five-X"}, SpanCase{"A--1", "A--one"}, SpanCase{"5%", "five percent"},
    SpanCase{"a1", "a one"}, SpanCase{"\u00A3\u00A59", "pound yen nine"},
    SpanCase{"A1", DECLINED}, SpanCase{"CO2", DECLINED}, SpanCase{"ABC0", DECLINED}, SpanCase{"ABC", DECLINED},
    SpanCase{"AB 12", DECLINED}, SpanCase{"1.2A", DECLINED}, SpanCase{"A_1", DECLINED}, SpanCase{"A:1", DECLINED},
    SpanCase{"\u00C91", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"A100000000000000000000", DECLINED},
    SpanCase{"99999999999999999999/B", DECLINED}, SpanCase{"A1000000000000000000", "A one quintillion"}));

}  // namespace
}  // namespace veve::tn::en
