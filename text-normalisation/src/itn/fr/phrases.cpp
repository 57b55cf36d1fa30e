/*
 * Splits a constant list of phrases into words when they are first asked for and hands out that
 * one result by reference from then on.
 */
#include "itn/fr/phrases.h"

#include "Lazy.h"

namespace veve::itn::fr::phrases {
namespace {

// Fixed expressions holding an ordinal or fraction word that ranks or counts nothing.
constexpr std::string_view FIXED_EXPRESSIONS[] = {
    "au premier abord", "en premier lieu", "en second lieu", "en premier", "en second", "premier ministre",
    "première ministre", "premiers secours", "premier plan", "second plan", "premier ordre", "second ordre",
    "première fois", "premières fois", "seconde main", "premier venu", "première venue", "premier arrivé",
    "premier servi", "premier degré", "second degré", "premier choix", "premier âge", "troisième âge",
    "quart d'heure", "quarts d'heure", "tiers monde", "tiers état", "tiers payant", "quatrième de couverture",
};

SpanWords::Expressions build_expressions() { return SpanWords::split_expressions(FIXED_EXPRESSIONS); }

// constinit makes this object ready before any dynamic initialisation runs, so code in another
// file's static initialisers can already call fixed_expressions.
constinit const Lazy<SpanWords::Expressions> EXPRESSIONS{&build_expressions};

}  // namespace

const SpanWords::Expressions& fixed_expressions() { return *EXPRESSIONS; }

}  // namespace veve::itn::fr::phrases
