// E-mail addresses, URLs, domains, IPv4 addresses and slash words, with the word sets and the
// casing rule. The spans are put together from pieces so that none is a real address.

#include "SpanCase.h"

#include "tn/en/electronic.h"
#include "tn/en/electronic_vocabulary.h"

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Joins the parts with nothing between them, so each dot, slash or at sign must be passed as a
// part. A doubled dot or a final slash is tested by writing it that way. The characters are copied
// into the result, so the views need to last only for the call.
std::string pieces(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view part : parts) out += part;
    return out;
}

// Its rows cover several kinds of span that share one entry point, electronic::parse, so they also
// check that each span ends up with the right kind of reading.
class ElectronicTable : public veve::testing::SpanTable {};

TEST_P(ElectronicTable, ReadsTheSpan) { EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(English, ElectronicTable, ::testing::Values(
    SpanCase{pieces({"ann", ".", "lee", "@", "post", ".", "com"}), "ann dot lee at post dot com"},
    SpanCase{pieces({"a", "+", "b", "@", "mail", ".", "post", ".", "de"}), "a plus b at mail dot post dot DE"},
    SpanCase{pieces({"https", "://", "www", ".", "shop", ".", "com", "/", "index", ".", "html"}),
             "HTTPS colon slash slash WWW dot shop dot com slash index dot HTML"},
    SpanCase{pieces({"ftp", "://", "files", ".", "shop", ".", "org"}), "FTP colon slash slash files dot shop dot org"},
    SpanCase{pieces({"www", ".", "shop", ".", "com"}), "WWW dot shop dot com"},
    SpanCase{pieces({"shop", ".", "co", ".", "uk"}), "shop dot co dot UK"},
    SpanCase{pieces({"shop", ".", "com", "/", "docs"}), "shop dot com slash docs"},
    SpanCase{"192.168.0.1", "one nine two dot one six eight dot zero dot one"},
    SpanCase{"10.0.0.256", "one zero dot zero dot zero dot two five six"},
    SpanCase{"TCP/IP", "TCP slash IP"}, SpanCase{"A / B", "A slash B"}, SpanCase{"Input/Output/Error", "input slash output slash error"},
    SpanCase{pieces({"shop", ".", "com", "/"}), "shop dot com slash "},
    SpanCase{pieces({"a", "@", "b"}), "a at B"},
    SpanCase{pieces({"Shop", ".", "COM"}), "shop dot com"},
    SpanCase{pieces({"HTTP", "://", "shop", ".", "com", "/", "photo", ".", "JPG"}),
             "HTTP colon slash slash shop dot com slash photo dot jpeg"},
    SpanCase{"file:///tmp", "file colon slash slash slash tmp"},
    SpanCase{pieces({"caf\u00E9", ".", "shop", ".", "com"}), "caf dot shop dot com"},
    SpanCase{pieces({"john_doe99", "@", "post", ".", "io"}), "john underscore doe nine nine at post dot io"},
    SpanCase{pieces({"nvidiadeveloper", "@", "shop", ".", "xyz"}), "NVIDIA developer at shop dot XYZ"},
    SpanCase{pieces({"www", ".", "drivesim", ".", "io", "/", "data", ".", "json"}), "WWW dot drive sim dot io slash data dot JSON"},
    // After a scheme or "www.", a last word after "dot" is written in lower case unless it is an extension.
    SpanCase{pieces({"Www", ".", "shop", ".", "uk"}), "WWW dot shop dot uk"},
    SpanCase{pieces({"www", ".", "uk", ".", "shop", ".", "com"}), "WWW dot UK dot shop dot com"},
    SpanCase{pieces({"my-shop", ".", "de", "/", "a", "~", "b"}), "my dash shop dot DE slash a tilde b"},
    SpanCase{pieces({"https", ":", "shop", ".", "com", ":", "8080"}), "HTTPS colon shop dot com colon eight zero eight zero"},
    SpanCase{"and/or", DECLINED}, SpanCase{"AND/OR", DECLINED}, SpanCase{"a b/c", DECLINED},
    SpanCase{pieces({".", "com"}), DECLINED}, SpanCase{pieces({"shop", ".", "com", "."}), DECLINED},
    SpanCase{pieces({"123", ".", "com"}), DECLINED}, SpanCase{pieces({"shop", ".", "c"}), DECLINED},
    SpanCase{pieces({"shop", ".", "museum"}), DECLINED}, SpanCase{pieces({"a", "@", "b", "@", "c"}), DECLINED},
    SpanCase{pieces({"@", "b"}), DECLINED}, SpanCase{"1.2.3", DECLINED}, SpanCase{"1.2.3.4.5", DECLINED},
    SpanCase{"1234.5.6.7", DECLINED}, SpanCase{"hello", DECLINED}, SpanCase{"3.14", DECLINED},
    SpanCase{pieces({"shop", "..", "com"}), DECLINED}, SpanCase{"", DECLINED}, SpanCase{"a/1", DECLINED}));

// The sizes are fixed so that adding, losing or doubling a word shows up here. Whoever changes a
// set has to change its number as well.
TEST(EnglishElectronic, TheWordSetsHoldTheirMembers) {
    EXPECT_EQ(electronic::PROTOCOL_UPPER->size(), 4u);
    EXPECT_EQ(electronic::BRAND->size(), 5u);
    EXPECT_EQ(electronic::CCTLD->size(), 36u);
    EXPECT_EQ(electronic::GTLD->size(), 10u);
    EXPECT_EQ(electronic::EXT_UPPER->size(), 8u);
    EXPECT_EQ(electronic::WORDS->size(), 16u);
    // Each brand must also be one of the words used to split compounds, or a label such as
    // "nvidiadeveloper" could not be taken apart.
    for (const std::string_view brand : *electronic::BRAND) EXPECT_TRUE(electronic::WORDS->contains(brand)) << brand;
    EXPECT_EQ(electronic::digit_word('0'), "zero");
    EXPECT_EQ(electronic::digit_word('9'), "nine");
    // A character that is not a digit gives an empty string, not a missing value.
    EXPECT_EQ(electronic::digit_word('a'), "");
}

// A compound is split only if it can be divided into known words without a rest: "cudadrive"
// becomes "CUDA drive", but "cudax" leaves an "x" over and stays whole. The lookup ignores case,
// as "Www" and "JPG" show.
TEST(EnglishElectronic, CasingFollowsTheFlagsAndTheSets) {
    struct Case {
        const char* word;
        // Turns on brand capitals and compound splitting: "nvidia" and "drivesim" stay as they are
        // when it is false.
        bool full_address;
        // Marks the last label, where an ending is expected. For "uk" either flag is enough to get
        // capitals, but "xyz" stays in lower case when this one is set alone.
        bool is_last;
        const char* cased;
    };
    const Case cases[] = {
        {"nvidia", true, false, "NVIDIA"},      {"cudadrive", true, false, "CUDA drive"},
        {"cudax", true, false, "cudax"},        {"earlyaccess", true, false, "early access"},
        {"nvidiadeveloper", true, false, "NVIDIA developer"}, {"drivesim", false, false, "drivesim"},
        {"nvidia", false, false, "nvidia"},     {"uk", true, true, "UK"},
        {"uk", false, true, "UK"},              {"uk", false, false, "uk"},
        {"uk", true, false, "UK"},              {"com", true, true, "com"},
        {"com", false, true, "com"},            {"xyz", true, true, "XYZ"},
        {"xyz", false, true, "xyz"},            {"Www", false, false, "WWW"},
        {"JPG", false, false, "jpeg"},          {"jpg", true, true, "jpeg"},
        {"Shop", true, false, "shop"},          {"helpdesk", true, false, "helpdesk"},
        {"prohelp", true, false, "pro help"},   {"cvs", true, false, "cvs"},
    };
    // The same word appears with different flags, so the message prints the word and both flags to
    // tell the rows apart.
    for (const auto& c : cases)
        EXPECT_EQ(electronic::case_word(c.word, c.full_address, c.is_last), c.cased)
            << c.word << " " << c.full_address << c.is_last;
}

// These helpers are checked directly because electronic::parse passes on only spans it accepts,
// which leaves empty parts and odd signs hard to reach from the table.
TEST(EnglishElectronic, LabelsRemaindersAndDomains) {
    // Letters and digits are separated even without a sign between them, so "doe99" becomes "doe
    // nine nine".
    EXPECT_EQ(electronic::render_label("john_doe99", false, false), "john underscore doe nine nine");
    EXPECT_EQ(electronic::render_label("a&b+c", true, false), "a ampersand b plus c");
    EXPECT_EQ(electronic::render_label("uk2", false, true), "uk two");  // letter runs of a mixed label are no last label
    EXPECT_EQ(electronic::render_label("", true, true), "");
    // A sign that has no word of its own turns into a space, which keeps the letters on both sides
    // apart.
    EXPECT_EQ(electronic::render_label("a!b", false, false), "a b");
    EXPECT_EQ(electronic::render_remainder("", true), "");
    EXPECT_EQ(electronic::render_remainder("a.PHP", false), "a dot PHP");
    EXPECT_EQ(electronic::render_remainder("index.html", true), "index dot HTML");
    // Not every extension is said in capitals: "html", "php" and "css" are, but "png" keeps its
    // lower case.
    EXPECT_EQ(electronic::render_remainder("photo.png", true), "photo dot png");
    // The extension rule needs a dot in front; the same letters as a whole remainder are an
    // ordinary word.
    EXPECT_EQ(electronic::render_remainder("html", false), "html");
    EXPECT_EQ(electronic::render_domain_path("shop.com/a/b.css", false), "shop dot com slash a slash b dot CSS");
    // Digits are allowed in the name as long as it is not made of digits alone, and a path may
    // follow. The ending must be letters, so "c0m" is refused.
    EXPECT_TRUE(electronic::is_bare_domain("a1.io/x"));
    EXPECT_FALSE(electronic::is_bare_domain("123.com"));
    EXPECT_FALSE(electronic::is_bare_domain("shop"));
    EXPECT_FALSE(electronic::is_bare_domain("shop.c0m"));
    EXPECT_EQ(electronic::parse_ipv4("1.2.3.4"), "one dot two dot three dot four");
    // A leading zero is spoken, since the digits are read as written and not turned into a number
    // first.
    EXPECT_EQ(electronic::parse_ipv4("010.0.0.1"), "zero one zero dot zero dot zero dot one");
    EXPECT_EQ(electronic::parse_ipv4("1.2.3.x"), DECLINED);
    EXPECT_EQ(electronic::parse_slash_words("Rock/Pop"), "rock slash pop");
    // A dot inside a part means it is no plain word, so the span is left to the domain and path
    // rules.
    EXPECT_EQ(electronic::parse_slash_words("a.b/c"), DECLINED);
    // Both sides of the at sign must be present; here the second is empty.
    EXPECT_EQ(electronic::parse_email("a@"), DECLINED);
}

}  // namespace
}  // namespace veve::tn::en
