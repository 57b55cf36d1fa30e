/*
 * Checks how tagged text becomes a tree of fields and how that tree is written out again in its
 * possible orders. The parser turns a string into fields that hold text, nested fields or a bare
 * flag; perms orders one list of them, and permute applies such orderings at every level and
 * renders the results as strings. The small builders below make the expected trees, which are
 * compared by value. Malformed input counts as much as well-formed input here: the parser keeps
 * what it read before the point where it stops.
 */
#include "fst/driver/TagParser.h"
#include "fst/driver/permute.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using veve::fst::driver::Field;
using veve::fst::driver::permute;
using veve::fst::driver::perms;
using veve::fst::driver::TagParser;
using veve::fst::driver::Val;

// The type handed to Val decides the kind of field: a string makes text, a vector makes a group,
// and Flag makes a field without a value.
Field text(std::string name, std::string value) { return {std::move(name), Val{std::move(value)}}; }
Field group(std::string name, std::vector<Field> fields) { return {std::move(name), Val{std::move(fields)}}; }
Field flag(std::string name) { return {std::move(name), Val{Val::Flag{}}}; }

std::vector<Field> parse(std::string_view tagged) { return TagParser(tagged).fields(); }

TEST(TagParser, ReadsTheClassifyGrammarsTokens) {
    EXPECT_EQ(parse(""), std::vector<Field>{});
    EXPECT_EQ(parse("tokens { name: \"x\" }"), (std::vector<Field>{group("tokens", {text("name", "x")})}));
    EXPECT_EQ(parse("tokens { measure { cardinal { integer: \"twelve\" } units: \"kilometers\" } } "),
              (std::vector<Field>{group("tokens", {group("measure", {group("cardinal", {text("integer", "twelve")}),
                                                                     text("units", "kilometers")})})}));
    // The flag keeps no value, so the "true" after preserve_order doesn't appear in the expected
    // tree.
    EXPECT_EQ(parse("tokens { name: \"on\" } tokens { date { month: \"may\" day: \"five\" preserve_order: true } }"),
              (std::vector<Field>{group("tokens", {text("name", "on")}),
                                  group("tokens", {group("date", {text("month", "may"), text("day", "five"),
                                                                  flag("preserve_order")})})}));
}

TEST(TagParser, ReadsValuesUpToAQuoteBeforeASpace) {
    // Unquoted: only a quote and a space end it, so it runs to the end.
    EXPECT_EQ(parse("integer: 12 }"), (std::vector<Field>{text("integer", "12 }")}));
    // The quote after the colon opens the value, and the next one is followed by a space and ends
    // it, which leaves the single space between them.
    EXPECT_EQ(parse("name: \" \" "), (std::vector<Field>{text("name", " ")}));
    // The quote after a is followed by b, so it belongs to the value; only the last one has a
    // space behind it.
    EXPECT_EQ(parse("name: \"a\"b\" "), (std::vector<Field>{text("name", "a\"b")}));
    // Of the three quotes the first opens and the third ends the value, so the middle one is the
    // value itself.
    EXPECT_EQ(parse("name: \"\"\" "), (std::vector<Field>{text("name", "\"")}));
    EXPECT_EQ(parse("name: \"open"), (std::vector<Field>{text("name", "open")}));
    EXPECT_EQ(parse("name:"), (std::vector<Field>{text("name", "")}));
}

TEST(TagParser, StopsWhereItCannotRead) {
    // A closing brace without its opening one ends the top-level list.
    EXPECT_EQ(parse("a: \"1\" } b: \"2\" "), (std::vector<Field>{text("a", "1")}));
    // A field followed by neither a colon nor a brace gets an empty group, and reading stops.
    EXPECT_EQ(parse("a ! b: \"2\""), (std::vector<Field>{group("a", {})}));
    // A missing closing brace is forgiven.
    EXPECT_EQ(parse("tokens { name: \"x\" "), (std::vector<Field>{group("tokens", {text("name", "x")})}));
}

// Texts drawn from the pieces of the tagged syntax, well formed or not: read field by field they
// give what the whole list gives, and the reading stops where the list does.
TEST(TagParser, ReadsFieldByFieldWhatTheWholeListGives) {
    // Stray braces, lone quotes and a bare exclamation mark are among the pieces so that many of
    // the joined texts break off at odd places.
    static const std::vector<std::string> PIECES{"tokens", " { ", " } ", "name", ": ", "\"x\" ", "\"a b\" ",
                                                 "preserve_order: true ", "cardinal", "integer: \"12\" ", "}", "!",
                                                 " ", "\"", "date {", "\u00E9t\u00E9"};
    std::mt19937 random(20261231);
    // A count of 0 gives the empty text, so that case is drawn too.
    std::uniform_int_distribution<size_t> piece(0, PIECES.size() - 1), count(0, 24);
    for (int round = 0; round < 2000; ++round) {
        std::string tagged;
        for (size_t i = count(random); i > 0; --i) tagged += PIECES[piece(random)];
        TagParser one_by_one(tagged);
        std::vector<Field> read;
        while (std::optional<Field> field = one_by_one.field()) read.push_back(std::move(*field));
        ASSERT_EQ(read, parse(tagged)) << "round " << round << ", text \"" << tagged << "\"";
        // Once field() has given nothing, asking again must give nothing as well: the end of
        // reading is final, even with text left over.
        EXPECT_FALSE(one_by_one.field().has_value()) << "round " << round << ", text \"" << tagged << "\"";
    }
}

// Three fields have 3 x 2 x 1 = 6 orderings, and the first is the order they came in.
TEST(Perms, GivesEveryOrderingInLexicographicOrder) {
    const std::vector<Field> abc{text("a", "1"), text("b", "2"), text("c", "3")};
    const auto orderings = perms(abc);
    ASSERT_EQ(orderings.size(), 6u);
    std::vector<std::string> names;
    for (const auto& ordering : orderings) names.push_back(ordering[0].name + ordering[1].name + ordering[2].name);
    EXPECT_EQ(names, (std::vector<std::string>{"abc", "acb", "bac", "bca", "cab", "cba"}));
    // An empty list has one ordering, the empty one, not none. An empty group can thus still be
    // rendered, as "tokens { }" is further down.
    EXPECT_EQ(perms({}), (std::vector<std::vector<Field>>{{}}));
}

TEST(Permute, RendersWithTheTemplatesSpaces) {
    // A group brings a space before its name and one after each brace, and a text field ends in a
    // space. Where two such pieces meet the spaces double, and the comparison is exact, so they
    // count.
    EXPECT_EQ(permute(parse("tokens { cardinal { integer: \"twelve\" } }")),
              (std::vector<std::string>{" tokens {  cardinal { integer: \"twelve\"  }  } "}));
    // The two fields of measure can swap, while tokens and cardinal hold one field each: 1 x 2 x 1
    // = 2 renderings.
    EXPECT_EQ(permute(parse("tokens { measure { cardinal { integer: \"twelve\" } units: \"kilometers\" } }")),
              (std::vector<std::string>{
                  " tokens {  measure {  cardinal { integer: \"twelve\"  } units: \"kilometers\"  }  } ",
                  " tokens {  measure { units: \"kilometers\"  cardinal { integer: \"twelve\"  }  }  } "}));
    EXPECT_EQ(permute(parse("tokens { }")), (std::vector<std::string>{" tokens {  } "}));
    EXPECT_EQ(permute({text("a", "1"), text("b", "2"), text("c", "3")}),
              (std::vector<std::string>{"a: \"1\" b: \"2\" c: \"3\" ", "a: \"1\" c: \"3\" b: \"2\" ",
                                        "b: \"2\" a: \"1\" c: \"3\" ", "b: \"2\" c: \"3\" a: \"1\" ",
                                        "c: \"3\" a: \"1\" b: \"2\" ", "c: \"3\" b: \"2\" a: \"1\" "}));
}

TEST(Permute, PreserveOrderKeepsItsLevelButNotTheOnesBelow) {
    // The input says false but the rendering says true: the presence of the field fixes the order,
    // whatever its value.
    EXPECT_EQ(permute(parse("date { month: \"may\" day: \"five\" preserve_order: false }")),
              (std::vector<std::string>{" date { month: \"may\" day: \"five\" preserve_order: true  } "}));
    // The outer list has a single order because of its flag, and the two fields of g still swap,
    // which gives 1 x 2 = 2 renderings. The flag is itself written out, in its own place.
    const auto renderings = permute({text("x", "1"), group("g", {text("p", "1"), text("q", "2")}), flag("preserve_order")});
    EXPECT_EQ(renderings, (std::vector<std::string>{"x: \"1\"  g { p: \"1\" q: \"2\"  } preserve_order: true ",
                                                    "x: \"1\"  g { q: \"2\" p: \"1\"  } preserve_order: true "}));
}

}  // namespace
