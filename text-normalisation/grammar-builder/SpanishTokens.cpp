/*
 * Builds the Spanish money, date, time and ordinal tokens, taking the spoken words from the
 * rule-based classes in tn/es instead of keeping a second list. speakers() comes first, since the
 * token functions take its result to mark digits or to check readings. Dates, times and ordinals
 * follow one path: list the written forms with their words, compare samples with the class's own
 * parse, wrap the result as a token and optimize it. Money hands its settings to the shared
 * builder.
 */
#include "SpanishTokens.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "NumberTokens.h"
#include "SpanishNumbers.h"
#include "SpokenFields.h"
#include "tn/es/date.h"
#include "tn/es/mod.h"
#include "tn/es/money.h"
#include "tn/es/ordinal.h"
#include "tn/es/time.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace veve::grammars::es {
namespace {

// Paired in speakers() with value_words(Apocope::with), so the function and the transducer must
// say a number alike.
std::string apocope_words(int64_t n) { return tn::es::money::apocope_uno(tn::es::number_to_words(n)); }

std::vector<std::string> said_days() {
    std::vector<std::string> said;
    // Day d lands at index d - 1, the order in which count_forms(1, 31, ...) is given the words.
    for (uint32_t d = 1; d <= 31; ++d) said.push_back(tn::es::number_to_words(d));
    return said;
}

// The spoken name of each month, as the date class says it.
std::vector<std::string> month_names() {
    std::vector<std::string> names;
    for (uint32_t m = 1; m <= 12; ++m) {
        const std::string text = "1/" + std::to_string(m) + "/2000";
        const std::optional<std::string> spoken = tn::es::date::parse(text);
        // The name is what remains of the spoken date between the words for day 1 with " de " and
        // " de " with the year 2000. A change in how the class says either part has to be followed
        // here.
        const std::string head = tn::es::number_to_words(1) + " de ", tail = " de " + tn::es::date::verbalize_year(2000);
        // The length test keeps the unsigned subtraction below from wrapping round when the spoken
        // text is shorter than its two ends.
        if (!spoken || spoken->size() < head.size() + tail.size()) {
            std::fprintf(stderr, "grammar builder: the Spanish date class does not read %s\n", text.c_str());
            std::exit(1);
        }
        names.push_back(spoken->substr(head.size(), spoken->size() - head.size() - tail.size()));
    }
    return names;
}

}  // namespace

Speakers speakers() {
    Speakers made{number_speaker("cardinal", value_words(Apocope::without), tn::es::number_to_words),
                  number_speaker("apocope", value_words(Apocope::with), apocope_words), number_speaker("digits", digit_words()),
                  Fst()};
    // The words are built from the three speakers, so they can be filled in only once those exist;
    // until then an empty transducer holds the place.
    made.words = spoken_words(all_of(made));
    return made;
}

std::vector<const NumberSpeaker*> all_of(const Speakers& speakers) {
    // The pointers lead into the argument and are good only as long as that object lives.
    return {&speakers.cardinal, &speakers.apocope, &speakers.digits};
}

Fst money_token(const Speakers& speakers) {
    // The reading keeps addresses of the caller's speakers, so it is used up within this call.
    MoneyReading money{
        tn::es::money::parse,
        &speakers.digits,
        {&speakers.apocope, &speakers.cardinal},
        {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"},
        {"\xE2\x82\xAC", "EUR"},
        {"billones", "billon", "mil millones", "millones", "millon", "mil"},
        9,
    };
    return grammars::money_token(money);
}

Fst date_token(const Speakers& speakers) {
    const std::vector<std::string> names = month_names();
    const Fst days = count_forms(1, 31, true, said_days());
    const Fst spaces = plus(reads_only(white_space()));
    // Blanks and "de" in any case are dropped and " de " is written once, so "3  DE  marzo" gets
    // single spaces.
    const Fst de = then({spaces, reads_only(any_case("de")), spaces, insert(" de ")});
    std::vector<Fst> written;
    // The month is read in any case but written as the date class spells it.
    for (const std::string& name : names) written.push_back(then({reads_only(any_case(name)), insert(name)}));
    // The year may be missing, but if written it needs exactly four digits here; the numeric form
    // takes one to four.
    const Fst phrase = then({days, de, either(written),
                             optional(then({de, said(speakers.cardinal, repeat(digit(), 4))}))});
    std::vector<std::string> spokenMonths;
    // The names carry " de " on both sides because the separators in a numeric date are dropped
    // without writing anything: in "05/03/2024" the month writes " de marzo de ".
    for (const std::string& name : names) spokenMonths.push_back(" de " + name + " de ");
    const Fst months = count_forms(1, 12, true, spokenMonths);
    std::vector<Fst> numeric;
    for (const char separator : {'/', '-'}) {
        // One separator serves both places, so "5/3/24" and "5-3-24" are read but "5/3-24" is not.
        const Fst sep = remove(std::string(1, separator));
        // The optional digits can match a short year in several ways, all with the same labels;
        // optimize() at the end merges them.
        numeric.push_back(then({days, sep, months, sep, said(speakers.cardinal, then({digit(), repeat(optional(digit()), 3)}))}));
    }
    // Four digits from 1000 up that end in 0, then "s": "1990s" writes "los anos " and leaves 1990
    // to the cardinal speaker.
    const Fst decade = then({insert("los anos "),
                             said(speakers.cardinal, then({byte_range('1', '9'), digit(), digit(), accept("0")})),
                             remove("s")});
    const Fst spoken = either({phrase, either(numeric), decade});
    expect_same(spoken, speakers.words, tn::es::date::parse,
                {"3 de marzo de 2024", "31 de Diciembre", "1 de enero de 1999", "05/03/2024", "5-3-24", "1990s", "21/10/0"});
    Fst fst = spoken_token("date", spoken);
    optimize(fst);
    return fst;
}

Fst time_token(const Speakers& speakers) {
    // A clock word after the time is said once, after it; with it, a full stop between the hour
    // and two-digit minutes makes a time too.
    std::vector<Fst> words;
    for (const std::string_view word : {"horas", "hora", "hrs", "hs", "h"}) words.push_back(any_case(word));
    const Fst clockWord = then({plus(reads_only(white_space())), reads_only(either(words))});
    std::vector<Fst> times;
    for (uint32_t h = 0; h < 24; ++h) {
        for (uint32_t m = 0; m < 60; ++m) {
            // All 1440 minutes of the day are listed, each with the words the time class gives
            // when a clock word follows.
            const std::string said = tn::es::time::clock_with_word(h, m), mm = (m < 10 ? "0" : "") + std::to_string(m);
            // Hours below ten are listed as "7" and "07". From ten on both spellings are equal,
            // and optimize() merges the doubled paths.
            for (const std::string& hour : {std::to_string(h), (h < 10 ? "0" : "") + std::to_string(h)}) {
                times.push_back(cross(hour + ":" + mm, said));
                times.push_back(cross(hour + "." + mm, said));
                // One-digit minutes are taken after a colon but not after a full stop: "8:7 h" is
                // read here, "8.7 h" is not.
                if (m < 10) times.push_back(cross(hour + ":" + std::to_string(m), said));
            }
        }
    }
    Fst withWord = then({either(times), clockWord});
    optimize(withWord);
    // Without a clock word the separator is a colon alone, so a bare "14.30" is no time here.
    const Fst spoken = either({clock_words(tn::es::time::format_time, remove(":"), std::nullopt), withWord});
    expect_same(spoken, speakers.words, tn::es::time::parse,
                {"17:30", "7:05", "0:00", "12:00", "08:7", "13:00", "14.30 h", "9:00 horas", "1:00 h", "21:00 h", "0:05 hrs"});
    Fst fst = spoken_token("time", spoken);
    optimize(fst);
    return fst;
}

Fst ordinal_token(const Speakers& speakers) {
    // The endings the ordinal class reads, as it tries them. Below a thousand each value is said
    // as the class says it; above, the thousands are said as the class says a whole number of
    // thousands and the rest after them, as the class says the rest alone.
    const std::vector<std::string> endings{".\u00BA", ".\u00AA", "\u00BA", "\u00AA", ".a", ".as", ".o",
                                           ".os",      ".er",      "er",      "os",      "as", "a",  "o"};
    // A form the class refuses stops the builder, so no ordinal goes into the grammar without
    // words from the class.
    const auto read = [](uint32_t n, const std::string& ending) {
        const std::optional<std::string> spoken = tn::es::ordinal::parse(std::to_string(n) + ending);
        if (!spoken) {
            std::fprintf(stderr, "grammar builder: the Spanish ordinal class does not read %u%s\n", n, ending.c_str());
            std::exit(1);
        }
        return *spoken;
    };
    std::vector<Fst> forms;
    for (const std::string& ending : endings) {
        std::vector<std::string> below, thousands;
        // "000" after the thousands adds nothing, so "21000o" is said by the thousands alone.
        std::vector<Fst> rest{cross("000", "")};
        for (uint32_t n = 1; n <= 999; ++n) {
            below.push_back(read(n, ending));
            thousands.push_back(read(n * 1000, ending));
            // The rest needs all three digits and brings its own space: "1005o" is the words for
            // 1000 and then " " with those for 5.
            rest.push_back(cross(three_digits(n), " " + below.back()));
        }
        // These samples test the joining rule against the class: 121345 must equal thousands[120],
        // a space and below[344].
        for (const uint32_t n : {1001u, 2021u, 21000u, 121345u, 999999u})
            expect_reading(tn::es::ordinal::parse, std::to_string(n) + ending,
                           thousands[n / 1000 - 1] + (n % 1000 == 0 ? "" : " " + below[n % 1000 - 1]));
        // Values from 1 to 999999 are covered: up to three digits directly, or a count of
        // thousands followed by exactly three digits.
        forms.push_back(then({either({count_forms(1, 999, false, below),
                                      then({count_forms(1, 999, false, thousands), either(rest)})}),
                              remove(ending)}));
    }
    const Fst spoken = either(forms);
    expect_same(spoken, speakers.words, tn::es::ordinal::parse, {"1.o", "3a", "2.as", "21o", "20er", "1.a", "15os", "21.\u00BA", "3.er"});
    Fst fst = spoken_token("ordinal", spoken);
    // The endings share long runs of digits and words, which are merged here after the union.
    optimize(fst);
    return fst;
}

}  // namespace veve::grammars::es
