#pragma once

#include "Lazy.h"
#include "int128.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// French number words as written digits: "quatre-vingt-dix-sept" is 97, "mille neuf cent
// quatre-vingt-quatre" 1984, with the Belgian and Swiss tens ("septante", "huitante",
// "octante", "nonante") and "et" joining a tens word to un, une or onze. The reader is shared
// by every French spoken-to-written class; its arithmetic is checked and an overflow reads as no
// number. Pure and thread-safe.
namespace veve::itn::fr::cardinal {

using WordValues = std::unordered_map<std::string_view, int64_t>;
using ScaleValues = std::unordered_map<std::string_view, int128>;

// Lower-case words, matched byte for byte; built on first use, then read-only. "vingt" is in none
// of them: it multiplies a two, three or four before it.
extern const Lazy<WordValues> ONES;
extern const Lazy<WordValues> TENS;
extern const Lazy<ScaleValues> SCALES;

// Whether "et" between the two words belongs to a number: after vingt, trente, quarante,
// cinquante or soixante and before un, une or onze ("vingt et un", "soixante et onze").
bool et_joins(std::string_view before, std::string_view after);

// The value of lower-case number words (hyphens count as spaces); nothing for an unknown word, an
// "et" that joins no tens word to un, une or onze ("vingt et trente" is two numbers), words out of
// the order of one number (in_number_order: "une dix-huit", "un douze" are an article and a number,
// "six trente" two numbers), no word, an overflow or a value of zero.
std::optional<int128> words_to_number(std::string_view text);

std::optional<std::string> parse(std::string_view span);

// Whether lower-case number words (hyphens count as spaces) stand in the order of one French
// number: below each hundred or scale word a tens word comes first and a ones word after it
// ("trente et un", "soixante douze", "quatre vingt dix sept", "dix huit"), never a ones word
// before a tens word nor two numbers below a hundred in a row ("six trente", "trente et un
// quarante deux"). "un" or "une" before "cent" or "mille" is an article, as French says a hundred
// and a thousand without it ("un mille neuf cent" is no number; "un million" is one). Words that
// are no number words are passed over.
bool in_number_order(std::string_view text);

// The sentence search's form of parse: only words in the order of one number, so that the
// digit groups of a telephone number said in pairs are never added up.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::fr::cardinal
