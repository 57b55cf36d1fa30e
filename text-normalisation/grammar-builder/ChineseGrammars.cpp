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

// A later group: exactly four digits, "0000" saying nothing. The units group after a higher one
// takes "ling" first when it is below 1000, the only zero spoken between groups.
Fst later_group(int position) {
    std::vector<Fst> paths{remove("0000")};
    for (uint32_t g = 1; g <= 9999; ++g) {
        std::string words = " ";
        if (position == 0 && g < 1000) words += "ling ";
        paths.push_back(cross(four_digits(g), words + with_scale(g, position)));
    }
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

Fst value_words() {
    std::vector<Fst> lengths;
    std::vector<Fst> later;
    for (int position = 0; position < static_cast<int>(SCALES.size()); ++position) later.push_back(later_group(position));
    for (int leading = 0; leading < static_cast<int>(SCALES.size()); ++leading) {
        std::vector<Fst> parts{leading_group(leading)};
        for (int position = leading - 1; position >= 0; --position) parts.push_back(later[static_cast<size_t>(position)]);
        lengths.push_back(then(parts));
    }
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
