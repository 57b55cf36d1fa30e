#include "HindiGrammars.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/hi/measure_units.h"
#include "tn/hi/mod.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace veve::grammars::hi {
namespace {

// Every word of a number is written with a space before it; the space before the first one is
// dropped at the end.
std::string spaced(std::string_view words) {
    std::string out(" ");
    out += words;
    return out;
}

// Two digits, not "00", as the word of their value.
Fst nonzero_pair() {
    std::vector<Fst> pairs;
    for (unsigned v = 1; v <= 99; ++v) {
        std::string digits = std::to_string(v);
        if (digits.size() == 1) digits.insert(0, "0");
        pairs.push_back(cross(digits, spaced(tn::hi::table_word(v))));
    }
    return either(pairs);
}

// Two digits, "00" saying nothing.
Fst pair_or_nothing() { return either({remove("00"), nonzero_pair()}); }

// One or two digits, the first not zero, as the word of their value.
Fst leading_pair() {
    std::vector<Fst> values;
    for (unsigned v = 1; v <= 99; ++v) values.push_back(cross(std::to_string(v), spaced(tn::hi::table_word(v))));
    return either(values);
}

// Two digits and their scale word after them, or nothing for "00".
Fst scaled_pair(std::string_view scale) {
    return either({remove("00"), then({nonzero_pair(), insert(spaced(scale))})});
}

// One digit of hundreds ("do sau"); with `zero`, "0" says nothing.
Fst hundreds(bool zero) {
    std::vector<Fst> digits;
    if (zero) digits.push_back(remove("0"));
    for (unsigned d = 1; d <= 9; ++d)
        digits.push_back(
            cross(std::string(1, static_cast<char>('0' + d)), spaced(tn::hi::small_number_to_words(d * 100))));
    return either(digits);
}

// Three digits: the hundreds and the last two.
Fst below_thousand() { return then({hundreds(true), pair_or_nothing()}); }

// The count before "kharab", one to eight digits read in pairs, each pair after the first
// introduced by "sau" (12345 is "ek sau teis sau paintaalees").
Fst kharab_count() {
    std::vector<Fst> counts{leading_pair()};
    for (int pairs = 1; pairs < 4; ++pairs) counts.push_back(then({counts.back(), insert(" sau"), pair_or_nothing()}));
    return either(counts);
}

// A number without leading zeros, each word after a space: the groups from the highest scale the
// number reaches down to the hundreds.
Fst spaced_words() {
    const Fst lead = leading_pair();
    const Fst low = below_thousand();
    const std::array<std::string_view, 4> scales{"arab", "crore", "lakh", "hazaar"};
    // Below 100, and 100 to 999.
    std::vector<Fst> forms{lead, then({hundreds(false), pair_or_nothing()})};
    // A leading pair before each scale, and every lower scale after it.
    for (size_t top = 0; top < scales.size(); ++top) {
        std::vector<Fst> parts{lead, insert(spaced(scales[scales.size() - 1 - top]))};
        for (size_t lower = scales.size() - top; lower < scales.size(); ++lower)
            parts.push_back(scaled_pair(scales[lower]));
        parts.push_back(low);
        forms.push_back(then(parts));
    }
    std::vector<Fst> kharab{kharab_count(), insert(" kharab")};
    for (const std::string_view scale : scales) kharab.push_back(scaled_pair(scale));
    kharab.push_back(low);
    forms.push_back(then(kharab));
    Fst fst = either(forms);
    optimize(fst);
    return fst;
}

// The digit strings without leading zeros whose value fits a signed 64-bit integer.
Fst in_range() {
    constexpr std::string_view MAX = "9223372036854775807";
    std::vector<Fst> fits;
    for (int length = 1; length < static_cast<int>(MAX.size()); ++length)
        fits.push_back(then({byte_range('1', '9'), repeat(digit(), length - 1)}));
    for (size_t at = 0; at < MAX.size(); ++at) {
        if (MAX[at] == '0') continue;
        fits.push_back(
            then({accept(MAX.substr(0, at)), byte_range(at == 0 ? '1' : '0', static_cast<unsigned char>(MAX[at] - 1)),
                  repeat(digit(), static_cast<int>(MAX.size() - at - 1))}));
    }
    fits.push_back(accept(MAX));
    Fst fst = either(fits);
    optimize(fst);
    return fst;
}

Fst value_words() {
    const Fst words = after_leading_zeros(compose(in_range(), spaced_words()), " shunya");
    // Drops the space before the first word.
    std::vector<Fst> letters{accept(" ")};
    for (char c = 'a'; c <= 'z'; ++c) letters.push_back(accept(std::string(1, c)));
    Fst fst = compose(words, then({remove(" "), star(either(letters))}));
    optimize(fst);
    return fst;
}

std::array<std::string_view, 10> digit_names() {
    std::array<std::string_view, 10> names{};
    for (unsigned d = 0; d < 10; ++d) names[d] = tn::hi::table_word(d);
    return names;
}

// [-][digits].digits before a unit: an empty integer part is "shunya".
Fst pointed() {
    const Fst integer = text_field("integer_part", either({value_words(), insert("shunya")}));
    const Fst fraction = text_field("fractional_part", digit_by_digit(digit_names()));
    return then({integer, remove("."), fraction});
}

Fst cardinal_fields() { return then({optional(negative_field()), text_field("integer", value_words())}); }

// [-][digits].digits [scale word], the scale after optional white space.
Fst decimal_fields() {
    return then({optional(negative_field()), pointed(),
                 optional(then({gap(), text_field("quantity", any_word({"crore", "lakh", "hazaar"}))}))});
}

Fst measure_fields() {
    const Fst point = then({optional(then({negative_field(), gap()})), pointed()});
    return measure_fields_of(unit_names(tn::hi::measure::UNIT_ROWS), "ek", "ek", value_words(), point);
}

}  // namespace

Fst classify() { return classify_numbers(cardinal_fields(), decimal_fields(), measure_fields()); }

Fst verbalize() { return verbalize_numbers("rhin", "dashmlav"); }

}  // namespace veve::grammars::hi
