#include "tn/es/context.h"

#include "text.h"
#include "tn/context_rules.h"
#include "tn/es/cardinal.h"
#include "tn/es/measure.h"
#include "tn/es/mod.h"
#include "tn/es/telephone.h"
#include "tn/es/noun_gender.h"
#include "tn/es/number_words.h"
#include "tn/es/ordinal.h"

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
    // The digits after a decimal comma count nothing.
    if (begin == end || std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(end), "coma") !=
                            words.begin() + static_cast<std::ptrdiff_t>(end))
        return;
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

// A plural noun counts: "dias", "personas".
bool counts(std::string_view word) { return word.size() >= 3 && word.back() == 's' && noun_gender(word).has_value(); }

// A time says its hour in agreement with its clock word itself ("una hora", "vingt et une
// heures"): its minutes count no hours.
bool reads_count(Reading reading) {
    return reading == Reading::cardinal || reading == Reading::measure || reading == Reading::money;
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, {}, spell_digits});
    context_rules::read_ranges(pieces, {" a ", cardinal::parse, measure::parse, counts});
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        const bool noun_follows = i + 1 < pieces.size() && pieces[i + 1].reading == Reading::word;
        std::optional<Gender> after;
        if (noun_follows) after = noun_gender(pieces[i + 1].written);
        if (piece.reading == Reading::ordinal) {
            if (after == Gender::masculine) piece.spoken = ordinal::shorten_ordinal(std::move(piece.spoken));
            continue;
        }
        if (!reads_count(piece.reading)) continue;
        std::vector<std::string> words = text::split_white_space(piece.spoken);
        // The nouns inside the reading (a unit, a currency), then the one after it; the words of
        // the number itself and its decimal comma are none.
        for (size_t w = 1; w < words.size(); ++w) {
            if (is_number_word(words[w]) || words[w] == "coma") continue;
            if (const std::optional<Gender> gender = noun_gender(words[w])) agree(words, w, *gender);
        }
        if (piece.reading == Reading::cardinal && after) agree(words, words.size(), *after);
        piece.spoken = text::join_words(words);
    }
}

}  // namespace veve::tn::es::context
