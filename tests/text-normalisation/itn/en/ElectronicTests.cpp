// Spoken e-mail and web addresses and dotted names.

#include "../../en/SpanCase.h"

#include "itn/en/electronic.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks that spoken e-mail addresses, web addresses and dotted names are joined into written
// form. The table runs whole spans through electronic::parse, with DECLINED where no address is to
// be made. The last test calls the domain helper on its own, to pin down case, ports and trailing
// words.
class SpokenElectronicTable : public veve::testing::SpanTable {};

TEST_P(SpokenElectronicTable, WritesTheSpan) { EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(English, SpokenElectronicTable, ::testing::Values(
    SpanCase{"jo dot lee at alpha dot beta", "jo.lee@alpha.beta"},
    SpanCase{"Jo Lee at Alpha dot beta", "JoLee@Alpha.beta"}, SpanCase{"info at alpha", DECLINED},
    SpanCase{"h t t p colon slash slash alpha dot beta slash docs", "http://alpha.beta/docs"},
    SpanCase{"https colon slash slash my site dot beta", "https://mysite.beta"},
    SpanCase{"h t t p s colon slash slash alpha dot beta", "https://alpha.beta"},
    SpanCase{"http colon slash slash alpha dot beta", "http://alpha.beta"},
    SpanCase{"w w w dot alpha dot beta", "www.alpha.beta"}, SpanCase{"w w w. alpha dot beta", "www.alpha.beta"},
    SpanCase{"w w w . alpha dot beta", "www.alpha.beta"},
    SpanCase{"alpha dot beta is down", "alpha.beta is down"}, SpanCase{"a b c dot beta", "abc.beta"},
    SpanCase{"version two dot oh", "version2.0"}, SpanCase{"hello world", DECLINED},
    SpanCase{"john underscore smith at alpha dot beta", "john_smith@alpha.beta"},
    SpanCase{"j dot doe two at alpha dot beta", "j.doe2@alpha.beta"},
    SpanCase{"J smith dot beta", "jsmith.beta"}, SpanCase{"alpha dash beta dot gamma", "alpha-beta.gamma"},
    SpanCase{"alpha dot beta 5g", "alpha.beta 5g"}, SpanCase{"o dot beta", "o.beta"},
    SpanCase{"jo o at alpha dot beta", "jo0@alpha.beta"},
    // A local part holding a stop word declines, leaving the address to a shorter span.
    SpanCase{"send it to john at gmail dot com", DECLINED}, SpanCase{"john at gmail dot com", "john@gmail.com"},
    SpanCase{"this at gmail dot com", DECLINED}, SpanCase{"dot", DECLINED}, SpanCase{"", DECLINED}));

TEST(EnglishSpokenElectronic, ReadsAddressParts) {
    EXPECT_EQ(electronic::parse_domain_part_with_case(""), "");
    // A "colon" with a digit word after the name is written as a port, and the capitals are kept.
    EXPECT_EQ(electronic::parse_domain_part_with_case("Alpha dot Beta colon eight"), "Alpha.Beta:8");
    // Without a "dot" or "colon" the words are not joined; only the doubled space shrinks to one.
    EXPECT_EQ(electronic::parse_domain_part_with_case("alpha the rest  of it"), "alpha the rest of it");
}

}  // namespace
}  // namespace veve::itn::en
