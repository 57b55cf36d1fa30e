#include "ChineseGrammars.h"

#include "Alphabet.h"
#include "NameGrammars.h"
#include "tn/zh/mod.h"

#include <array>

namespace veve::grammars::zh {
namespace {

// The costs of one token: a number read as one token is cheaper than its characters one by one.
constexpr float NAME_COST = 1.0f, CARDINAL_COST = 0.9f, DECIMAL_COST = 0.8f;

// The scale words of the groups of four digits, from the units group up.
constexpr std::array<std::string_view, 4> SCALES{"", "wan", "yi", "zhao"};

std::string four_digits(uint32_t n) {
    std::string text = std::to_string(n);
    while (text.size() < 4) text.insert(0, "0");
    return text;
}

std::string with_scale(uint32_t g, int position) {
    std::string words = tn::zh::wan_group_to_words(static_cast<uint16_t>(g));
    if (position > 0) words.append(" ").append(SCALES[static_cast<size_t>(position)]);
    return words;
}

// The first group: one to four digits without a leading zero.
Fst leading_group(int position) {
    std::vector<Fst> paths;
    for (uint32_t g = 1; g <= 9999; ++g) paths.push_back(cross(std::to_string(g), with_scale(g, position)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

// The later groups of one position from `low` to `high`: exactly four digits, a space and the
// words.
Fst later_group_range(int position, uint32_t low, uint32_t high) {
    std::vector<Fst> paths;
    for (uint32_t g = low; g <= high; ++g) paths.push_back(cross(four_digits(g), " " + with_scale(g, position)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

// A later group of one position, not "0000". A gap of zeros before it (a zero group since the
// last group spoken, or its own leading zeros) is read "ling" once, except in a group above the
// units whose lower groups are all zero, as the speller reads them. "ling" is written before the
// digits are read, so the paths with and without it share their states.
struct LaterGroups {
    Fst any_group;   // no "ling"
    Fst after_gap;   // "ling" before every group
    Fst own_zeros;   // "ling" before a group below 1000
};

LaterGroups later_groups_of(int position) {
    const Fst below_thousand = later_group_range(position, 1, 999);
    const Fst from_thousand = later_group_range(position, 1000, 9999);
    const Fst ling = insert(" ling");
    LaterGroups groups{either({below_thousand, from_thousand}), {}, {}};
    groups.after_gap = then({ling, groups.any_group});
    groups.own_zeros = either({then({ling, below_thousand}), from_thousand});
    for (Fst* fst : {&groups.any_group, &groups.after_gap, &groups.own_zeros}) optimize(*fst);
    return groups;
}

Fst later_group(const LaterGroups& groups, int position, bool after_zero_group, bool lower_group_follows) {
    if (position > 0 && !lower_group_follows) return groups.any_group;
    return after_zero_group ? groups.after_gap : groups.own_zeros;
}

// Every position below the highest, each built once.
using LaterGroupTable = std::array<LaterGroups, SCALES.size() - 1>;

LaterGroupTable later_group_table() {
    LaterGroupTable table;
    for (size_t position = 0; position < table.size(); ++position)
        table[position] = later_groups_of(static_cast<int>(position));
    return table;
}

// The groups below the leading one, from `position` down to the units: "0000" says nothing.
// `after_zero_group`: a zero group stands since the last group spoken; `needs_spoken`: at least
// one of these groups must be spoken.
Fst later_groups(const LaterGroupTable& table, int position, bool after_zero_group, bool needs_spoken) {
    if (position < 0) return accept("");
    const LaterGroups& groups = table[static_cast<size_t>(position)];
    std::vector<Fst> paths;
    if (position > 0 || !needs_spoken)
        paths.push_back(then({remove("0000"), later_groups(table, position - 1, true, needs_spoken)}));
    std::vector<Fst> silent_rest;
    for (int lower = position - 1; lower >= 0; --lower) silent_rest.push_back(remove("0000"));
    paths.push_back(then({later_group(groups, position, after_zero_group, false), then(silent_rest)}));
    if (position > 0)
        paths.push_back(
            then({later_group(groups, position, after_zero_group, true), later_groups(table, position - 1, false, true)}));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

Fst value_words() {
    const LaterGroupTable later = later_group_table();
    std::vector<Fst> lengths;
    for (int leading = 0; leading < static_cast<int>(SCALES.size()); ++leading)
        lengths.push_back(then({leading_group(leading), later_groups(later, leading - 1, false, false)}));
    const Fst zeros = star(remove("0"));
    Fst fst = either({then({zeros, either(lengths)}), then({zeros, cross("0", "ling")})});
    optimize(fst);
    return fst;
}

Fst digit_words() {
    std::vector<Fst> words;
    for (char d = '0'; d <= '9'; ++d) words.push_back(cross(std::string(1, d), tn::zh::spell_digits(std::string(1, d))));
    const Fst one = either(words);
    Fst fst = then({one, star(then({insert(" "), one}))});
    optimize(fst);
    return fst;
}

Fst negative_field() { return cross("-", "negative: \"-\" "); }

Fst cardinal_fields(const Fst& value) { return then({optional(negative_field()), text_field("integer", value)}); }

// [-][digits].digits, an empty integer part spoken "ling", then an optional pinyin scale.
Fst decimal_fields(const Fst& value) {
    const Fst integer = text_field("integer_part", either({value, insert("ling")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), digit_words()));
    const Fst gap = star(reads_only(white_space()));
    const Fst scale = then({gap, text_field("quantity", either({accept("yi"), accept("wan")}))});
    return then({optional(negative_field()), integer, reads_only(accept(".")), fraction, optional(scale)});
}

}  // namespace

Fst classify() {
    const Fst value = value_words();
    const Fst character = difference(utf8_character(), white_space());
    const Fst spaces = then({reads_only(plus(white_space())), insert(" ")});
    Fst cardinal = group("tokens", group("cardinal", cardinal_fields(value)));
    optimize(cardinal);
    Fst decimal = group("tokens", group("decimal", decimal_fields(value)));
    optimize(decimal);
    Fst fst = star(either({costing(group("tokens", text_field("name", character)), NAME_COST),
                           costing(group("tokens", text_field("name", spaces)), NAME_COST),
                           costing(cardinal, CARDINAL_COST), costing(decimal, DECIMAL_COST)}));
    optimize(fst);
    return fst;
}

Fst verbalize() {
    const Fst copy = copy_value();
    const Fst minus = optional(then({read_text_field("negative", remove("-")), insert("fu ")}));
    const Fst cardinal = read_group("cardinal", then({minus, read_text_field("integer", copy)}));
    const Fst decimal = read_group(
        "decimal", then({minus, read_text_field("integer_part", copy), insert(" dian "),
                         read_text_field("fractional_part", copy),
                         optional(then({insert(" "), read_text_field("quantity", copy)}))}));
    return verbalize_of({read_name(), cardinal, decimal});
}

}  // namespace veve::grammars::zh
