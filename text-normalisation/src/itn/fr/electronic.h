#pragma once

#include <optional>
#include <string>
#include <string_view>

// French spoken e-mail addresses: "jean point dupont arobase exemple point fr" is
// jean.dupont@exemple.fr.
namespace veve::itn::fr::electronic {

std::optional<std::string> parse(std::string_view span);

// The sentence search's form: numbers between "point" are a version or a number with a point, every
// part in digits ("dix-neuf point un point vingt-trois" is 19.1.23, "deux point zéro" 2.0); every
// other span as parse.
std::optional<std::string> parse_in_sentence(std::string_view span);

// One side of an address: each word's written form ("point" ".", "tiret" "-", "sous-tiret",
// "underscore" and "tiret du bas" "_", digit words their digits), other words as they are, all
// without separators.
std::string convert_email_part(std::string_view text);

}  // namespace veve::itn::fr::electronic
