/*
 * Builds transducers that read German money amounts, dates, times and ordinals, with wording taken
 * from the rule-based classes in tn/de. speakers() comes first, because each token builder takes
 * the number speakers it returns. The helpers tabulate what the classes say for days, months and
 * years, and the token builders join these tables with the punctuation and white space of the
 * written forms. Dates, times and ordinals are compared with the class's own parse on sample texts
 * before they are wrapped as tokens, while money hands its pieces to a shared builder.
 */
#include "GermanTokens.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "GermanNumbers.h"
#include "SpokenFields.h"
#include "tn/de/date.h"
#include "tn/de/mod.h"
#include "tn/de/money.h"
#include "tn/de/ordinal.h"
#include "tn/de/time.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace veve::grammars::de {
namespace {

std::string day_words(uint32_t day) { return tn::de::ordinal::ordinal_word_ter(day); }

// One to four digits (leading zeros read as nothing), said as the date class says the year:
// "1998" is "neunzehnhundertachtundneunzig".
Fst year_words() {
    std::vector<Fst> forms;
    for (uint32_t year = 0; year <= 9999; ++year) {
        const std::string digits = std::to_string(year);
        const std::string said = tn::de::date::verbalize_year(year);
        // Pads the year to each width from its own length up to four, so 7 is read from "7", "07",
        // "007" and "0007". No two years share a written form, which leaves one reading for each
        // input.
        for (size_t width = digits.size(); width <= 4; ++width) forms.push_back(cross(std::string(width - digits.size(), '0') + digits, said));
    }
    Fst fst = either(forms);
    optimize(fst);
    return fst;
}

// Entry 0 is day 1, matching the range 1 to 31 that date_token passes along with this list.
std::vector<std::string> said_days() {
    std::vector<std::string> said;
    for (uint32_t d = 1; d <= 31; ++d) said.push_back(day_words(d));
    return said;
}

// The spoken name of each month, as the date class says it.
std::vector<std::string> month_names() {
    std::vector<std::string> names;
    for (uint32_t m = 1; m <= 12; ++m) {
        const std::string text = "1." + std::to_string(m) + ".2000";
        const std::optional<std::string> spoken = tn::de::date::parse(text);
        const std::string head = day_words(1) + " ", tail = " " + tn::de::date::verbalize_year(2000);
        // The name is what remains of the reading once the known day words and year words are cut
        // off both ends. The length check keeps the subtraction below from wrapping around, and a
        // month that cannot be read stops the build.
        if (!spoken || spoken->size() < head.size() + tail.size()) {
            std::fprintf(stderr, "grammar builder: the German date class does not read %s\n", text.c_str());
            std::exit(1);
        }
        names.push_back(spoken->substr(head.size(), spoken->size() - head.size() - tail.size()));
    }
    return names;
}

std::string capitalised(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

std::string upper(std::string word) {
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

std::string with_umlauts(std::string word) {
    for (const auto& [plain, umlaut] : {std::pair{"ae", "\xC3\xA4"}, std::pair{"oe", "\xC3\xB6"}, std::pair{"ue", "\xC3\xBC"}}) {
        // Both spellings are two bytes long, so the replacement keeps the length, and the search
        // can resume at the same place because the new bytes never match the plain pair.
        for (size_t at = word.find(plain); at != std::string::npos; at = word.find(plain, at)) word.replace(at, 2, umlaut);
    }
    return word;
}

// The month words of a written date, "3. maerz": each written form the date class reads, with
// the name it says.
Fst written_months(const std::vector<std::string>& names) {
    std::vector<Fst> forms;
    for (const std::string& name : names) {
        // "maerz" gives "maerz", "Maerz" and "MAERZ", then "märz" and "März". Names that
        // with_umlauts leaves alone get only the first three, which avoids duplicate paths.
        std::vector<std::string> written{name, capitalised(name), upper(name)};
        if (with_umlauts(name) != name) {
            written.push_back(with_umlauts(name));
            written.push_back(capitalised(with_umlauts(name)));
        }
        for (const std::string& form : written) {
            const std::optional<std::string> spoken = tn::de::date::parse("1. " + form);
            // A spelling the date class rejects gets no path, so the grammar does not accept more
            // month words than the class.
            if (!spoken) continue;
            const std::string head = day_words(1) + " ";
            expect_reading(tn::de::date::parse, "1. " + form, head + name);
            forms.push_back(cross(form, name));
        }
    }
    return either(forms);
}

// The number's words with their last word made an ordinal, as the class makes it: a last word
// of one to twelve (thirteen to nineteen end in "zehn") takes its own ordinal form, any other
// number the ending after "s" ("zwanzigste", "einhundertste").
Fst ordinal_words(const Fst& cardinal) {
    std::vector<Fst> endings;
    Fst ownForms;
    {
        std::vector<Fst> lastWords;
        for (uint32_t n = 1; n <= 12; ++n) {
            const std::string word = tn::de::number_to_words(n);
            endings.push_back(cross(word, *tn::de::ordinal::parse(std::to_string(n) + ".")));
            lastWords.push_back(accept(word));
        }
        ownForms = either(lastWords);
    }
    const std::string twenty = *tn::de::ordinal::parse("20.");
    // What "20." says beyond the plain word for 20 is the regular ending: "zwanzigste" without
    // "zwanzig" leaves "ste".
    const std::string ending = twenty.substr(tn::de::number_to_words(20).size());
    const Fst anyText = star(byte_range(0x01, 0xFF));
    // The two branches must not overlap. "einhunderteins" ends in a word with its own form and
    // takes the first; "einhundert" does not and takes the second. Without the difference, the
    // first would also come out with the regular ending simply added.
    Fst lastWord = either({then({anyText, either(endings)}),
                           then({difference(anyText, then({anyText, ownForms})), insert(ending)})});
    optimize(lastWord);
    // One to nine digits without a leading zero, so 1 to 999999999, although the cardinal itself
    // reads further.
    const Fst value = then({byte_range('1', '9'), repeat(optional(digit()), 8)});
    return compose(compose(value, cardinal), lastWord);
}

}  // namespace

// The words member starts empty and is filled last, since it is built from the four finished
// speakers.
Speakers speakers() {
    const Fst cardinal = value_words();
    Speakers made{number_speaker("cardinal", cardinal, tn::de::number_to_words), number_speaker("digits", digit_words()),
                  number_speaker("year", year_words()), number_speaker("ordinal", ordinal_words(cardinal)), Fst()};
    made.words = spoken_words(all_of(made));
    return made;
}

// The pointers refer into the argument, so the list must not outlive it.
std::vector<const NumberSpeaker*> all_of(const Speakers& speakers) {
    return {&speakers.cardinal, &speakers.digits, &speakers.year, &speakers.ordinal};
}

Fst money_token(const Speakers& speakers) {
    MoneyReading money{
        tn::de::money::parse,
        &speakers.digits,
        {&speakers.cardinal},
        {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"},
        {"\xE2\x82\xAC", "EUR"},
        {"billiarden", "billiarde", "billionen", "billion", "milliarden", "milliarde", "millionen", "million", "tausend"},
        12,
    };
    // The reading holds pointers to the speakers, which therefore have to stay alive during this
    // call. The qualified name picks the shared builder rather than this function.
    return grammars::money_token(money);
}

Fst date_token(const Speakers& speakers) {
    const std::vector<std::string> names = month_names();
    const Fst days = count_forms(1, 31, true, said_days());
    const Fst spaces = plus(reads_only(white_space()));
    const Fst space = then({spaces, insert(" ")});
    const Fst years = then({insert(" "), said(speakers.year, digits())});
    const Fst year4 = then({insert(" "), said(speakers.year, repeat(digit(), 4))});
    // The white space before the year sits inside the optional part, so a date without a year does
    // not swallow the space after it. Here the year needs exactly four digits, unlike in the
    // numeric forms.
    const Fst phrase = then({days, remove("."), space, written_months(names), optional(then({spaces, year4}))});
    std::vector<std::string> spokenMonths;
    // The numeric forms drop their separators without writing anything, so the space between day
    // and month has to come with the month's name.
    for (const std::string& name : names) spokenMonths.push_back(" " + name);
    const Fst months = count_forms(1, 12, true, spokenMonths);
    std::vector<Fst> numeric;
    for (const char separator : {'.', '/', '-'}) {
        const Fst sep = remove(std::string(1, separator));
        // Both places use the same separator, so "5/3/24" is a date but "5/3-24" is not.
        numeric.push_back(then({days, sep, months, sep, years}));
    }
    // Four digits ending in 0 and then "s": "1990s" becomes "die ", the words of 1990 and "er
    // jahre".
    const Fst decade = then({insert("die "), said(speakers.year, then({byte_range('1', '9'), digit(), digit(), accept("0")})),
                             remove("s"), insert("er jahre")});
    const Fst spoken = either({phrase, either(numeric), decade});
    expect_same(spoken, speakers.words, tn::de::date::parse,
                {"3. maerz 2024", "3. M\xC3\xA4rz 2024", "31. Dezember 1999", "1. januar", "1.1.1100", "1.1.2000", "05.03.2024", "5/3/24", "12-11-7", "1990s", "1100s", "2000s", "21.10.2024",
                 "9. MAI"});
    Fst fst = spoken_token("date", spoken);
    optimize(fst);
    return fst;
}

Fst time_token(const Speakers& speakers) {
    const Fst uhr = then({remove(" "), reads_only(any_case("uhr"))});
    // A clock word after the time is said once, in its place; with it, a full stop between the
    // hour and two-digit minutes makes a time too.
    const Fst clockWord = then({plus(reads_only(white_space())), reads_only(either({any_case("uhr"), accept("h")}))});
    // One or two digits, a full stop and exactly two digits. Composed in front of the clock words
    // it only narrows their input: "14.30 Uhr" passes and "14.3 Uhr" does not, whereas the colon
    // form also takes one-digit minutes, as in "08:7".
    const Fst dotted = then({digit(), repeat(optional(digit()), 1), accept("."), digit(), digit()});
    const Fst withWord = then({either({clock_words(tn::de::time::clock_with_word, remove(":"), std::nullopt),
                                       compose(dotted, clock_words(tn::de::time::clock_with_word, remove("."), std::nullopt))}),
                               clockWord});
    const Fst spoken = either({clock_words(tn::de::time::format_time, remove(":"), std::nullopt),
                               clock_words(tn::de::time::format_time, then({uhr, remove(" ")}), uhr), withWord});
    expect_same(spoken, speakers.words, tn::de::time::parse,
                {"17:30", "7:05", "0:00", "12:00", "17 Uhr", "7 uhr 05", "23 UHR 59", "08:7", "9:00 Uhr", "12:00 Uhr",
                 "14.30 Uhr", "14.30 h", "9:15 uhr"});
    Fst fst = spoken_token("time", spoken);
    optimize(fst);
    return fst;
}

Fst ordinal_token(const Speakers& speakers) {
    const Fst spoken = then({said(speakers.ordinal, digits()), remove(".")});
    // The samples cover the words with their own ordinal form, the teens, round hundreds,
    // thousands and millions, and the largest number ordinal_words accepts.
    expect_same(spoken, speakers.words, tn::de::ordinal::parse,
                {"1.", "7.", "8.", "9.", "12.", "13.", "19.", "20.", "21.", "100.", "101.", "102.", "103.", "107.", "108.",
                 "110.", "111.", "112.", "117.", "1000.", "1001.", "2024.", "1000000.", "1000001.", "1000100.", "2000000.",
                 "999999999."});
    Fst fst = spoken_token("ordinal", spoken);
    optimize(fst);
    return fst;
}

}  // namespace veve::grammars::de
