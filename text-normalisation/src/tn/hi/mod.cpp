/*
 * Spells integers from one table of a hundred words and a list of scales. unsigned_to_words takes
 * the scales off the value from the largest down, and small_number_to_words spells how many there
 * are of each. number_to_words adds the sign and the word for zero through the shared
 * number_speller, and spell_digits reads single digits from the same table.
 */
#include "tn/hi/mod.h"

#include "tn/number_speller.h"

#include <array>

namespace veve::tn::hi {
namespace {

// Irregular words, one per value; not derived by a rule.
constexpr std::array<std::string_view, 100> WORDS{
    "shunya",  "ek",        "do",       "teen",       "chaar",       "paanch",      "chhah",       "saat",
    "aath",    "nau",       "das",      "gyaarah",    "baarah",      "terah",       "chaudah",     "pandrah",
    "solah",   "satrah",    "atthaarah", "unees",     "bees",        "ikkees",      "baees",       "teis",
    "chaubees", "pachchees", "chhabees", "sattaees",  "atthaees",    "untees",      "tees",        "ikattees",
    "battees", "taintees",  "chautees", "paintees",   "chhattees",   "saintees",    "adtees",      "untaalees",
    "chaalis", "iktaalees", "bayaalees", "taintaalees", "chauvaalees", "paintaalees", "chhiyaalees", "saintaalees",
    "adtaalees", "unchaas", "pachaas",  "ikyaavan",   "baavan",      "tirpan",      "chauvan",     "pachpan",
    "chhappan", "sattaavan", "atthaavan", "unsath",   "saath",       "iksath",      "baasath",     "tirsath",
    "chausath", "painsath", "chhiyaasath", "sarsath", "adsath",      "unhattar",    "sattar",      "ikhattar",
    "bahattar", "tihattar", "chauhattar", "pachahattar", "chhihattar", "satahattar", "athahattar", "unyaasi",
    "assi",    "ikyaasi",   "bayaasi",  "tiraasi",    "chauraasi",   "pachaasi",    "chhiyaasi",   "sataasi",
    "athaasi", "navaasi",   "nabbe",    "ikyaanbe",   "baanbe",      "tiraanbe",    "chauraanbe",  "pachaanbe",
    "chhiyaanbe", "sataanbe", "athaanbe", "ninyaanbe",
};

struct Scale {
    uint64_t value;
    std::string_view word;
};

// Must stay largest first: unsigned_to_words goes through the rows once and hands each remainder
// on to the next.
constexpr std::array<Scale, 5> SCALES{{
    {100'000'000'000ULL, "kharab"},
    {1'000'000'000ULL, "arab"},
    {10'000'000ULL, "crore"},
    {100'000ULL, "lakh"},
    {1'000ULL, "hazaar"},
}};

void add(std::string& out, std::string_view word) {
    if (!out.empty()) out += ' ';
    out += word;
}

}  // namespace

// The remainder keeps the index inside the table, so 105 gives the word for 5.
std::string_view table_word(unsigned value) { return WORDS[value % 100]; }

std::string small_number_to_words(uint32_t value) {
    if (value < 100) return std::string(WORDS[value]);
    // The hundreds are counted by the same function, so 12,345 goes down through 123 to 1 and
    // gains a "sau" at each step back. A value of 0 gives "shunya" here, not an empty string.
    std::string out = small_number_to_words(value / 100);
    out += " sau";
    if (value % 100 != 0) add(out, WORDS[value % 100]);
    return out;
}

std::string unsigned_to_words(uint64_t value) {
    std::string out;
    for (const Scale& scale : SCALES) {
        // Skipping a scale that does not fit keeps "shunya lakh" and the like out. 123,456 gives
        // "ek lakh", leaves 23,456 for "teis hazaar", then 456 for "chaar sau chhappan".
        if (value < scale.value) continue;
        // Below 100 for every scale but the kharab, whose count stays below 10^8.
        add(out, small_number_to_words(static_cast<uint32_t>(value / scale.value)));
        add(out, scale.word);
        value %= scale.value;
    }
    // Below 1,000 after the loop, so the count of hundreds is a single digit.
    if (value >= 100) {
        add(out, WORDS[value / 100]);
        add(out, "sau");
        value %= 100;
    }
    if (value != 0) add(out, WORDS[value]);
    return out;
}

std::string number_to_words(int64_t value) {
    // Zero needs its word passed in, since unsigned_to_words returns an empty string for it.
    return number_speller::signed_words(value, "shunya", "rhin ", unsigned_to_words);
}

std::string spell_digits(std::string_view text) { return number_speller::spell_digits(text, WORDS); }

}  // namespace veve::tn::hi
