#include "tn/fr/context.h"

#include "ascii.h"
#include "tn/context_rules.h"
#include "tn/fr/cardinal.h"
#include "tn/fr/measure.h"
#include "tn/fr/mod.h"
#include "tn/fr/noun_gender.h"
#include "tn/fr/number_words.h"
#include "tn/fr/telephone.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace veve::tn::fr::context {
namespace {

// A number's last word before a feminine noun: "un" is "une" ("vingt et une filles",
// "quatre-vingt-une pages", "cent une nuits").
void feminine_one(std::string& word) {
    if (word == "un" || std::string_view(word).ends_with("-un")) word += 'e';
}

// Whether the word is one the speller writes for a number ("quatre-vingt-un", "cents", "et").
bool is_number_word(std::string_view word) {
    const auto part_of_number = [](std::string_view part) {
        const auto in = [part](const auto& table) { return std::find(table.begin(), table.end(), part) != table.end(); };
        if (in(SMALL) || in(TENS) || part == "et" || part == "cent" || part == "cents" || part == "vingts") return true;
        return std::any_of(SCALES.begin(), SCALES.end(), [part](const Scale& scale) {
            return part == scale.word || (part.size() == scale.word.size() + 1 && part.starts_with(scale.word) && part.ends_with('s'));
        });
    };
    size_t start = 0;
    while (true) {
        const size_t hyphen = word.find('-', start);
        if (!part_of_number(word.substr(start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start)))
            return false;
        if (hyphen == std::string_view::npos) return true;
        start = hyphen + 1;
    }
}

constexpr std::string_view DIAL[] = {"composez", "compose", "composer", "faites"};
constexpr std::string_view CALL[] = {"appelez", "appelle", "appeler", "appelez-le"};
constexpr std::string_view CODE[] = {"code", "pin", "poste"};
constexpr std::string_view BETWEEN[] = {"le", "la", "au", "est", ":", "num\u00E9ro", "numero"};
constexpr std::string_view NO_PLURALS[] = {"les", "des", "mes", "tes", "ses", "nos", "vos", "ces", "plus", "moins",
                                           "apr\u00E8s", "dans", "sous", "sans", "tr\u00E8s", "alors", "puis", "depuis",
                                           "vous", "nous", "ils", "elles", "leurs", "tous", "pas", "mais"};

// A plural word counts: "jours", "personnes".
bool counts(std::string_view word) {
    return word.size() >= 3 && (word.back() == 's' || word.back() == 'x') && !context_rules::is_one_of(word, NO_PLURALS) &&
           std::all_of(word.begin(), word.end(), [](char c) { return ascii::is_letter(c) || static_cast<unsigned char>(c) >= 0x80; });
}

// The number word before words[end] agrees with the noun, when it is a feminine one.
void agree_with(std::vector<std::string>& words, size_t end, std::string_view noun) {
    if (is_feminine_noun(noun)) feminine_one(words[end - 1]);
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, {}, spell_digits});
    context_rules::read_ranges(pieces, {" \u00E0 ", cardinal::parse, measure::parse, counts});
    // A time says its hour in agreement with its clock word itself ("vingt et une heures"): its
    // minutes count no hours.
    context_rules::agree_counts(pieces, {is_number_word, "virgule", agree_with});
}

}  // namespace veve::tn::fr::context
