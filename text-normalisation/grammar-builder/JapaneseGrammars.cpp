#include "JapaneseGrammars.h"

#include "Alphabet.h"
#include "NameGrammars.h"
#include "tn/ja/mod.h"

#include <string>

namespace veve::grammars::ja {
namespace {

constexpr float NAME_COST = 1.0f, CARDINAL_COST = 0.9f, DECIMAL_COST = 0.8f;

enum class Place { thousands, hundreds, tens, units };

// Every word of a number is written with a space before it; the space before the first one is
// dropped at the end.
std::string place_words(unsigned digit, Place place) {
    std::string words;
    switch (place) {
    case Place::thousands: words = tn::ja::chunk_to_words(digit * 1000); break;
    case Place::hundreds: words = tn::ja::chunk_to_words(digit * 100); break;
    case Place::tens: words = tn::ja::chunk_to_words(digit * 10); break;
    case Place::units: words = tn::ja::chunk_to_words(digit); break;
    }
    if (words.empty()) return words;
    std::string spaced(" ");
    spaced += words;
    return spaced;
}

// One digit at its place; `nonzero`: only 1 to 9.
Fst place(Place at, bool nonzero) {
    std::vector<Fst> paths;
    for (unsigned d = nonzero ? 1 : 0; d <= 9; ++d)
        paths.push_back(cross(std::string(1, static_cast<char>('0' + d)), place_words(d, at)));
    return either(paths);
}

// Exactly four digits, "0000" saying nothing.
Fst chunk4() {
    return then({place(Place::thousands, false), place(Place::hundreds, false), place(Place::tens, false),
                 place(Place::units, false)});
}

// Exactly four digits, not all zero.
Fst nonzero_chunk4() { return compose(difference(repeat(digit(), 4), accept("0000")), chunk4()); }

// One to four digits, the first not zero.
Fst leading_chunk() {
    const Place places[] = {Place::thousands, Place::hundreds, Place::tens, Place::units};
    std::vector<Fst> lengths;
    for (int first = 0; first < 4; ++first) {
        std::vector<Fst> parts{place(places[first], true)};
        for (int rest = first + 1; rest < 4; ++rest) parts.push_back(place(places[rest], false));
        lengths.push_back(then(parts));
    }
    return either(lengths);
}

// A group of four digits with its scale word after it, or nothing for "0000".
Fst scaled_or_nothing(std::string_view scale) {
    return either({remove("0000"), then({nonzero_chunk4(), insert(scale)})});
}

// A number without leading zeros, each word after a space.
Fst spaced_words() {
    const Fst lead = leading_chunk();
    Fst fst = either({
        lead,
        then({lead, insert(" man"), chunk4()}),
        then({lead, insert(" oku"), scaled_or_nothing(" man"), chunk4()}),
        // A count of man oku: the oku group is spoken before "oku" when it is not zero.
        then({lead, insert(" man"), chunk4(), insert(" oku"), scaled_or_nothing(" man"), chunk4()}),
    });
    optimize(fst);
    return fst;
}

Fst value_words() {
    const Fst zeros = star(remove("0"));
    const Fst spaced = either({then({zeros, spaced_words()}), then({zeros, cross("0", " zero")})});
    // Drops the space before the first word.
    std::vector<Fst> letters{accept(" ")};
    for (char c = 'a'; c <= 'z'; ++c) letters.push_back(accept(std::string(1, c)));
    const Fst unspace = then({remove(" "), star(either(letters))});
    Fst fst = compose(spaced, unspace);
    optimize(fst);
    return fst;
}

Fst negative_field() { return cross("-", "negative: \"-\" "); }

// Each digit as its word, one space between ("zero go").
Fst digit_words() {
    std::vector<Fst> words;
    for (unsigned d = 0; d <= 9; ++d)
        words.push_back(cross(std::string(1, static_cast<char>('0' + d)), tn::ja::digit_word(d)));
    const Fst one = either(words);
    Fst fst = then({one, star(then({insert(" "), one}))});
    optimize(fst);
    return fst;
}

// [-][digits].digits with an optional romaji scale after it: an empty integer part is "zero".
Fst decimal_token() {
    const Fst integer = text_field("integer_part", either({value_words(), insert("zero")}));
    const Fst fraction = text_field("fractional_part", digit_words());
    const Fst gap = star(reads_only(white_space()));
    const Fst scale = then({gap, text_field("quantity", either({accept("man"), accept("oku")}))});
    Fst fst = group("tokens", group("decimal", then({optional(negative_field()), integer, remove("."), fraction,
                                                     optional(scale)})));
    optimize(fst);
    return fst;
}

Fst cardinal_token() {
    const Fst negative = negative_field();
    Fst fst = group("tokens", group("cardinal", then({optional(negative), text_field("integer", value_words())})));
    optimize(fst);
    return fst;
}

}  // namespace

Fst classify() {
    const Fst other = difference(utf8_character(), either({white_space(), digit()}));
    const Fst spaces = then({reads_only(plus(white_space())), insert(" ")});
    const Fst name = either({costing(group("tokens", text_field("name", other)), NAME_COST),
                             costing(group("tokens", text_field("name", spaces)), NAME_COST)});
    // A run of digits is one number or, beyond the speller's range, its digits as written; two
    // numbers never touch, so no run is cut in two.
    const Fst digits = either({costing(cardinal_token(), CARDINAL_COST), costing(decimal_token(), DECIMAL_COST),
                               plus(costing(group("tokens", text_field("name", digit())), NAME_COST))});
    Fst fst = then({optional(digits), star(then({plus(name), digits})), star(name)});
    optimize(fst);
    return fst;
}

Fst verbalize() {
    const Fst minus = optional(then({read_text_field("negative", remove("-")), insert("mainasu ")}));
    const Fst copy = copy_value();
    const Fst cardinal = read_group("cardinal", then({minus, read_text_field("integer", copy)}));
    const Fst decimal = read_group(
        "decimal", then({minus, read_text_field("integer_part", copy), insert(" ten "),
                         read_text_field("fractional_part", copy),
                         optional(then({insert(" "), read_text_field("quantity", copy)}))}));
    return verbalize_of({read_name(), cardinal, decimal});
}

}  // namespace veve::grammars::ja
