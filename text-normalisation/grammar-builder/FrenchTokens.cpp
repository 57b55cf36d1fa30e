/*
 * Builds the French money, date, time and ordinal tokens by asking the rule-based classes for
 * sample readings and cutting the words it needs out of their answers. speakers() comes first: it
 * makes the number speakers that the token functions take and the transducer that says marked
 * numbers. Days, months, clock times and the ordinals of one and two are written as words, while
 * years and ordinals from three on stay as digits marked for a speaker. The date, time and ordinal
 * readings are then compared with their class on sample texts, and a difference ends the build.
 */
#include "FrenchTokens.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "FrenchNumbers.h"
#include "SpokenFields.h"
#include "tn/fr/date.h"
#include "tn/fr/mod.h"
#include "tn/fr/money.h"
#include "tn/fr/ordinal.h"
#include "tn/fr/time.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace veve::grammars::fr {
namespace {

// Exits with status 1, so a failed check also fails the build step that runs the builder.
[[noreturn]] void stop(const std::string& what) {
    std::fprintf(stderr, "grammar builder: %s\n", what.c_str());
    std::exit(1);
}

// For texts the class has to read: an empty answer stops the builder, so callers can cut the
// result without testing it.
std::string read(std::optional<std::string> (*parse)(std::string_view), const std::string& text) {
    const std::optional<std::string> spoken = parse(text);
    if (!spoken) stop("the French rule-based classes do not read " + text);
    return *spoken;
}

// The day as the date class says it, "premier" for the first.
std::vector<std::string> said_days() {
    std::vector<std::string> said;
    const std::string tail = " mai";
    for (uint32_t d = 1; d <= 31; ++d) {
        const std::string spoken = read(tn::fr::date::parse, std::to_string(d) + " mai");
        // Cuts the month off by length: "premier mai" loses the four characters of " mai" and
        // leaves "premier".
        said.push_back(spoken.substr(0, spoken.size() - tail.size()));
    }
    return said;
}

// The spoken name of each month, as the date class says it.
std::vector<std::string> month_names(const std::string& first) {
    // `first` must be the class's own word for day 1, since head and tail are cut by length and
    // not compared. For "1/3/2000" the words before and after the month go, leaving "mars".
    std::vector<std::string> names;
    for (uint32_t m = 1; m <= 12; ++m) {
        const std::string text = "1/" + std::to_string(m) + "/2000";
        const std::string spoken = read(tn::fr::date::parse, text);
        const std::string head = first + " ", tail = " " + tn::fr::date::verbalize_year(2000);
        names.push_back(spoken.substr(head.size(), spoken.size() - head.size() - tail.size()));
    }
    return names;
}

std::string upper(std::string word) {
    // Changes ASCII letters only; the bytes of an accented letter pass through as they are.
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

std::string capitalised(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

// "-ieme" after the words of a number, as the ordinal class forms it: "cinq" and "neuf" become
// "cinquieme" and "neuvieme", a final "e" gives way.
Fst ieme() {
    const Fst any = star(utf8_character());
    // The last word in the singular first: "deux cents" is "deux centieme", "quatre-vingts"
    // "quatre-vingtieme"; "trois" keeps its own "s".
    const Fst plural = difference(then({any, accept("s")}), then({any, accept("trois")}));
    // Drops the plural "s" and passes every other word on unchanged, so the endings below see
    // "deux cent" but still "trois".
    const Fst singular = either({compose(plural, then({any, remove("s")})), difference(any, plural)});
    const Fst endings = either({accept("cinq"), accept("neuf"), accept("e")});
    // Leaves out the three special endings, so each word takes exactly one branch below: "quatre"
    // can only become "quatrieme", never "quatreieme".
    Fst plain = difference(any, then({any, endings}));
    return compose(singular, either({then({any, cross("cinq", "cinquieme")}), then({any, cross("neuf", "neuvieme")}),
                                     then({any, cross("e", "ieme")}), then({plain, insert("ieme")})}));
}

// From three on, the number's words made an ordinal.
Fst ordinal_words(const Fst& cardinal) {
    // Accepts 3 to 9, or two to nine digits without a leading zero, so up to 999999999. One and
    // two are kept out because ordinal_token reads them separately, with the class's own words.
    const Fst fromThree = either({byte_range('3', '9'), then({byte_range('1', '9'), digit(), repeat(optional(digit()), 7)})});
    return compose(compose(fromThree, cardinal), ieme());
}

}  // namespace

Speakers speakers() {
    const Fst cardinal = value_words();
    Speakers made{number_speaker("cardinal", cardinal, tn::fr::number_to_words), number_speaker("digits", digit_words()),
                  number_speaker("ordinal", ordinal_words(cardinal)), Fst()};
    // Filled last, because it is built from the three speakers already stored in `made`.
    made.words = spoken_words(all_of(made));
    return made;
}

std::vector<const NumberSpeaker*> all_of(const Speakers& speakers) {
    // The pointers lead into the argument, so the Speakers object must outlive every use of the
    // list.
    return {&speakers.cardinal, &speakers.digits, &speakers.ordinal};
}

Fst money_token(const Speakers& speakers) {
    MoneyReading money{
        tn::fr::money::parse,
        &speakers.digits,
        {&speakers.cardinal},
        {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"},
        {"\xE2\x82\xAC", "EUR"},
        {"billiard", "billion", "milliards", "milliard", "millions", "million", "mille"},
        15,
    };
    return grammars::money_token(money);
}

Fst date_token(const Speakers& speakers) {
    const std::vector<std::string> days = said_days();
    // Day 1 gives the word that month_names cuts from the front of its samples.
    const std::vector<std::string> names = month_names(days[0]);
    const Fst spaces = plus(reads_only(white_space()));
    // A day with any of the endings the class takes off it ("1er", "2e", "3eme").
    const Fst day = then({count_forms(1, 31, true, days), optional(reads_only(either({accept("er"), accept("eme"), accept("e")})))});
    std::vector<Fst> written;
    for (const std::string& name : names) {
        for (const std::string& form : {name, capitalised(name), upper(name)}) {
            // The class decides which spellings count: a form it does not read after "2 " is left
            // out. Those kept all write the month as the class says it.
            if (!tn::fr::date::parse("2 " + form)) continue;
            written.push_back(cross(form, name));
        }
    }
    const Fst phrase = then({day, spaces, insert(" "), either(written),
                             optional(then({spaces, insert(" "), said(speakers.cardinal, repeat(digit(), 4))}))});
    std::vector<std::string> spokenMonths;
    // The blanks around the name stand in for the separators removed below.
    for (const std::string& name : names) spokenMonths.push_back(" " + name + " ");
    const Fst months = count_forms(1, 12, true, spokenMonths);
    std::vector<Fst> numeric;
    for (const char separator : {'/', '-'}) {
        const Fst sep = remove(std::string(1, separator));
        // Both separators must be the same character, so "5-3/24" is not read here. "05/03/2024"
        // becomes "cinq mars <cardinal:2024>"; the year may have one to four digits, whereas after
        // a month name it has exactly four.
        numeric.push_back(then({count_forms(1, 31, true, days), sep, months, sep, said(speakers.cardinal, then({digit(), repeat(optional(digit()), 3)}))}));
    }
    // Four digits ending in 0 and then "s": "1990s" becomes "les annees <cardinal:1990>".
    const Fst decade = then({insert("les annees "), said(speakers.cardinal, then({byte_range('1', '9'), digit(), digit(), accept("0")})),
                             remove("s")});
    const Fst spoken = either({phrase, either(numeric), decade});
    expect_same(spoken, speakers.words, tn::fr::date::parse,
                {"1er mai 2024", "3 mars", "31 DECEMBRE 1999", "2e juin", "05/03/2024", "5-3-24", "1990s", "21/10/0"});
    Fst fst = spoken_token("date", spoken);
    optimize(fst);
    return fst;
}

Fst time_token(const Speakers& speakers) {
    const Fst blanks = star(reads_only(white_space()));
    const Fst h = then({blanks, reads_only(either({accept("h"), accept("H")}))});
    // A clock word after a time with ":" is the one the time says.
    const Fst clockWord = then({plus(reads_only(white_space())),
                                reads_only(either({any_case("heures"), any_case("heure"), accept("h"), accept("H")}))});
    // No form with the hour alone here: a colon needs its minutes, while "17h" is read as minute
    // 0.
    const Fst colon = clock_words(tn::fr::time::format_time, remove(":"), std::nullopt);
    // The clock word is read and writes nothing, so "9:00 heures" is said just like "9:00".
    const Fst spoken = either({clock_words(tn::fr::time::format_time, then({h, blanks}), h), colon, then({colon, clockWord})});
    expect_same(spoken, speakers.words, tn::fr::time::parse,
                {"17h30", "17h", "7H05", "0h", "12h15", "21h", "1h 30", "17:30", "12:00", "10 h 30", "9:00 heures", "14:30 h"});
    Fst fst = spoken_token("time", spoken);
    optimize(fst);
    return fst;
}

Fst ordinal_token(const Speakers& speakers) {
    // The endings the ordinal class reads, as it tries them.
    std::vector<Fst> forms;
    for (const tn::fr::ordinal::Ending& form : tn::fr::ordinal::ENDINGS) {
        const std::string ending(form.text);
        // One and two as the class says them with this ending, from three on "-ieme".
        const std::optional<std::string> one = tn::fr::ordinal::parse("1" + ending);
        const std::optional<std::string> two = tn::fr::ordinal::parse("2" + ending);
        std::vector<Fst> numbers;
        if (one) numbers.push_back(cross("1", *one));
        if (two) numbers.push_back(cross("2", *two));
        // Any digit string is offered, but only those the ordinal speaker says get through. That
        // shuts out 1 and 2, which would otherwise have a second reading beside the words above.
        numbers.push_back(said(speakers.ordinal, digits()));
        forms.push_back(then({either(numbers), remove(ending)}));
    }
    const Fst spoken = either(forms);
    std::vector<std::string> samples{"1er", "1re", "1ere", "1\u00E8re", "2nd", "2nde", "2e", "3e", "3\u00E8me", "5e", "9eme", "21e", "80e", "81e", "200e", "280e", "1000e", "3000e", "2000000e"};
    // Runs through the irregular stretches, such as 71 to 99 and the step past 100, where the
    // words end in different ways before "-ieme".
    for (uint32_t n = 3; n <= 120; ++n) samples.push_back(std::to_string(n) + "e");
    expect_same(spoken, speakers.words, tn::fr::ordinal::parse, samples);
    Fst fst = spoken_token("ordinal", spoken);
    optimize(fst);
    return fst;
}

}  // namespace veve::grammars::fr
