// Words that are also units, stops inside names, and the words beside names and numerals, read
// alike on both written-to-spoken paths: a unit symbol that is a word too ("in", Spanish "mi",
// French "m'") is a unit only where the words after it make it one; a year after "c."/"ca."/
// "circa" is a year; the full stop of a firm's or a person's name word ("Bros.", "Inc.", "Jr.")
// ends no sentence where more of the name follows; a numeral after a reference word is its
// number, "v"/"v." between two names "versus", and initials their letters. Seeded generators over
// numbers of many shapes, the words after them and the names around; each failure names its text.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

// A text's words on one path, lower-cased (ASCII).
std::vector<std::string> besideNamesWords(const std::string& said) {
    std::vector<std::string> words = WrittenSentenceProperty::words_of(said);
    for (std::string& word : words)
        for (char& c : word)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return words;
}

size_t besideNamesCount(const std::vector<std::string>& words, const std::string& word) {
    return static_cast<size_t>(std::count(words.begin(), words.end(), word));
}

// Both paths of the text, which must say the same words.
std::vector<std::string> besideNamesBothPaths(const std::string& text, const std::string& lang) {
    const std::string grammar = said_on_path(true, text, lang);
    const std::string search = said_on_path(false, text, lang);
    EXPECT_EQ(besideNamesWords(grammar), besideNamesWords(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    return besideNamesWords(search);
}

bool besideNamesHoldsDigit(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

// An English year of 1100 to 1999 with tens ("eighteen fifty"), as the library says it.
std::string english_year_for_test(int year) {
    static const std::vector<std::string> units{"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                                "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                                "seventeen", "eighteen", "nineteen"};
    static const std::vector<std::string> tens{"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    const auto below_hundred = [&](int n) {
        if (n < 20) return units[static_cast<size_t>(n)];
        return tens[static_cast<size_t>(n / 10)] + (n % 10 ? " " + units[static_cast<size_t>(n % 10)] : "");
    };
    return below_hundred(year / 100) + " " + below_hundred(year % 100);
}

// A number as English writes one before a unit or a preposition: small, large, grouped, a
// decimal, a year.
std::string besideNamesNumber(std::mt19937_64& random) {
    switch (between(random, 0, 5)) {
    case 0: return std::to_string(between(random, 2, 99));
    case 1: return std::to_string(between(random, 100, 999));
    case 2: return grouped_digits(static_cast<uint64_t>(between(random, 1000, 999999)), ",");
    case 3: return std::to_string(between(random, 1, 99)) + "." + std::to_string(between(random, 1, 9));
    case 4: return std::to_string(between(random, 1066, 2030));
    default: return std::to_string(between(random, 2, 12));
    }
}

// After a number, "in" is the preposition before a name, an article, a pronoun, a number, an
// abbreviation read before its name or number ("in St. Louis", "in Vol. 2") or any word a
// preposition takes; it is the inch at the sentence's end, before a mark, before "of", "x",
// "per", before a word of size ending its phrase ("12 in wide"), with its own full stop
// ("12 in. wide") and between two measures ("5 in by 3 in").
TEST(WrittenUnitWords, InIsTheInchOnlyWhereTheWordsAfterItMakeItOne) {
    std::mt19937_64 random(142'300'000);
    const std::vector<std::string> heads{"It was built c.", "See App.", "He scored", "We saw", "Rain fell", "It rose", "They won",
                                         "Page", "Born", "There were", "Prices fell by", "About"};
    const std::vector<std::string> taken{"St. Louis.",    "Vol. 2.",        "Dr. Smith's house.", "Mt. Vernon.", "Ch. 3.",
                                         "Paris today.",  "the first half.", "a row.",           "my class.",   "March.",
                                         "total.",        "all.",           "3 tries.",           "10 cases.",   "New York.",
                                         "his time.",     "Fig. 2.",        "high school.",       "wide areas.", "long races."};
    const std::vector<std::string> sizes{"wide", "long", "high", "tall", "deep", "across", "apart"};
    const std::vector<std::string> ends{"today.", "and more.", "by noon.", "at most.", "overall."};
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string head = pick(random, heads);
        const std::string number = besideNamesNumber(random);
        // The preposition.
        {
            const std::string after = pick(random, taken);
            const std::string text = head + " " + number + " in " + after;
            const std::vector<std::string> words = besideNamesBothPaths(text, "en");
            EXPECT_EQ(besideNamesCount(words, "inches") + besideNamesCount(words, "inch"), 0u) << text;
            EXPECT_GE(besideNamesCount(words, "in"), 1u) << text;
            EXPECT_FALSE(besideNamesHoldsDigit(words)) << text;
            ++checked;
        }
        // The unit, in one of its places.
        {
            std::string text;
            switch (between(random, 0, 6)) {
            case 0: text = head + " " + number + " in."; break;
            case 1: text = head + " " + number + " in " + pick(random, sizes) + " " + pick(random, ends); break;
            case 2: text = head + " " + number + " in. " + pick(random, sizes) + " " + pick(random, ends); break;
            case 3: text = head + " " + number + " in of rain today."; break;
            case 4: text = head + " " + number + " in x " + std::to_string(between(random, 2, 40)) + " in."; break;
            case 5: text = head + " " + number + " in by " + std::to_string(between(random, 2, 40)) + " in today."; break;
            default: text = head + " " + number + " in, then more."; break;
            }
            const std::vector<std::string> words = besideNamesBothPaths(text, "en");
            EXPECT_GE(besideNamesCount(words, "inches") + besideNamesCount(words, "inch"), 1u) << text;
            EXPECT_EQ(besideNamesCount(words, "in"), 0u) << text;
            EXPECT_FALSE(besideNamesHoldsDigit(words)) << text;
            // Its own full stop is no sentence end inside the sentence.
            EXPECT_EQ(besideNamesCount(words, "."), 1u) << text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

// Spanish "mi" after a number is the possessive before its noun ("5 mi hermanos") and the mile
// before "de" or at the end; a French unit letter before an apostrophe is the elided word ("les 5
// m'ont dit"), never the unit.
TEST(WrittenUnitWords, OtherLanguagesWordsThatAreUnitsStayWords) {
    std::mt19937_64 random(142'310'000);
    const std::vector<std::string> nouns{"hermanos", "amigos", "padres", "primos", "libros", "casas"};
    const std::vector<std::string> elided{"m'ont", "s'en", "l'ont", "t'aiment", "m\u2019ont", "l\u2019a", "s'y", "L'ont"};
    for (int round = 0; round < 120; ++round) {
        const int n = between(random, 2, 999);
        {
            const std::string text = "Tengo " + std::to_string(n) + " mi " + pick(random, nouns) + " hoy.";
            const std::vector<std::string> words = besideNamesBothPaths(text, "es");
            EXPECT_EQ(besideNamesCount(words, "mi"), 1u) << text;
            EXPECT_EQ(besideNamesCount(words, "millas") + besideNamesCount(words, "milla"), 0u) << text;
        }
        {
            const std::string text = "Son " + std::to_string(n) + (between(random, 0, 1) ? " mi de distancia." : " mi.");
            const std::vector<std::string> words = besideNamesBothPaths(text, "es");
            EXPECT_EQ(besideNamesCount(words, "millas"), 1u) << text;
            EXPECT_EQ(besideNamesCount(words, "mi"), 0u) << text;
        }
        {
            const std::string word = pick(random, elided);
            const std::string text = "Les " + std::to_string(n) + " " + word + " dit.";
            const std::vector<std::string> words = besideNamesBothPaths(text, "fr");
            for (const bool grammar : {false, true}) EXPECT_NE(said_on_path(grammar, text, "fr").find(" " + word + " "), std::string::npos) << text;
            for (const char* unit : {"metres", "secondes", "litres", "tonnes"}) EXPECT_EQ(besideNamesCount(words, unit), 0u) << text;
        }
    }
}

// A name's word with its full stop ("Bros.", "Co.", "Inc.", "Jr.", "Hnos.", "S.A.", "Cie.")
// before more of the name ("Co.", "Ltd.", "Pictures", "Day") ends no sentence: no stop is said
// after it; before a word that begins a sentence ("The", "He", "La", "Il") its stop stays the
// sentence's end. Both paths alike.
TEST(WrittenNameStops, ANamesWordEndsNoSentenceWhereMoreOfTheNameFollows) {
    struct Row {
        std::string lang, written, said;
        std::vector<std::string> more, starts, names, tails;
    };
    const std::vector<Row> rows{
        {"en", "Bros.", "brothers", {"Co.", "Ltd.", "Pictures", "Circus", "Motors"}, {"The", "He", "It", "We", "They", "This"},
         {"Smith", "Warner", "Ringling", "Jones"}, {"today", "yesterday", "again", "now"}},
        {"en", "Co.", "company", {"Ltd.", "Inc.", "Holdings", "Building", "Group"}, {"The", "She", "It", "There", "Its"},
         {"Ford Motor", "Acme", "Tokyo Power"}, {"today", "again", "now"}},
        {"en", "Inc.", "incorporated", {"Pictures", "Building", "Magazine", "Group"}, {"The", "It", "Its", "They", "We"},
         {"Acme", "Apple", "Initech"}, {"today", "again"}},
        {"en", "Corp.", "corporation", {"Tower", "Headquarters", "Building"}, {"The", "He", "It", "Its"}, {"Acme", "Umbrella"}, {"today"}},
        {"en", "Ltd.", "limited", {"Group", "Partners", "Building"}, {"The", "It", "Its", "We"}, {"Acme", "Smith"}, {"today"}},
        {"en", "Jr.", "junior", {"Day", "High", "Boulevard", "Park"}, {"He", "The", "His", "It"}, {"Martin Luther King", "Sammy Davis"}, {"today"}},
        {"es", "Hnos.", "hermanos", {"Cía.", "Asociados", "Editores"}, {"La", "El", "Ellos", "Hoy"}, {"P\u00E9rez", "G\u00F3mez"}, {"hoy", "ahora"}},
        {"es", "S.A.", "sociedad anonima", {"Madrid", "Barcelona", "Internacional"}, {"La", "El", "Su", "Los"}, {"Acme", "Tecnos"}, {"hoy"}},
        {"fr", "S.A.", "societe anonyme", {"Paris", "Lyon", "International"}, {"La", "Le", "Il", "Elle", "L'entreprise"}, {"Durand", "Acme"}, {"demain", "hier"}},
        {"fr", "Cie.", "compagnie", {"Paris", "Lyon"}, {"Il", "Le", "Elle", "Les"}, {"Durand", "Martin et"}, {"demain"}},
    };
    std::mt19937_64 random(142'320'000);
    const std::vector<std::string> opens_en{"Write to", "We met", "Ask", "I called"};
    const std::vector<std::string> opens_es{"Escriba a", "Llamamos a"};
    const std::vector<std::string> opens_fr{"\u00C9crivez \u00E0", "Nous appelons"};
    int checked = 0;
    for (int round = 0; round < 200; ++round) {
        const Row& row = rows[static_cast<size_t>(round) % rows.size()];
        const std::vector<std::string>& opens = row.lang == "en" ? opens_en : row.lang == "es" ? opens_es : opens_fr;
        const std::string head = pick(random, opens) + " " + pick(random, row.names) + " " + row.written + " ";
        const std::string tail = pick(random, row.tails);
        const std::vector<std::string> said = besideNamesWords(row.said);
        {
            const std::string text = head + pick(random, row.more) + " " + tail + ".";
            const std::vector<std::string> words = besideNamesBothPaths(text, row.lang);
            EXPECT_EQ(besideNamesCount(words, "."), 1u) << row.lang << ": " << text;
            EXPECT_EQ(words.back(), ".") << row.lang << ": " << text;
            EXPECT_NE(std::search(words.begin(), words.end(), said.begin(), said.end()), words.end()) << row.lang << ": " << text;
        }
        {
            const std::string start = pick(random, row.starts);
            const std::string text = head + start + " " + tail + ".";
            const std::vector<std::string> words = besideNamesBothPaths(text, row.lang);
            std::vector<std::string> ended = said;
            ended.push_back(".");
            EXPECT_EQ(besideNamesCount(words, "."), 2u) << row.lang << ": " << text;
            EXPECT_NE(std::search(words.begin(), words.end(), ended.begin(), ended.end()), words.end()) << row.lang << ": " << text;
        }
        checked += 2;
    }
    EXPECT_EQ(checked, 400);
}

// A year after "c.", "ca.", "ca", "circa" (spaced, glued, at any place of a sentence, before the
// preposition "in" and a name) is said as a year ("eighteen fifty") on both paths; in French and
// Spanish "ca." is "circa" before the year as the language says it.
TEST(WrittenYears, AYearAfterCircaIsAYearOnBothPaths) {
    std::mt19937_64 random(142'330'000);
    const std::vector<std::string> circas{"c. ", "ca. ", "ca ", "circa ", "c.", "ca.", "Circa "};
    const std::vector<std::string> heads{"It was built", "The house dates from", "Painted", "Founded", "Written"};
    const std::vector<std::string> tails{"", ".", " in St. Louis.", " in Paris.", ", it says.", " by Dr. Smith.", " in Vol. 2.",
                                         " and later.", " (see p. 4)."};
    for (int round = 0; round < 200; ++round) {
        const int year = between(random, 1100, 1999);
        if (year % 100 < 10) continue;  // "nineteen oh five" and "fifteen hundred" are years too, said otherwise
        const std::string circa = pick(random, circas);
        const std::string text = (circa == "Circa " ? "" : pick(random, heads) + " ") + circa + std::to_string(year) + pick(random, tails);
        const std::vector<std::string> words = besideNamesBothPaths(text, "en");
        const std::vector<std::string> said = besideNamesWords("circa " + english_year_for_test(year));
        EXPECT_NE(std::search(words.begin(), words.end(), said.begin(), said.end()), words.end()) << text;
        EXPECT_EQ(besideNamesCount(words, "thousand") + besideNamesCount(words, "inches"), 0u) << text;
        EXPECT_FALSE(besideNamesHoldsDigit(words)) << text;
    }
    for (const char* lang : {"fr", "es"}) {
        for (int round = 0; round < 20; ++round) {
            const std::string text = std::string(lang == std::string("fr") ? "Construit " : "Construido ") + "ca. " +
                                     std::to_string(between(random, 1100, 1999)) + ".";
            const std::vector<std::string> words = besideNamesBothPaths(text, lang);
            EXPECT_EQ(besideNamesCount(words, "circa"), 1u) << lang << ": " << text;
            EXPECT_EQ(besideNamesCount(words, "ca"), 0u) << lang << ": " << text;
            EXPECT_FALSE(besideNamesHoldsDigit(words)) << lang << ": " << text;
        }
    }
}

// A numeral after a reference word, abbreviated with or without its stop, in lower case or with a
// capital, is said as its number, in every language ("see fig. I", "vol. II", "ch. IV", "Vol 3",
// "Bd. II", "Kap. V", "tome II", "vol. I", "fig. I"); after "fig." the pronoun "I" before a verb
// stays a word ("a fig. I liked it").
TEST(WrittenNumerals, ANumeralAfterAReferenceWordIsItsNumber) {
    struct Words {
        std::string lang;
        std::vector<std::pair<std::string, std::string>> references;  // as written, as said
        std::vector<std::string> numbers;                              // 1 to 12, as said
        std::vector<std::string> heads, tails;
    };
    const std::vector<Words> languages{
        {"en", {{"fig.", "figure"}, {"Fig.", "figure"}, {"vol.", "volume"}, {"Vol.", "volume"}, {"Vol", "volume"}, {"ch.", "chapter"},
                {"part", "part"}, {"Part", "Part"}, {"appendix", "appendix"}, {"bk.", "book"}},
         {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"},
         {"see", "as in", "read", "compare"}, {"", ".", " and the notes.", " of the report.", ", then go on.", " in the text."}},
        {"de", {{"Bd.", "band"}, {"Kap.", "kapitel"}, {"Teil", "Teil"}, {"Abb.", "abbildung"}, {"Band", "Band"}},
         {"eins", "zwei", "drei", "vier", "fuenf", "sechs", "sieben", "acht", "neun", "zehn", "elf", "zwoelf"},
         {"siehe", "wie in", "lies"}, {"", ".", " und weiter.", ", dann mehr."}},
        {"fr", {{"vol.", "volume"}, {"tome", "tome"}, {"chap.", "chapitre"}, {"fig.", "figure"}},
         {"un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix", "onze", "douze"},
         {"voir", "comme dans", "lire"}, {"", ".", " et la suite.", ", puis plus."}},
        {"es", {{"tomo", "tomo"}, {"vol.", "volumen"}, {"fig.", "figura"}, {"cap.", "capitulo"}},
         {"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez", "once", "doce"},
         {"vea", "como en", "lea"}, {"", ".", " y lo demas.", ", luego mas."}},
    };
    const std::vector<std::string> numerals{"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    std::mt19937_64 random(142'340'000);
    for (int round = 0; round < 240; ++round) {
        const Words& of = languages[static_cast<size_t>(round) % languages.size()];
        const auto& [reference, reference_said] = pick(random, of.references);
        const size_t n = static_cast<size_t>(between(random, 0, 11));
        const std::string text = pick(random, of.heads) + " " + reference + " " + numerals[n] + pick(random, of.tails);
        const std::vector<std::string> words = besideNamesBothPaths(text, of.lang);
        std::vector<std::string> said = besideNamesWords(reference_said + " " + of.numbers[n]);
        EXPECT_NE(std::search(words.begin(), words.end(), said.begin(), said.end()), words.end()) << of.lang << ": " << text;
    }
    // The pronoun after a word that is a word too.
    for (const std::string text : {"I ate a fig. I liked it.", "It was a fig. I think so.", "She had a fig. I was glad."}) {
        const std::vector<std::string> words = besideNamesBothPaths(text, "en");
        EXPECT_EQ(besideNamesCount(words, "one") + besideNamesCount(words, "figure"), 0u) << text;
    }
}

// "v", "v." (and "vs", "vs.") between two capitalised names is "versus" on both paths; with a
// capital it stays a ruler's number or an initial ("Henry V", "John V. Smith"); a "v" after a
// word in lower case stays.
TEST(WrittenNames, AVBetweenTwoNamesIsVersus) {
    std::mt19937_64 random(142'350'000);
    const std::vector<std::string> sides{"Liverpool", "Chelsea", "Smith", "Jones", "Roe", "Wade", "Team A", "Team B", "Brown", "Arsenal"};
    const std::vector<std::string> marks{"v", "v.", "vs", "vs."};
    const std::vector<std::string> tails{"", ".", " was decided.", " is today.", ", they said."};
    for (int round = 0; round < 160; ++round) {
        const std::string text = pick(random, sides) + " " + pick(random, marks) + " " + pick(random, sides) + pick(random, tails);
        const std::vector<std::string> words = besideNamesBothPaths(text, "en");
        EXPECT_EQ(besideNamesCount(words, "versus"), 1u) << text;
        EXPECT_EQ(besideNamesCount(words, "v") + besideNamesCount(words, "vs"), 0u) << text;
        EXPECT_LE(besideNamesCount(words, "."), 1u) << text;
    }
    for (const std::string text : {"Henry V. He left.", "John V. Smith came.", "see item v. The next one", "plan v today"}) {
        const std::vector<std::string> words = besideNamesBothPaths(text, "en");
        EXPECT_EQ(besideNamesCount(words, "versus"), 0u) << text;
    }
}

// Initials: capital letters with their stops in a run before a name, or one between two names,
// are said as the letters, never a numeral, a title or a sentence's end, in en/de/es/fr on both
// paths; rulers' numerals and German "i. A." keep their readings.
TEST(WrittenNames, InitialsAreTheirLetters) {
    std::mt19937_64 random(142'360'000);
    const std::vector<std::string> surnames{"Tolkien", "Lewis", "Lenin", "Pei", "Lawrence", "Müller", "García", "Dupont", "Smith"};
    const std::string letters = "ABCDHIJMRSVWX";
    const std::vector<std::string> langs{"en", "de", "es", "fr"};
    const std::vector<std::string> heads_en{"Written by", "We met", "Signed"};
    const std::vector<std::string> heads_de{"Gezeichnet", "Geschrieben von", "Wir trafen"};
    const std::vector<std::string> heads_es{"Escrito por", "Vimos a"};
    const std::vector<std::string> heads_fr{"Écrit par", "Nous avons vu"};
    for (int round = 0; round < 200; ++round) {
        const std::string& lang = langs[static_cast<size_t>(round) % langs.size()];
        const std::vector<std::string>& heads = lang == "en" ? heads_en : lang == "de" ? heads_de : lang == "es" ? heads_es : heads_fr;
        std::string run, said;
        for (int k = between(random, 2, 3); k > 0; --k) {
            const char letter = letters[static_cast<size_t>(between(random, 0, static_cast<int>(letters.size()) - 1))];
            run += std::string(1, letter) + ". ";
            said += std::string(1, letter) + " ";
        }
        const std::string surname = pick(random, surnames);
        const std::string text = pick(random, heads) + " " + run + surname + (between(random, 0, 1) ? "." : " today.");
        const std::vector<std::string> words = besideNamesBothPaths(text, lang);
        const std::vector<std::string> wanted = besideNamesWords(said + surname);
        EXPECT_NE(std::search(words.begin(), words.end(), wanted.begin(), wanted.end()), words.end()) << lang << ": " << text;
        EXPECT_EQ(besideNamesCount(words, "."), 1u) << lang << ": " << text;
    }
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> kept{
        {"en", {"Henry VIII was king.", "eighth"}},          {"en", {"Louis XIV was king.", "fourteenth"}},
        {"de", {"Ludwig XIV. war König.", "vierzehnte"}}, {"de", {"Gezeichnet i. A. Müller.", "auftrag"}},
        {"de", {"Der I. Weltkrieg begann.", "erste"}},        {"fr", {"Louis XIV fut roi.", "quatorze"}},
        {"es", {"Felipe VI es rey.", "sexto"}}};
    for (const auto& [lang, row] : kept) {
        const std::vector<std::string> words = besideNamesBothPaths(row.first, lang);
        EXPECT_EQ(besideNamesCount(words, row.second), 1u) << lang << ": " << row.first;
    }
}

}  // namespace
}  // namespace veve::testing
