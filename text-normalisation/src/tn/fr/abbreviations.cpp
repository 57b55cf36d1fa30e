#include "tn/fr/abbreviations.h"

namespace veve::tn::fr::abbreviations {
namespace {

using abbreviation_reading::Abbreviation;
using enum abbreviation_reading::Place;

// By first letter; the rows of one written form in the order they are tried. Street words stand
// before the street's name in French ("av. Foch", "bd Haussmann").
constexpr Abbreviation ROWS[] = {
    {"all.", "allee", before_name, "allée"},
    {"app.", "appartement", before_number},
    {"apr. J.-C.", "apres jesus-christ", after_number},
    {"av. J.-C.", "avant jesus-christ", after_number},
    {"av.", "avenue", before_name, "avenue"},
    {"Av.", "avenue", before_name, "avenue"},
    {"avr.", "avril", month},
    {"bd", "boulevard", before_name},
    {"Bd", "boulevard", before_name},
    {"bd.", "boulevard", before_name},
    {"boul.", "boulevard", before_name},
    {"bât.", "batiment", before_number, "bâtiment"},
    {"c.-à-d.", "c'est-a-dire", inside},
    {"cf.", "confer", inside},
    {"chap.", "chapitre", before_number},
    {"Cie", "compagnie", anywhere, "compagnie"},
    {"coll.", "collection", anywhere, "collection"},
    {"déc.", "decembre", month},
    {"Dr", "docteur", before_name},
    {"Dr.", "docteur", before_name},
    {"env.", "environ", inside},
    {"esc.", "escalier", before_number},
    {"etc.", "et cetera", anywhere},
    {"ex.", "exemple", before_number},
    {"févr.", "fevrier", month},
    {"fig.", "figure", before_number, "figure"},
    {"hab.", "habitants", after_number},
    {"imp.", "impasse", before_name, "impasse"},
    {"janv.", "janvier", month},
    {"juil.", "juillet", month},
    {"M.", "monsieur", before_name},
    {"Me", "maitre", before_name},
    {"Mgr", "monseigneur", before_name},
    {"Mlle", "mademoiselle", before_name},
    {"Mlles", "mesdemoiselles", before_name},
    {"MM.", "messieurs", before_name},
    {"Mme", "madame", before_name},
    {"Mmes", "mesdames", before_name},
    {"max.", "maximum", inside},
    {"min.", "minimum", before_number},
    {"n°", "numero", before_number},
    {"N°", "numero", before_number},
    {"nº", "numero", before_number},
    {"no.", "numero", before_number},
    {"No.", "numero", before_number},
    {"no", "numero", before_number},
    {"No", "numero", before_number},
    {"nov.", "novembre", month},
    {"oct.", "octobre", month},
    {"p. ex.", "par exemple", inside},
    {"p.", "page", before_number, "page"},
    {"pp.", "pages", before_number, "pages"},
    {"pl.", "place", before_name, "place"},
    {"Pr", "professeur", before_name},
    {"Prof.", "professeur", before_name},
    {"resp.", "respectivement", inside},
    {"rte", "route", before_name, "route"},
    {"sept.", "septembre", month},
    {"sq.", "square", before_name},
    {"St", "saint", before_name},
    {"St.", "saint", before_name},
    {"Sté", "societe", anywhere, "société"},
    {"t.", "tome", before_number},
    {"tél.", "telephone", anywhere},
    {"vol.", "volume", before_number},
    {"éd.", "edition", after_number, "édition"},
};
static_assert(abbreviation_reading::in_key_order(ROWS));

constexpr std::string_view PARTICLES[] = {"de", "du", "des", "la", "le", "les", "d'", "l'"};

}  // namespace

// The rows a number follows whose letters are words too ("un vol. Il partit").
constexpr std::string_view WORD_FORMS[] = {"no", "ex", "vol", "app"};
// The words that name what a number is of, after which "No." and its like are read with no
// number after them ("Latin Alphabet No.", "la facture No.").
constexpr std::string_view NUMBER_HEADS[] = {"alphabet", "billet", "chambre", "commande", "compte", "dossier", "facture",
                                             "modele", "modèle", "piece", "pièce", "reference", "référence", "serie",
                                             "série", "telephone", "téléphone", "tome", "volume"};

const abbreviation_reading::Language FRENCH{.rows = ROWS, .particles = PARTICLES, .word_forms = WORD_FORMS, .number_heads = NUMBER_HEADS};

}  // namespace veve::tn::fr::abbreviations
