/*
 * Builds both halves of the shared token shape. Token fields are written as nested text groups,
 * and verbalize_fields builds the grammar that reads those groups back and speaks each field. The
 * order flag is written after the fields by token and removed at the same place by
 * verbalize_fields, so its spelling must stay the same in both.
 */
#include "SpokenFields.h"

#include "Alphabet.h"
#include "NameGrammars.h"

namespace veve::grammars {

Fst token(std::string_view type, const Fst& fields) {
    return group("tokens", group(type, then({fields, insert("preserve_order: true ")})));
}

Fst word(std::string_view words) { return insert("w: \"" + std::string(words) + "\" "); }

Fst words_of(const Fst& value) { return text_field("w", value); }

Fst number(std::string_view field, const Fst& value) { return text_field(field, value); }

Fst verbalize_fields(const std::vector<std::string_view>& types, const std::vector<Speaker>& speakers) {
    std::vector<Fst> said{then({read_text_field("w", copy_value()), insert(" ")})};
    for (const Speaker& speaker : speakers) said.push_back(then({read_text_field(speaker.field, speaker.spell), insert(" ")}));
    // permute renders the flag that keeps the order where the token has it: last.
    const Fst fields = then({star(either(said)), remove("preserve_order: true ")});
    std::vector<Fst> bodies{read_name()};
    for (const std::string_view type : types) bodies.push_back(read_group(type, fields));
    return verbalize_of(bodies);
}

Fst digits() { return plus(digit()); }

Fst value_one() { return then({star(accept("0")), accept("1")}); }

// Splits all digit runs with value_one, so no run matches both: "1" and "001" are ones, "0", "10"
// and "11" are not.
Fst value_not_one() { return difference(digits(), value_one()); }

Fst any_case(std::string_view lower) {
    std::vector<Fst> letters;
    for (const char c : lower) {
        const std::string same(1, c);
        if (c >= 'a' && c <= 'z') {
            // Either case is read but only lower case written: for 'k', "k" stays and "K" becomes
            // "k".
            letters.push_back(either({accept(same), cross(std::string(1, static_cast<char>(c - 'a' + 'A')), same)}));
        } else {
            letters.push_back(accept(same));
        }
    }
    return then(letters);
}

}  // namespace veve::grammars
