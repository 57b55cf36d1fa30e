#include "tn/es/noun_gender.h"

#include "tn/plain_word.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace veve::tn::es {
namespace {

// Words with a noun's ending that stand after a number as something else, sorted.
constexpr std::string_view NO_NOUNS[] = {
    "abajo",  "adentro",  "afuera",   "ahora",    "algo",     "alguna",   "algunas", "alguno",   "algunos",
    "alla",   "alli",     "ambas",    "ambos",    "aquella",  "aquellas", "arriba",  "bastante", "cada",
    "casi",   "cerca",    "como",     "contra",   "cuando",   "cuanta",   "cuantas", "cuanto",   "cuantos",
    "demasiado", "dentro", "donde",  "durante",  "ella",     "ellas",    "ello",    "ellos",    "encima",
    "entonces", "esa",    "esas",     "eso",      "esos",     "esta",     "estas",   "esto",     "estos",
    "fuera",  "hacia",    "hasta",    "juntas",   "juntos",   "luego",    "mediante", "menos",   "misma",
    "mismas", "mismo",  "les",     "los",     "las",      "nos",    "mismos",   "mucha",    "muchas",   "mucho",    "muchos",  "nada",     "ninguna",
    "ninguno", "nosotros", "nunca",   "otra",     "otras",    "otro",     "otros",   "para",     "pero",
    "poco",   "pocos",    "por",      "sin",      "con",      "ante",     "bajo",     "tras",    "desde",    "sobre",
    "segun",  "entre",    "mas",      "todos",    "todas",    "todo",     "toda",     "porque",   "aunque",
    "sino",   "tambien",  "tampoco",  "siempre",  "aqui",     "ahi",      "hoy",      "ayer",     "solo",
    "que",    "quien",    "cual",     "muy",      "son",      "eran",     "fueron",   "estan",    "estaban",
    "hay",    "habia",    "tienen",   "tenian",   "vienen",   "llegan",   "quedan",   "salen",    "entonces",
    "bien",   "mal",      "luego",    "pronto",   "temprano", "despacio", "todavia",  "aun"};

// Nouns that end as verbs do ("primos", "gramos" as "vimos", "llegamos"), by their singular.
constexpr std::string_view NOUNS_LIKE_VERBS[] = {
    "amo", "centigramo", "centimo", "gramo", "kilogramo", "microgramo", "miligramo", "prestamo", "primo",
    "racimo", "ramo", "reclamo", "tramo"};

// Nouns in "-ion" that are masculine; the others are feminine ("reunion", "region", "opinion").
constexpr std::string_view MASCULINE_ION[] = {
    "alacran", "aluvion", "anfitrion", "avion", "bastion", "camion", "centurion", "embrion", "escorpion",
    "gorrion", "guion", "ion", "sarampion", "talion"};

// Nouns whose ending gives the other gender, or that end otherwise, sorted by their singular.
constexpr std::string_view MASCULINE[] = {
    "aceite",  "arroz",    "axioma",   "bosque",   "cafe",      "camion",    "carisma",  "cheque",   "clima",
    "coche",   "cometa",   "corazon",  "diagrama", "dia",       "diente",    "dilema",   "diploma",  "dogma",
    "dolar",   "drama",    "emblema",  "enigma",   "esquema",   "estigma",   "fantasma", "genoma",   "gigabyte",
    "hombre",  "idioma",   "juguete",  "kilobyte", "lapiz",     "lema",      "mapa",     "megabyte", "mes",
    "monte",   "nombre",   "padre",    "papa",     "parque",    "pez",       "pie",      "pijama",   "planeta",
    "plasma",  "poema",    "postre",   "prisma",   "problema",  "programa",  "puente",   "restaurante", "sistema",
    "sobre",   "sofa",     "sol",      "sintoma",  "telegrama", "tema",      "teorema",  "terabyte", "tomate",
    "tranvia", "trauma",   "valle",    "viaje",    "yen",       "animal",    "hotel",    "papel",    "pastel",
    "hospital", "tunel",   "jardin",   "pan",      "dalmata",   "pirata",    "atleta",   "poeta",    "astronauta",
    "acrobata", "cosmonauta"};

constexpr std::string_view FEMININE[] = {
    "base",   "calle",   "carcel",  "carne",   "catedral", "clase",   "coliflor", "cruz",   "fase",
    "fe",     "flor",    "foto",    "frase",   "fuente",   "gente",   "imagen",   "labor",  "leche",
    "ley",    "libido",  "llave",   "luz",     "madre",    "mano",    "miel",     "moto",   "muerte",
    "mujer",  "nariz",   "nave",    "nieve",   "noche",    "nube",    "parte",    "paz",    "pared",
    "piel",   "radio",   "raiz",    "razon",   "red",      "sal",     "sangre",   "sede",   "senal",
    "serie",  "suerte",  "tarde",   "torre",   "vez",      "voz",     "especie"};

// Words in -s, beyond the ones above, that are no nouns: adverbs, pronouns and possessives,
// number words, and verbs of the second person.
constexpr std::string_view NOT_PLURAL_NOUNS[] = {
    "ademas", "antes",    "apenas",   "atras",    "cientos",  "das",      "demas",    "despues", "detras",
    "dos",    "eres",     "has",      "jamas",    "mientras", "miles",    "millones", "mis",     "nosotras",
    "nuestras", "nuestros", "pues",   "quizas",   "seis",     "sois",     "sus",      "tres",    "tus",
    "ustedes", "vas",     "vosotras", "vosotros", "vuestras", "vuestros"};

bool listed(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::optional<Gender> by_ending(std::string_view word) {
    // Nouns of people in "-ista" are of either gender ("los artistas", "las artistas").
    if (word.ends_with("ista")) return std::nullopt;
    for (const std::string_view ending : {"cion", "sion", "xion", "dad", "tad", "tud", "umbre", "triz"})
        if (word.ends_with(ending)) return Gender::feminine;
    if (word.ends_with("ion")) return listed(MASCULINE_ION, word) ? Gender::masculine : Gender::feminine;
    for (const std::string_view ending : {"aje", "or"})
        if (word.ends_with(ending)) return Gender::masculine;
    if (word.ends_with('a')) return Gender::feminine;
    if (word.ends_with('o')) return Gender::masculine;
    return std::nullopt;
}

// Whether the plain lower-case word may be a noun at all.
bool may_be_noun(std::string_view word) {
    if (word.size() < 3 || listed(NO_NOUNS, word)) return false;
    // The endings of verbs (vimos, tenemos, llegaba, llegaron) make no nouns, but for the nouns
    // that end so.
    const bool like_verb = word.ends_with('s') && listed(NOUNS_LIKE_VERBS, word.substr(0, word.size() - 1));
    for (const std::string_view verb : {"amos", "emos", "imos", "aba", "abas", "aban", "aron", "ieron", "ian", "aran", "ieran"})
        if (word.ends_with(verb) && !like_verb) return false;
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The gender of the plain lower-case word, when it is a noun the rules know.
std::optional<Gender> gender_of(const std::string& word) {
    if (!may_be_noun(word)) return std::nullopt;
    // The singular: the word itself, or without the plural's "s" or "es" ("veces" is "vez").
    std::vector<std::string> singulars{word};
    if (word.ends_with("ces")) singulars.push_back(word.substr(0, word.size() - 3) + "z");
    if (word.ends_with("es")) singulars.push_back(word.substr(0, word.size() - 2));
    if (word.ends_with('s')) singulars.push_back(word.substr(0, word.size() - 1));
    for (const std::string& singular : singulars) {
        if (listed(MASCULINE, singular)) return Gender::masculine;
        if (listed(FEMININE, singular)) return Gender::feminine;
    }
    for (const std::string& singular : singulars)
        if (singular.size() >= 3)
            if (auto gender = by_ending(singular)) return gender;
    return std::nullopt;
}

}  // namespace

std::optional<Gender> noun_gender(std::string_view written) { return gender_of(plain_lower(written)); }

bool may_be_a_noun(std::string_view written) { return may_be_noun(plain_lower(written)); }

bool may_count(std::string_view written) {
    const std::string word = plain_lower(written);
    if (!word.ends_with('s')) return false;
    if (gender_of(word)) return true;
    if (!may_be_noun(word) || listed(NOT_PLURAL_NOUNS, word)) return false;
    // Verbs of the second person: tienes, puedes, quieres, sabes.
    for (const std::string_view verb : {"ienes", "edes", "ieres", "abes", "ueres"})
        if (word.ends_with(verb)) return false;
    return true;
}

}  // namespace veve::tn::es
