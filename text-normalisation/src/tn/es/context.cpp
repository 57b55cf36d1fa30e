#include "tn/es/context.h"

#include "tn/context_rules.h"
#include "tn/es/cardinal.h"
#include "tn/es/measure.h"
#include "tn/es/mod.h"
#include "tn/es/noun_gender.h"
#include "tn/es/number_words.h"
#include "tn/es/ordinal.h"
#include "tn/es/telephone.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace veve::tn::es::context {
namespace {

bool is_scale(std::string_view word) {
    return word == "millon" || word == "millones" || word == "billon" || word == "billones";
}

// Whether the word is one the speller writes for a number.
bool is_number_word(std::string_view word) {
    const auto in = [word](const auto& table) { return std::find(table.begin(), table.end(), word) != table.end(); };
    return in(UNITS) || in(TENS) || in(HUNDREDS) || word == "cien" || word == "y" || word == "mil" || word == "un" ||
           word == "veintiun" || is_scale(word);
}

// The number words that end just before `end` agree with a noun of the gender: before a
// masculine noun a final "uno" is "un" ("treinta y un libros"); before a feminine one every "uno"
// or "un" of the number below its millions is "una" and every hundred ends in "as"
// ("doscientas una mil personas"), the millions themselves being masculine.
void agree(std::vector<std::string>& words, size_t end, Gender gender) {
    size_t begin = end;
    while (begin > 0 && is_number_word(words[begin - 1])) --begin;
    if (begin == end) return;
    if (gender == Gender::masculine) {
        std::string& last = words[end - 1];
        if (last == "uno" || last == "veintiuno") last.pop_back();
        return;
    }
    for (size_t i = begin; i < end; ++i) {
        if (is_scale(words[i])) begin = i + 1;
    }
    for (size_t i = begin; i < end; ++i) {
        std::string& word = words[i];
        if (word == "uno" || word == "veintiuno") word.back() = 'a';
        else if (word == "un" || word == "veintiun") word += 'a';
        else if (word.ends_with("ientos")) word.replace(word.size() - 2, 2, "as");
    }
}

constexpr std::string_view DIAL[] = {"marque", "marca", "marcar", "marcad"};
constexpr std::string_view CALL[] = {"llame", "llama", "llamar", "llamen", "llamad"};
constexpr std::string_view CODE[] = {"pin", "c\u00F3digo", "codigo", "clave", "contrase\u00F1a", "extensi\u00F3n", "extension"};
constexpr std::string_view BETWEEN[] = {"al", "el", "a", "es", "la", ":", "n\u00FAmero", "numero"};

// The number words before words[end] agree with the noun, when it is one: feminine only before a
// noun known to be feminine, masculine ("un", "veintiun") before any other noun.
void agree_with(std::vector<std::string>& words, size_t end, std::string_view noun) {
    if (const std::optional<Gender> gender = noun_gender(noun)) agree(words, end, *gender);
    else if (may_count(noun) || may_be_a_noun(noun)) agree(words, end, Gender::masculine);
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, {}, spell_digits, may_count});
    context_rules::read_ranges(pieces, {" a ", cardinal::parse, measure::parse, may_count});
    // A time says its hour in agreement with its clock word itself ("una hora"): its minutes
    // count no hours.
    context_rules::agree_counts(pieces, {is_number_word, "coma", agree_with});
    // "primero" and "tercero" before a masculine noun are "primer" and "tercer".
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].reading == Reading::ordinal && pieces[i + 1].reading == Reading::word &&
            noun_gender(pieces[i + 1].written) == Gender::masculine)
            pieces[i].spoken = ordinal::shorten_ordinal(std::move(pieces[i].spoken));
    }
}

}  // namespace veve::tn::es::context
