#pragma once

#include "Rules.h"

#include <string>
#include <string_view>
#include <vector>

// The token shape the English, German, Spanish and French grammars share. The classify grammar
// only finds a token and names its parts: each field holds either words to be said as they are
// (w: "dollars") or a number as written, in digits, under the name of the way it is to be said
// (integer: "1250", year: "2021"). The verbalize grammar says each field in turn, a space after
// each. So the classify grammar never guesses how a number is spoken while it reads the text,
// and the spelling happens once, on one token.
//
//   tokens { money { amount: "1250" w: "dollars" amount: "50" w: "cents" preserve_order: true } }
namespace veve::grammars {

// A token of the type with the given fields, kept in their order.
Fst token(std::string_view type, const Fst& fields);
// A field of words said as they are.
Fst word(std::string_view words);
// A field of words said as they are, the words being what `value` writes.
Fst words_of(const Fst& value);
// A field whose value is what `value` writes, said by the field's speaker.
Fst number(std::string_view field, const Fst& value);

// How the verbalize grammar says one field: it reads name: "value" and writes what `spell`
// writes of the value, then a space.
struct Speaker {
    std::string field;
    Fst spell;
};

// The verbalize grammar of the name tokens and of the tokens of the given types, each a run of
// fields said by the speakers (and the w field, copied), in the order the token gives them.
Fst verbalize_fields(const std::vector<std::string_view>& types, const std::vector<Speaker>& speakers);

// Digits, read and written.
Fst digits();
// The digits of a value of 1 (any leading zeros, then 1) and of any other value.
Fst value_one();
Fst value_not_one();
// Any letters of the text in either case, written in lower case; the text itself is lower-case
// ASCII.
Fst any_case(std::string_view lower);

}  // namespace veve::grammars
