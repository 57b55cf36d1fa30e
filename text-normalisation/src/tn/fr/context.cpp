#include "tn/fr/context.h"

#include "ascii.h"
#include "text.h"
#include "tn/context_rules.h"
#include "tn/fr/cardinal.h"
#include "tn/fr/measure.h"
#include "tn/fr/mod.h"
#include "tn/fr/noun_gender.h"
#include "tn/fr/number_words.h"
#include "tn/fr/telephone.h"
#include "tn/plain_word.h"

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

// "livre" is a pound before "sterling" and a book elsewhere; "manche" a round among the words of
// a game and a handle elsewhere: feminine only where the words around say so.
constexpr std::string_view GAME_WORDS[] = {"match", "partie", "jeu", "set", "tennis", "score", "victoire", "gagne",
                                           "gagn\u00E9", "perdu", "remport\u00E9", "remporte", "joueur", "joueuse"};

// Nouns of both genders with two meanings ("le tour", "la tour"; "le poste", "la poste"): feminine
// where an adjective after them has a feminine ending ("21 tours anciennes").
constexpr std::string_view HOMOGRAPHS[] = {"tour", "poste", "mode", "voile", "moule", "vase", "memoire", "critique",
                                           "solde", "pendule", "crepe", "greffe", "mousse", "physique", "manoeuvre",
                                           "garde", "guide", "aide", "enseigne", "office", "espace", "relache"};
// The endings of feminine adjectives that no masculine one has, singular (a plural takes "s").
constexpr std::string_view FEMININE_ADJECTIVE_ENDINGS[] = {"enne", "elle", "euse", "ive", "ee", "iere", "ale", "ante",
                                                           "ente", "ette", "che", "gue", "nde", "rte", "ute", "aise",
                                                           "oise", "ine", "ite", "ille", "eille", "ouce", "sse"};

bool feminine_adjective(std::string_view written) {
    std::string word = plain_lower(written);
    if (word.ends_with('s')) word.pop_back();
    if (word.size() < 4) return false;
    return std::any_of(std::begin(FEMININE_ADJECTIVE_ENDINGS), std::end(FEMININE_ADJECTIVE_ENDINGS),
                       [&word](std::string_view ending) { return word.ends_with(ending); });
}

bool feminine_homograph(const std::vector<Piece>& pieces, size_t noun) {
    const std::string word = plain_lower(pieces[noun].written);
    if (word == "livre" || word == "livres")
        return noun + 1 < pieces.size() && plain_lower(pieces[noun + 1].written) == "sterling";
    if (word == "manche" || word == "manches")
        return std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) {
            return piece.reading == Reading::word && context_rules::is_one_of(text::lowercase(piece.written), GAME_WORDS);
        });
    const std::string_view singular = word.ends_with('s') ? std::string_view(word).substr(0, word.size() - 1) : std::string_view(word);
    if (!context_rules::is_one_of(singular, HOMOGRAPHS)) return false;
    return noun + 1 < pieces.size() && pieces[noun + 1].reading == Reading::word && feminine_adjective(pieces[noun + 1].written);
}

void agree_with_homographs(std::vector<Piece>& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].reading != Reading::cardinal || pieces[i + 1].reading != Reading::word) continue;
        if (!feminine_homograph(pieces, i + 1)) continue;
        std::vector<std::string> words = text::split_white_space(pieces[i].spoken);
        if (words.empty()) continue;
        feminine_one(words.back());
        pieces[i].spoken = text::join_words(words);
    }
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, {}, spell_digits, counts});
    context_rules::read_ranges(pieces, {" \u00E0 ", cardinal::parse, measure::parse, counts});
    // A time says its hour in agreement with its clock word itself ("vingt et une heures"): its
    // minutes count no hours.
    context_rules::agree_counts(pieces, {is_number_word, "virgule", agree_with});
    agree_with_homographs(pieces);
}

}  // namespace veve::tn::fr::context
