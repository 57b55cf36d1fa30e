#include "tn/de/context.h"

#include "ascii.h"
#include "text.h"
#include "tn/context_rules.h"
#include "tn/de/cardinal.h"
#include "tn/de/measure.h"
#include "tn/de/mod.h"
#include "tn/de/noun_gender.h"
#include "tn/de/telephone.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veve::tn::de::context {
namespace {

// The words before an ordinal that ask for the ending "en": the prepositions that hold "dem"
// (am, im, vom, zum, beim, zur) and the articles in the dative and the genitive, and in the
// accusative masculine.
constexpr std::string_view WEAK_EN[] = {"am", "im", "vom", "zum", "beim", "zur", "dem", "den", "des", "diesem",
                                        "diesen", "dieses", "jedem", "jeden", "jedes"};
// "der", "die", "das" and their like, and "ins", "ans", "aufs" (in das, an das, auf das): "e".
constexpr std::string_view WEAK_E[] = {"der", "die", "das", "dieser", "diese", "jeder", "jede", "ins", "ans", "aufs"};
// The words of the "ein" kind, without an ending: the ordinal takes the noun's gender ("es"
// before a neuter noun, "er" else); with "e" they ask for "e", with "em", "en", "er" or "es" for "en".
constexpr std::string_view EIN_KIND[] = {"ein", "kein", "mein", "dein", "sein", "ihr", "unser", "euer"};

// The ending the word before an ordinal asks for, and the noun after it; none when the word
// asks for none.
std::optional<std::string_view> ending_after(std::string_view before, std::string_view noun) {
    const std::string word = text::lowercase(before);
    if (context_rules::is_one_of(word, WEAK_EN)) return "en";
    if (context_rules::is_one_of(word, WEAK_E)) return "e";
    if (context_rules::is_one_of(word, EIN_KIND)) return is_neuter_noun(noun) ? "es" : "er";
    for (std::string_view kind : EIN_KIND) {
        if (kind == "euer") kind = "eur";  // "eure", "eurem"
        if (!word.starts_with(kind)) continue;
        const std::string_view inflection = std::string_view(word).substr(kind.size());
        if (inflection == "e") return "e";
        if (inflection == "em" || inflection == "en" || inflection == "er" || inflection == "es") return "en";
    }
    return std::nullopt;
}

// The word with its ordinal ending ("e" or "er" after the ordinal's "t") made `ending`; a word
// that is no ordinal form stays.
bool give_ending(std::string& word, std::string_view ending) {
    size_t stem = word.size();
    if (word.ends_with("ter") || word.ends_with("ten") || word.ends_with("tes")) stem -= 2;
    else if (word.ends_with("te")) stem -= 1;
    else return false;
    word.resize(stem);
    word += ending;
    return true;
}

constexpr std::string_view DIAL[] = {"w\u00E4hlen", "w\u00E4hle", "w\u00E4hlt", "w\u00E4hlte"};
constexpr std::string_view CALL[] = {"ruf", "rufen", "ruft", "rufe", "anrufen", "notruf", "notrufnummer"};
constexpr std::string_view CODE[] = {"pin", "code", "durchwahl", "geheimzahl", "kennwort", "passwort", "tan", "puk"};
constexpr std::string_view BETWEEN[] = {"die", "den", "der", "ist", "lautet", "sie", "unter", "nummer", ":", "bitte"};
constexpr std::string_view DIAL_AFTER[] = {"w\u00E4hlen", "w\u00E4hlt", "w\u00E4hle", "anrufen", "anruft"};

// German nouns are written with a capital.
bool counts(std::string_view word) {
    return !word.empty() && (ascii::is_upper(word.front()) || word.starts_with("\u00C4") || word.starts_with("\u00D6") ||
                             word.starts_with("\u00DC"));
}

// The words before a decade's reading that stand for its article ("die neunziger jahre"), so that
// it is not said twice.
constexpr std::string_view DECADE_ARTICLES[] = {"die", "der", "den", "des", "diese", "dieser", "diesen", "jene"};

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, DIAL_AFTER, spell_digits, counts});
    context_rules::read_ranges(pieces, {" bis ", cardinal::parse, measure::parse, counts});
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading == Reading::date && i > 0 && pieces[i - 1].reading == Reading::word &&
            std::string_view(piece.spoken).starts_with("die ") &&
            context_rules::is_one_of(pieces[i - 1].written, DECADE_ARTICLES))
            piece.spoken.erase(0, 4);
        if (piece.reading != Reading::ordinal && piece.reading != Reading::date) continue;
        if (i == 0 || pieces[i - 1].reading != Reading::word) continue;
        const bool noun_follows = i + 1 < pieces.size() && pieces[i + 1].reading == Reading::word;
        const std::optional<std::string_view> ending =
            ending_after(pieces[i - 1].written, noun_follows ? std::string_view(pieces[i + 1].written) : std::string_view());
        if (!ending) continue;
        std::vector<std::string> words = text::split_white_space(piece.spoken);
        if (words.empty()) continue;
        // A date says its day first ("dritter oktober"), an ordinal its ending last.
        std::string& ordinal = piece.reading == Reading::date ? words.front() : words.back();
        if (give_ending(ordinal, *ending)) piece.spoken = text::join_words(words);
    }
}

}  // namespace veve::tn::de::context
