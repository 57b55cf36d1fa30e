#pragma once

#include "tn/Stretch.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veve::tn::abbreviation_reading {
struct Language;
}  // namespace veve::tn::abbreviation_reading
namespace veve::tn::roman_reading {
struct Language;
}  // namespace veve::tn::roman_reading
namespace veve::tn::rate_reading {
struct Language;
}  // namespace veve::tn::rate_reading
namespace veve::tn::number_shapes {
struct Language;
}  // namespace veve::tn::number_shapes
namespace veve::tn::unit_words {
struct Language;
}  // namespace veve::tn::unit_words
namespace veve::tn::height_reading {
struct Language;
}  // namespace veve::tn::height_reading
namespace veve::tn::tilde_reading {
struct Language;
}  // namespace veve::tn::tilde_reading

// The first readings every language shares (tn/Stretch.h): written tokens whose reading depends
// on the words around them, found over the sentence as written before any class reads it. Each
// language names its words. Pure and thread-safe.
namespace veve::tn::first_readings {

using Words = std::span<const std::string_view>;
using Reader = std::optional<std::string> (*)(std::string_view);

// One word of a sentence (a run between white space): its bytes, and its core, the word without
// the quotation marks, brackets and sentence marks at its edges.
struct Word {
    size_t begin = 0;
    size_t end = 0;
    size_t core_begin = 0;
    size_t core_end = 0;
};

// The stretches found in one sentence so far. A stretch that overlaps one found before is
// dropped, so the readers run in the order of their weight.
class Readings {
public:
    explicit Readings(std::string_view sentence);

    std::string_view sentence() const { return sentence_; }
    const std::vector<Word>& words() const { return words_; }
    std::string_view text(const Word& word) const { return sentence_.substr(word.begin, word.end - word.begin); }
    std::string_view core(const Word& word) const {
        return sentence_.substr(word.core_begin, word.core_end - word.core_begin);
    }
    // The core of the word at `index` lower-cased (Unicode), or "" outside the sentence.
    std::string lowered(size_t index) const;
    // Whether the word at `index` ends the sentence before the next one (. ! ? and their like).
    bool ends_clause(size_t index) const;
    // Whether the sentence holds the byte anywhere: a reader each of whose readings holds one of
    // a few bytes looks no further in a sentence without them.
    bool holds(char byte) const {
        const auto b = static_cast<unsigned char>(byte);
        return (bytes_[b >> 6] >> (b & 63)) & 1;
    }
    bool holds_digit() const { return (bytes_[0] >> '0') & 0x3FF; }
    bool holds_capital() const { return (bytes_[1] >> ('A' - 64)) & 0x3FFFFFF; }  // an ASCII capital

    bool taken(size_t begin, size_t end) const;
    // How the stretch that begins at `begin` was read; none where none begins.
    std::optional<Reading> reading_at(size_t begin) const;
    void add(size_t begin, size_t end, Piece piece);
    // Drops the stretch that begins at `begin`, if any, and gives it back.
    std::optional<Stretch> drop(size_t begin);
    // The stretches in the sentence's order.
    std::vector<Stretch> stretches() const;

private:
    std::string_view sentence_;
    uint64_t bytes_[4] = {};  // bit b of bytes_[b / 64]: whether byte b stands in the sentence
    std::vector<Word> words_;
    std::map<size_t, Stretch> stretches_;  // by where each begins
};

// Whether the full stop that ends `before` goes on into `after` rather than ending a sentence: a
// dotted word's ("p.m.", "U.S.") before a word of capitals, a zone or an era the word before
// goes with ("10:05 p.m. EST", "10:30 P.M. E.S.T.", "Washington D.C. USA"). The grammar path does not cut its
// sentences there, and the sentence's own stop is not taken from the dotted word there.
bool capitals_go_on(std::string_view before, std::string_view after);

// Whether the word is one of them (`words` in lower case): the word lower-cased (Unicode).
bool is_one_of(std::string_view lowered, Words words);

// The words of a language for a score: "2:0", "3-1" or "2–1" after a word of a result
// ("endete", "won", "ganó", "比分"), before one ("2-1 win", "2-1 से जीता"), after two names
// with a word of a match or a dash between them ("Bayern gegen Dortmund 2-1", "Bayern –
// Dortmund 2:1"), or beside two names ("Bayern 2:1 Dortmund"), said with the language's "to"
// ("zwei zu null"); never a time. Where a capitalised word is no sure name (German writes every
// noun so), a dash beside two of them joins a range ("Kinder 6-12 Jahre") unless its numbers
// could be none ("Bayern 2-1 Dortmund").
struct ScoreWords {
    Words before{};        // lower case; one of them up to three words before the score
    Words after{};         // lower case; one of them up to two words after
    Words not_after{};     // the words of a time right before the score ("um", "at")
    std::string_view to{}; // "zu", "to", "a", "à", "bi", "tai"; empty for none
    Reader cardinal = nullptr;  // the number words of each side
    bool unspaced = false; // the words of the language may touch the score ("比分2:1")
    Words versus{};        // lower case: the words between two sides ("gegen", "vs", "contra")
    bool capitalised_nouns = false;  // every noun is written with a capital, not only names
    Words not_before{};    // lower case: the clock words right after a time or a range of hours ("uhr", "h")
    // Numbers joined by colons that no clock shows ("3:1", "16:9", "1:50000", "1:25.000", "1:2:3")
    // are a ratio or a score wherever they stand, said as one; a clock's shape ("16:10", "4:30")
    // is one only after a word of a ratio (up to three words before: "Verhältnis", "ratio of",
    // "aspect ratio") or before one (up to two after: "a 1:10 ratio"), lower case, or as a score.
    Words ratio_before{};
    Words ratio_after{};
    // Time words ("von") that may stand between a word of a ratio and its numbers ("im
    // Verhältnis von 16:10"), where they make no clock time.
    Words ratio_joiners{};
    // The books of scripture, lower case, whose chapter and verse a colon joins after their name
    // as written, capitalised ("John 3:16", "Matthäus 28:19"): the two numbers said one after the
    // other, no ratio and no time.
    Words books{};
};
void read_scores(Readings& readings, const ScoreWords& words);

// The words of a language for a version: digits with full stops between ("4.1.2") after a
// version word ("Version", "versión", "版本"), written with a "v" ("v3.0.1"), or of three or
// more parts that no date has; each part said on its own, with the language's word for the
// point between them ("vier punkt eins punkt zwei"), never as a date or one number. Four parts
// after a program's name ("dpkg 1.4.1.17") are its version, not the internet address they look
// like, unless a word of an address or a little word stands before them ("IP", "server", "to").
struct VersionWords {
    Words before;                  // lower case
    std::string_view v;            // what "v" before the digits says ("version")
    std::string_view point;        // "punkt", "point", "punto", "ten", "dian"
    Reader cardinal;               // a part's words
    std::string (*digits)(std::string_view);  // a part with a leading zero, digit by digit
    bool unspaced = false;
    // The words a section's number follows ("Kapitel 5.1", "chapitre 5.1", "§ 4.2"), lower case:
    // its parts are said with `point` as a version's, unless they are a date or a grouping
    // ("Nr. 1.000"); so is the next number joined to it ("Kapitel 5.1 und 5.2").
    Words sections{};
};
void read_versions(Readings& readings, const VersionWords& words);

// The dashes of a language's ranges and the word said for them: a dash between two numbers
// ("9–17", "3.–5.", "9:00 – 17:00"), or two day or month names ("Mon–Sat"), is the language's
// "to" ("bis"), said apart from both sides, which the classes then read on their own (an ordinal
// before the dash with the range).
struct RangeDashes {
    // "–", "—", "-", and in some languages "〜"; a hyphen joins only plain numbers that no
    // telephone number, date or code writes ("3-5", not "555-1234", "2024-05-01" or "0800-123"),
    // a money sign's number, or day and month names ("Mon-Sat").
    Words dashes;
    std::string_view to;            // "bis", "to", "a", "à", "se", "kara", "dao"
    Words names;                    // day and month names and abbreviations a range may join
    bool unspaced = false;
    // The reading of an ordinal before the dash ("3." of "3.–5. Mai"), read with the range so that
    // the search does not take its point for a sentence's; none where a language writes none so.
    Reader ordinal = nullptr;
    // A money range with the sign before its first number ("$5-10", "€5–10") is said as the
    // language says one: the first number alone, the sign with the last ("five to ten dollars").
    // None where a language has no such reader.
    Reader money = nullptr;
    Reader cardinal = nullptr;
    // Two clock times the language's time class reads ("7pm–11pm", "9am-5pm"), each read by it.
    Reader time = nullptr;
    // Two places or codes joined by an en or em dash ("Paris–Berlin", "LHR–JFK"): capitalised
    // words or codes of three capitals that no score follows ("Bayern–Dortmund 2:1" is a match's),
    // said with the language's "to"; a hyphen joins words of their own ("SIT-COM").
    bool places = false;
    // A postal code with its extension after a state's two capitals ("TX 73301-1234"), read by the
    // language's reader of such codes; none where a language writes none.
    Reader postal_code = nullptr;
    // Two capitalised names joined by an en or em dash are the two sides of a match, said with
    // `versus` ("gegen", "versus"), where a score follows them ("Bayern–Dortmund 2:1") or a word
    // of a match stands beside them in their clause (`match_words`, lower case, also as the end
    // of a compound: "Spiel", "Pokalspiel", "Derby", "Finale"); elsewhere they are places.
    std::string_view versus{};
    Words match_words{};
};
void read_dash_ranges(Readings& readings, const RangeDashes& dashes);

// Three numbers or more of one or two digits joined by hyphens ("90-60-90", "1-2-3", a "4-4-2"
// formation; where words touch, "90-60-90です"): each number said with the language's cardinal,
// one after the other, never a range, a date or a telephone number.
void read_number_chains(Readings& readings, Reader cardinal, bool unspaced = false);

// Codes of letters and digits joined by hyphens ("R2-D2", "C-3PO", "A4-Blatt", "MP3-Player"):
// each part as read_letter_codes says a code ("R two", "C", "three PO"), letters and words as
// written, a number of up to three digits as `cardinal` reads it, no hyphen said. A part another
// of the language's classes reads ("24h", "5km"), or digits before small letters ("1st"), leaves
// the word to them.
void read_hyphened_codes(Readings& readings, Reader cardinal, std::string (*digits)(std::string_view),
                         std::span<const Reader> classes, bool unspaced = false);

// The sign "#" right before digits is the language's word for a number ("#314" is "number",
// then the number).
// In writing without spaces (`unspaced`) the sign may touch the words before it ("彼は#314").
void read_number_signs(Readings& readings, std::string_view number_word, bool unspaced = false);

// A name joined to a number by a hyphen ("COVID-19", "F-16", "Covid-19", "SARS-CoV-2"): the name
// as written, its parts apart ("SARS CoV"), and the number as `cardinal` reads it, no hyphen said;
// in a language whose words stand apart and that reads no codes (read_letter_codes reads these
// names too, also among words written without spaces).
void read_hyphened_names(Readings& readings, Reader cardinal);

// Codes of capitals and digits ("D9", "4B", "BA123", "A4"): the letters as written, and each run
// of digits after them as a number when it has one or two digits without a leading zero, else
// digit by digit ("B fifty two", "BA one two three"). A word one of the language's classes reads
// ("100W", "14H") is no code. In writing without spaces (`unspaced`) a code is a run of capitals
// and digits among the other characters ("MP3プレーヤー", "5G网络"). A house number, one to four
// digits with one of `house_letters` (lower case) glued after them ("12a", "3b"), is read so too
// ("zwoelf a"); so is a postal code's second half after its first ("NW1 6TB": "six TB", which a
// class would read as terabytes).
void read_letter_codes(Readings& readings, Reader cardinal, std::string (*digits)(std::string_view),
                       std::span<const Reader> classes, bool unspaced = false, std::string_view house_letters = {});
// Whether the sentence's bytes [begin, end) are a postal code's second half, a digit and two
// capitals, one space after its first ("NW1 6XE", "SW1A 1AA", "M1 6TB"): a code, no unit.
bool is_inward_postal_code(std::string_view sentence, size_t begin, size_t end);

// A day's or month's short name and what it says ("Thu": "thursday").
struct ShortName {
    std::string_view written;
    std::string_view spoken;
    bool day = false;
};
// Short names of days and months in a range ("Mon–Sat", "Jan – Mar"), and of days before a date
// or a number ("Thu, Feb 6", "Mo 12.05."), said in full. As written, case and all.
void read_short_names(Readings& readings, std::span<const ShortName> names, Words dashes, Words months);

// The runs of digits and number marks inside a word, as bytes of the sentence: where the numbers
// of writing without spaces stand among its words ("値段は¥1,200です" holds "1,200").
std::vector<std::pair<size_t, size_t>> number_runs(const Readings& readings, const Word& word);

// Each word whose core with the full stop after it the reader reads ("03.10."), said as it reads
// it; the full stop is the word's own, except at the end of the sentence, where it also ends the
// sentence and stays.
void read_pointed_words(Readings& readings, Reader reader, Reading reading, Words not_after = {});

// A day and a month with a slash between them ("12/05"), after one of the words a date stands
// after ("el", "le") or written with two digits each, read by the language's date class: a date,
// not a fraction.
void read_days_and_months(Readings& readings, Reader date, Words before);

// A day with its ordinal's point, a month written out and a year of four digits after it, if
// any ("20. November", "9. November 1989"), read by the language's date class (`date`), the month
// keeping the capital the text gives it, as a noun ("zwanzigster November", "erster Maerz");
// `months` are the month names in lower case.
void read_month_word_dates(Readings& readings, Reader date, Words months);

// A date written year first ("2024-03-05"), read by the language's date class, which declines a
// month or a day no calendar has: the grammars would read its digits as a telephone number's.
void read_year_first_dates(Readings& readings, Reader date);

// Two whole numbers with a slash between them that stands apart as a word of its own ("3 / 4",
// "365 / 12"; where words touch, "答えは3 / 4です"): where each number's digits stand.
struct SpacedSlash {
    size_t left_begin = 0, left_end = 0, right_begin = 0, right_end = 0;
};
std::optional<SpacedSlash> spaced_slash(const Readings& readings, size_t index, bool unspaced);
// Whether the numbers of a slash standing apart are small enough to be a fraction as they are
// written together ("3 / 4" is "3/4"): a numerator of one or two digits, a denominator of one to
// three, neither with a leading zero. Others are said with the language's word for the slash
// (tn/slash_readings.h).
bool spaced_fraction(std::string_view numerator, std::string_view denominator);

// Fractions ("3/4", "2 1/2", "¾", "2½", and "3 / 4" as spaced_fraction says), read by the
// language's fraction class: the grammars would read a slash between two numbers as a mark.
void read_fractions(Readings& readings, Reader fraction, bool unspaced = false);

// Digits in groups of three after blanks ("1 000", "612 345 678"): the language's telephone class
// reads them when it takes them for a telephone number, else they are a whole number, with the
// unit after it when the measure class reads the two ("1 000 m"), read as commas would write
// it. Both paths then read them alike, where the grammars would take the groups for numbers of
// their own.
void read_spaced_groups(Readings& readings, Reader measure, Reader cardinal, Reader telephone = nullptr);

// A year of four digits after one of the words a year stands after as written (`before`, lower
// case with their full stops: "c.", "ca.", "circa"; also joined to them, "c.1850"), read by the
// language's year reader (`year`, which declines what it reads as no year), unless `measure` reads
// it with the word after it as a measure ("ca. 1850 km"; a unit symbol that is a word too only
// where `units` reads it as one: "c. 1850 in St. Louis" is a year): the classes would read it
// otherwise on one path than on the other.
void read_years_after(Readings& readings, Words before, Reader year, Reader measure, const unit_words::Language* units);

// A sentence mark written right after a word ("25।", "10%।", "km।") stands apart from it, as it
// stands, so that the classes read the word without it.
void read_marks_after_words(Readings& readings, Words marks);

// "24/7" and "24x7", the fixed expression for all hours of every day: its two numbers said one
// after the other with the language's cardinal ("twenty four seven", "vierundzwanzig sieben"),
// never a fraction, a date or a product. After one of the words a date stands after (`date_words`,
// and wherever the slash readings made it a date) it stays the date it is.
void read_round_the_clock(Readings& readings, Reader cardinal, Words date_words, bool unspaced = false);

// Words of letters joined by slashes ("he/she", "TCP/IP", "he / she"), each read by the
// language's reader of them (English says "he slash she"); a word it declines ("and/or") stays as
// written.
void read_slashed_words(Readings& readings, Reader reader);

struct SignWords;      // tn/sign_readings.h
struct CurrencyMarks;  // tn/currency_reading.h
struct GluedUnits;     // tn/glued_units.h
struct ScaledMoney;    // tn/scaled_money.h
struct SlashWords;     // tn/slash_readings.h

// What a language reads first, and with what: each reader runs when the language has its
// words (an empty or null entry leaves it out), in this order, the earlier ones taking their
// stretches first: addresses and signs (tn/sign_readings.h), numbers with a slash the words
// around make dates or references (tn/slash_readings.h), rates ("200 mg/day",
// tn/rate_reading.h), amounts with a currency's code or sign (tn/currency_reading.h), dates
// with an English month name (tn/english_date_reading.h), scores, versions, dates written year
// first, short names of days and months, the dashes of ranges,
// words with their own full stop (German "03.10."), days and months with a slash, fractions,
// digits grouped by blanks with a decimal part, digits in groups after blanks, number signs,
// names hyphened to a number, codes, marks glued to words, numbers with leading zeros, years
// after "circa", unit symbols that are words too, initials, roman numerals and abbreviations.
struct Language {
    const SignWords* signs = nullptr;
    const height_reading::Language* heights = nullptr;  // "6'2\"", "27\""
    const tilde_reading::Language* tildes = nullptr;    // "~500"
    // With signs: numbers with their unit's symbol glued to them ("100m", "3m 20s").
    const GluedUnits* glued_units = nullptr;
    // Amounts with a scale written short or beside them ("$4.2bn", "4,2 Mrd. €", "3 M€").
    const ScaledMoney* scaled_money = nullptr;
    // A dotted internet address ("192.168.1.10"), read by the language's class for it: the
    // grammars would take its dots for a number's groups.
    Reader internet_address = nullptr;
    bool dots_group_thousands = false;  // with internet_address: "1.234.567.890" is a number
    const SlashWords* slashes = nullptr;
    const rate_reading::Language* rates = nullptr;
    Reader english_date = nullptr;  // the date class that reads an English month first
    // The English date class, for a day and month whose full stop ends the sentence
    // (english_date_reading::read_days_and_months_at_end).
    Reader day_and_month_at_end = nullptr;
    ScoreWords scores{};
    VersionWords versions{};
    Reader year_first_date = nullptr;
    std::span<const ShortName> short_names{};
    Words months{};  // with short_names: the month names a short day name may stand before
    RangeDashes ranges{};
    Reader pointed_date = nullptr;
    Words pointed_not_after{};  // with pointed_date: the words after which it reads no date ("Kapitel")
    Reader day_and_month = nullptr;
    Words date_words{};  // with day_and_month: the words a date stands after ("el", "le")
    Reader month_word_date = nullptr;  // with month_words: read_month_word_dates
    Words month_words{};
    Reader fraction = nullptr;
    Reader spaced_measure = nullptr;  // with spaced_cardinal (and spaced_telephone): read_spaced_groups
    Reader spaced_cardinal = nullptr;
    Reader spaced_telephone = nullptr;
    std::string_view number_word{};
    Reader code_cardinal = nullptr;  // with code_digits and code_classes: read_letter_codes
    // The number of read_hyphened_names, for a language that reads no codes (read_letter_codes
    // reads such names too).
    Reader hyphened_cardinal = nullptr;
    std::string (*code_digits)(std::string_view) = nullptr;
    std::span<const Reader> code_classes{};
    // With code_cardinal: the lower-case letters a house number takes glued after it ("12a"),
    // none of them a unit's ("5m", "3h"), an ordinal's ("3e", "1a"), a product's ("3x") or the
    // German "f." of the pages following ("S. 12f.").
    std::string_view house_letters{};
    Words marks_after_words{};
    Reader round_the_clock = nullptr;  // the cardinal of read_round_the_clock
    Reader slashed_words = nullptr;    // read_slashed_words, after the rates
    bool unspaced = false;
    // The abbreviations read as words where the words beside them show they are ones
    // (tn/abbreviation_reading.h), read after all of the above.
    const abbreviation_reading::Language* abbreviations = nullptr;
    // The roman numerals read where the words beside them show they are ones
    // (tn/roman_reading.h), read before the abbreviations.
    const roman_reading::Language* numerals = nullptr;
    // Numbers whose shape says how each digit is said (tn/number_shapes.h): digits grouped by
    // blanks with a decimal part, read before the groups alone, and numbers with leading zeros,
    // read after the marks glued to words.
    const number_shapes::Language* numbers = nullptr;
    // Unit symbols that are words too, read as units only where the words after them make them
    // ones (tn/unit_words.h), after the numbers' shapes and before the roman numerals.
    const unit_words::Language* unit_words = nullptr;
    // read_years_after, after the numbers' shapes, with spaced_measure.
    Words year_after{};
    Reader year = nullptr;
    // Amounts with a currency's code or a sign beside them ("USD 300", "300 CHF", "₹250",
    // "50 ct."), read after the rates.
    const CurrencyMarks* currencies = nullptr;
};

// The first readings of the sentence in the language.
std::vector<Stretch> read(std::string_view sentence, const Language& language);
// The first readings of each of the sentences, appended to `out` in their order: each the same
// as read() gives, read reading by reading over all of them.
void read_each(std::span<const std::string_view> sentences, const Language& language, std::vector<std::vector<Stretch>>& out);

}  // namespace veve::tn::first_readings
