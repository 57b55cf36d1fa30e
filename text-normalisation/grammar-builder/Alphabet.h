#pragma once

#include "Rules.h"

// The character classes every grammar shares, as acceptors over UTF-8 bytes.
namespace veve::grammars {

// One well-formed UTF-8 character (any scalar value but U+0000).
Fst utf8_character();
// ASCII white space: tab, line feed, vertical tab, form feed, carriage return and space.
Fst white_space();
// The 32 ASCII punctuation marks (printable ASCII that is neither a letter, a digit nor the space).
Fst punctuation();
// A character that is neither ASCII white space nor ASCII punctuation.
Fst word_character();
Fst digit();

// A field of a tagged token as the classify grammars write it: name: "value" and a space.
Fst text_field(std::string_view name, const Fst& value);
// A group: the name, " { ", the fields and "} ".
Fst group(std::string_view name, const Fst& fields);

// The verbalize side of the same shapes, as permute renders them: reads name: "value" and a
// space and writes what `value` writes of it; reads " name { ", the fields and " } ".
Fst read_text_field(std::string_view name, const Fst& value);
Fst read_group(std::string_view name, const Fst& fields);

// Copies any run of characters.
Fst copy_text();
// Copies the value of a rendered text field: characters in which no double quote is followed by
// a space.
Fst copy_value();

}  // namespace veve::grammars
