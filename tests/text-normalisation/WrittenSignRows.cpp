/*
 * Draws random written tokens with signs, addresses, temperatures, dates and digit groups, each
 * together with the words its reading must contain. Each generator takes one language's SignSpeech
 * and a random engine, and builds the written text and the expected words from the same drawn
 * values, so the two must be changed together. sign_rows wraps the generators as matrix classes
 * over one shared copy of the speech and leaves out the optional rows whose fields are unset.
 * sign_neighbours does the reverse: it gives texts that resemble these tokens, with the words that
 * must not be said. A draw added or removed shifts all later draws from the same engine.
 */
#include "text-normalisation/WrittenSignRows.h"

#include "text-normalisation/SentenceProperties.h"

#include <memory>
#include <utility>

namespace veve::testing {
namespace {

const std::vector<std::string> SIGN_ROW_LOCALS{"anna", "info", "team", "jane.doe", "paul", "mail"};
const std::vector<std::string> SIGN_ROW_DOMAINS{"example", "firma", "post", "store"};
const std::vector<std::string> SIGN_ROW_ENDINGS{"com", "org", "net"};
const std::vector<std::string> SIGN_ROW_PATHS{"news", "faq"};
const std::vector<std::string> SIGN_ROW_NAMES{"mirelo", "anna", "team"};
const std::vector<std::string> SIGN_ROW_TAGS{"Berlin", "Paris", "Tokyo", "Mirelo"};

// The letters of a piece of an address one by one ("a n n a"), or as the piece itself.
std::string sign_row_piece(const SignSpeech& speech, const std::string& piece) {
    // Here digits would stay as written, so sign_row_address adds none to a local part when
    // address_words is set.
    if (speech.address_words) return piece;
    std::string out;
    for (const char c : piece) {
        if (!out.empty()) out += ' ';
        // Digits go to the language one at a time, so that each gets its own space: "anna78" ends
        // in the words for 7 and 8, not for 78. The loop goes byte by byte, which suits the ASCII
        // pieces above.
        out += c >= '0' && c <= '9' ? speech.digits(std::string_view(&c, 1)) : std::string(1, c);
    }
    return out;
}

// The pieces between the full stops, said with the word for the dot between them.
std::string sign_row_dotted(const SignSpeech& speech, const std::string& text) {
    std::string out, piece;
    // The full stop added at the end closes the last piece inside the loop. With "dot" as the
    // word, "jane.doe" becomes "j a n e dot d o e" where addresses are spelled and "jane dot doe"
    // where they are not.
    for (const char c : text + ".") {
        if (c != '.') {
            piece += c;
            continue;
        }
        if (!out.empty()) out += " " + speech.dot + " ";
        out += sign_row_piece(speech, piece);
        piece.clear();
    }
    return out;
}

std::vector<WrittenPiece> sign_row_address(const SignSpeech& speech, std::mt19937_64& random) {
    // The word for each dot, where it is a unit word too.
    const auto with_dots = [&speech](WrittenPiece piece) {
        if (speech.dot_is_unit_word)
            for (const char c : piece.written)
                if (c == '.') piece.unit_words.push_back(speech.dot);
        return piece;
    };
    const std::string domain = pick(random, SIGN_ROW_DOMAINS) + "." + pick(random, SIGN_ROW_ENDINGS);
    if (between(random, 0, 1) == 0) {
        std::string local = pick(random, SIGN_ROW_LOCALS);
        // Digits in the local part, in the languages that spell an address.
        if (!speech.address_words && between(random, 0, 1) == 0) local += std::to_string(between(random, 10, 99));
        return {with_dots(number_piece(local + "@" + domain, {sign_row_dotted(speech, local), speech.at_in_address,
                                                              sign_row_dotted(speech, domain)}))};
    }
    std::vector<std::string> said{speech.www, speech.dot, sign_row_dotted(speech, domain)};
    std::string written = "www." + domain;
    if (between(random, 0, 1) == 0) {
        const std::string& path = pick(random, SIGN_ROW_PATHS);
        written += "/" + path;
        said.push_back(speech.slash);
        said.push_back(sign_row_piece(speech, path));
    }
    return {with_dots(number_piece(written, said))};
}

std::vector<WrittenPiece> sign_row_sign(const SignSpeech& speech, std::mt19937_64& random) {
    // Both numbers are drawn before the case is chosen, even for the cases that use one or
    // neither. They start at 2, so no sign here stands beside a one.
    const int64_t a = between(random, 2, 99), b = between(random, 2, 99);
    const std::string sa = std::to_string(a), sb = std::to_string(b);
    switch (between(random, 0, 9)) {
    case 0: {
        const std::string& name = pick(random, SIGN_ROW_NAMES);
        return {number_piece("@" + name, {speech.at, name})};
    }
    case 1: {
        const std::string& tag = pick(random, SIGN_ROW_TAGS);
        return {number_piece("#" + tag, {speech.hashtag, tag})};
    }
    case 2: return {number_piece(sa + " = " + sb, {speech.words(a), speech.equals, speech.words(b)})};
    case 3: return {number_piece("\u00A7" + std::string(between(random, 0, 1) == 0 ? " " : "") + sa, {speech.section, speech.words(a)})};
    case 4: {
        // The sign's word comes first and the percent words follow in the language's own order.
        // The vector returned by percent is a temporary that lives through the loop, so its words
        // can be moved out.
        std::vector<std::string> said{speech.positive};
        for (std::string& word : speech.percent(a)) said.push_back(std::move(word));
        const bool bracketed = between(random, 0, 1) == 0;
        // The brackets change only the writing: "(+12%)" and "+12%" expect the same words.
        return {number_piece(bracketed ? "(+" + sa + "%)" : "+" + sa + "%", said)};
    }
    // A spaced "x" between two numbers takes the word in times, the unspaced "×" in the next case
    // the one in by. An "x" after a single number takes times again.
    case 5: return {number_piece(sa + " x " + sb, {speech.words(a), speech.times, speech.words(b)})};
    case 6: return {number_piece(sa + "\u00D7" + sb, {speech.words(a), speech.by, speech.words(b)})};
    case 7: return {number_piece(sa + "x", {speech.words(a), speech.times})};
    case 8: {
        // The sum is the true one, from 4 to 198, so the expected words may go beyond the range of
        // a and b.
        const int64_t sum = a + b;
        return {number_piece(sa + "+" + sb + "=" + std::to_string(sum),
                             {speech.words(a), speech.plus, speech.words(b), speech.equals, speech.words(sum)})};
    }
    default: return {number_piece(sa + " \u2212 " + sb, {speech.words(a), speech.minus, speech.words(b)})};
    }
}

std::vector<WrittenPiece> sign_row_temperature(const SignSpeech& speech, std::mt19937_64& random) {
    // A one is drawn in one case out of six, so that the singular scale words turn up often; an
    // even draw from 1 to 45 would give it once in 45. Zero is not drawn.
    const int64_t value = between(random, 0, 5) == 0 ? 1 : between(random, 2, 45);
    struct Scale {
        std::string written;
        // These point into speech, which outlives the call, so the tables must not be kept beyond
        // it.
        const std::string* one;
        const std::string* many;
    };
    // Several spellings share their words: Celsius comes with a blank, without one, and as the
    // single character U+2103.
    const std::vector<Scale> scales{{" \u00B0C", &speech.celsius_one, &speech.celsius_many},
                                    {"\u00B0C", &speech.celsius_one, &speech.celsius_many},
                                    {" \u00B0F", &speech.fahrenheit_one, &speech.fahrenheit_many},
                                    {"\u00B0", &speech.degree_one, &speech.degree_many},
                                    {"\u2103", &speech.celsius_one, &speech.celsius_many}};
    const Scale& scale = pick(random, scales);
    struct Sign {
        std::string written;
        const std::string* said;
    };
    // A null word means that nothing is said for the sign. The true minus U+2212 and the hyphen
    // expect the same word.
    const std::vector<Sign> signs{{"", nullptr}, {"\u2212", &speech.negative}, {"-", &speech.negative}, {"+", &speech.positive}};
    const Sign& drawn = pick(random, signs);
    std::vector<std::string> said;
    if (drawn.said) said.push_back(*drawn.said);
    said.push_back(speech.counting(value));
    // The value carries no sign, so "−1 °C" takes the singular just as "1 °C" does.
    said.push_back(value == 1 ? *scale.one : *scale.many);
    return {number_piece(drawn.written + std::to_string(value) + scale.written, said)};
}

std::vector<WrittenPiece> sign_row_slash_date(const SignSpeech& speech, std::mt19937_64& random) {
    // The bounds come from the language. With the default last day of 28, each drawn day exists in
    // every month.
    const int month = between(random, speech.first_month, 12), day = between(random, speech.first_day, speech.last_day);
    // Only the writing changes its order: 4 March is "3/4" with the month first and "4/3"
    // otherwise, while speech.date takes the month first in both cases.
    const std::string written = speech.month_first ? std::to_string(month) + "/" + std::to_string(day)
                                                   : std::to_string(day) + "/" + std::to_string(month);
    const WrittenPiece date = number_piece(written, {speech.date(month, day)});
    // One draw covers both lists as if they were joined. With two words before and one after, 0
    // and 1 pick a word before the date and 2 picks date_after[0]. A language that sets date must
    // give at least one word in the two lists, or the range would end at -1.
    const size_t words = speech.date_before.size() + speech.date_after.size();
    const size_t drawn = static_cast<size_t>(between(random, 0, static_cast<int>(words) - 1));
    if (drawn < speech.date_before.size()) return {plain_piece(speech.date_before[drawn]), date};
    return {date, plain_piece(speech.date_after[drawn - speech.date_before.size()])};
}

std::vector<WrittenPiece> sign_row_reference(const SignSpeech& speech, std::mt19937_64& random) {
    const int64_t number = between(random, 1, 999), year = between(random, 1990, 2030);
    // The year may stand on either side, "39/2015" or "2015/39", and is said with words like the
    // other number.
    const bool year_first = between(random, 0, 1) == 0;
    const int64_t left = year_first ? year : number, right = year_first ? number : year;
    const WrittenPiece reference = number_piece(std::to_string(left) + "/" + std::to_string(right),
                                                {speech.words(left), speech.slash_word, speech.words(right)});
    // Nothing can be picked from an empty list, so such a language gets the bare reference.
    if (speech.reference_words.empty()) return {reference};
    return {plain_piece(pick(random, speech.reference_words)), reference};
}

std::vector<WrittenPiece> sign_row_hours(const SignSpeech& speech, std::mt19937_64& random) {
    static const std::vector<std::pair<std::string, std::string>> PLACES{
        {"Paris", "Berlin"}, {"Madrid", "Lyon"}, {"Rom", "Wien"}, {"LHR", "JFK"}, {"CDG", "FRA"}};
    // The cases are ordered so that a shorter range leaves out the ones a language cannot say: 1
    // allows only the glued hours, 2 adds the places, 5 adds the English forms. english_hours
    // opens case 1 without looking at to, so a language that sets it must set to as well.
    const int kinds = speech.english_hours ? 5 : speech.to.empty() ? 1 : 2;
    switch (between(random, 0, kinds - 1)) {
    case 0: {
        const int64_t hours = between(random, 2, 99);
        // hours_count is optional; where it is empty, the plain number words serve.
        WrittenPiece piece = number_piece(std::to_string(hours) + "h", {(speech.hours_count ? speech.hours_count : speech.words)(hours), speech.hours});
        if (speech.hours_unit_word) piece.unit_words = {speech.hours};
        return {piece};
    }
    case 1: {
        const auto& [from, to] = pick(random, PLACES);
        // An en or em dash: a hyphen joins words of their own ("Baden-Baden", "SIT-COM").
        const std::string dash = between(random, 0, 1) == 0 ? "\u2014" : "\u2013";
        return {number_piece(from + dash + to, {from, speech.to, to})};
    }
    case 2: {
        const int64_t hour = between(random, 13, 23);
        return {number_piece(std::to_string(hour) + ":00", {speech.words(hour) + " hundred"})};
    }
    case 3: {
        // The second hour is at least one more than the first and at most 11, so 12 is not drawn.
        // It is written with "pm" whatever the first has: "7am-11pm" expects seven, AM, to,
        // eleven, PM.
        const int64_t first = between(random, 1, 10), last = between(random, first + 1, 11);
        const std::string a = between(random, 0, 1) == 0 ? "am" : "pm", dash = between(random, 0, 1) == 0 ? "-" : "\u2013";
        return {number_piece(std::to_string(first) + a + dash + std::to_string(last) + "pm",
                             {speech.words(first), a == "am" ? "AM" : "PM", "to", speech.words(last), "PM"})};
    }
    default: {
        const int64_t feet = between(random, 4, 7), inches = between(random, 1, 11);
        return {number_piece(std::to_string(feet) + "'" + std::to_string(inches) + "\"",
                             {speech.words(feet) + " foot " + speech.words(inches)})};
    }
    }
}

// One to `most_zeros` zeros, then one to three digits ("0555", "007", "00").
std::string sign_row_zeroed(std::mt19937_64& random, int most_zeros) {
    // The text has from two to most_zeros + 3 characters. It stays a string throughout, because a
    // number would lose the zeros that decide its reading.
    return std::string(static_cast<size_t>(between(random, 1, most_zeros)), '0') + random_digits(random, 3);
}

std::vector<WrittenPiece> sign_row_zeros(const SignSpeech& speech, std::mt19937_64& random) {
    static const std::vector<std::string> NAMES{"mode", "umask", "perms", "flags"};
    const std::string& name = pick(random, NAMES);
    const int64_t n = between(random, 2, 99);
    switch (between(random, 0, 4)) {
    case 0: {
        const std::string zeroed = sign_row_zeroed(random, 4);
        return {number_piece(name + "=" + zeroed, {name, speech.equals, speech.digits(zeroed)})};
    }
    case 1: {
        const std::string zeroed = sign_row_zeroed(random, 4);
        return {number_piece(name + " = " + zeroed, {name, speech.equals, speech.digits(zeroed)})};
    }
    case 2: {
        // Six digits at most: seven after a "+" are a telephone number's.
        const std::string zeroed = sign_row_zeroed(random, 3);
        return {number_piece("+" + zeroed, {speech.positive, speech.digits(zeroed)})};
    }
    case 3: {
        const std::string zeroed = sign_row_zeroed(random, 4);
        return {number_piece(zeroed + " + " + std::to_string(n), {speech.digits(zeroed), speech.plus, speech.words(n)})};
    }
    default: {
        const std::string zeroed = sign_row_zeroed(random, 4);
        return {number_piece(std::to_string(n) + "\u00D7" + zeroed, {speech.words(n), speech.by, speech.digits(zeroed)})};
    }
    }
}

std::vector<WrittenPiece> sign_row_offset(const SignSpeech& speech, std::mt19937_64& random) {
    static const std::vector<std::string> ZONES{"UTC", "GMT", "CET"};
    static const std::vector<std::string> SIGNS{"+", "-", "\u2212"};
    const std::string& zone = pick(random, ZONES);
    const std::string& sign = pick(random, SIGNS);
    std::string digits;
    // The length is drawn once, when the loop starts. The first digit may be a zero, which the
    // choice below depends on.
    for (int count = between(random, 1, 4); count > 0; --count) digits += static_cast<char>('0' + between(random, 0, 9));
    // Hours of one or two digits are a number; a leading zero or minutes with them, digit by digit.
    const std::string number = digits.size() <= 2 && digits.front() != '0' ? speech.words(std::stoll(digits)) : speech.digits(digits);
    // A blank is drawn one time in three, and only for languages that write with spaces.
    const std::string blank = speech.spaced && between(random, 0, 2) == 0 ? " " : "";
    return {number_piece(zone + blank + sign + digits, {zone, sign == "+" ? speech.positive : speech.negative, number})};
}

std::vector<WrittenPiece> sign_row_groups(const SignSpeech& speech, std::mt19937_64& random) {
    if (!speech.thousands.empty() && between(random, 0, 1) == 0) {
        // A number of its own with its thousands' mark ("256 4,231").
        const int64_t first = between(random, 1, 999), thousands = between(random, 1, 999), rest = between(random, 0, 999);
        std::string tail = std::to_string(rest);
        // The last group needs three digits: with thousands 4 and rest 7 the text is "4,007" and
        // the words are those of 4 * 1000 + 7. The rest is at most 999, so the subtraction cannot
        // go below zero.
        tail.insert(0, 3 - tail.size(), '0');
        return {number_piece(std::to_string(first) + " " + std::to_string(thousands) + speech.thousands + tail,
                             {speech.words(first), speech.words(thousands * 1000 + rest)})};
    }
    // A first group of four digits or more: the groups are no one number, said digit by digit.
    if (between(random, 0, 3) == 0) {
        const std::string first = std::to_string(between(random, 1000, 99999)), second = std::to_string(between(random, 100, 999));
        return {number_piece(first + " " + second, {speech.digits(first), speech.digits(second)})};
    }
    // A group of one, two or four digits after the blank: no thousands' group ("256 42", "12 3456");
    // four only where a number of them alone is never a year's.
    const bool four = !speech.thousands.empty() && between(random, 0, 2) == 0;
    // The choice of four digits is made first because it limits this group to two digits, as in
    // "12 3456"; otherwise it may have three.
    const int64_t first = four ? between(random, 1, 99) : between(random, 1, 999);
    // Three digits are left out, since they could join the first group as thousands. One digit and
    // two digits are equally likely; a single draw from 1 to 99 would mostly give two.
    const int64_t second = four ? between(random, 1000, 9999) : between(random, 0, 1) == 0 ? between(random, 1, 9) : between(random, 10, 99);
    return {number_piece(std::to_string(first) + " " + std::to_string(second), {speech.words(first), speech.words(second)})};
}

std::vector<WrittenPiece> sign_row_spaced_decimal(const SignSpeech& speech, std::mt19937_64& random) {
    // Two thousand to 9 900 in hundreds: the speller's words for them are the decimal class's (a
    // German speller says 1100 to 1999 as years).
    const int64_t whole = between(random, 2, 9) * 1000 + between(random, 0, 9) * 100;
    std::string group = std::to_string(whole % 1000);
    // For 3000 the remainder is "0" and must be filled up to "000", or the text would read "3 0".
    group.insert(0, 3 - group.size(), '0');
    // The fraction has no leading zero and is not zero; "25" is said as two digits, not as
    // twenty-five.
    std::string fraction = std::to_string(between(random, 1, 99));
    // Either mark expects the same word, speech.point, whichever of the two the language itself
    // uses.
    const std::string mark = between(random, 0, 1) == 0 ? "," : ".";
    const std::string blank = speech.spaced && between(random, 0, 2) == 0 ? "\u00A0" : " ";
    WrittenPiece piece = number_piece(std::to_string(whole / 1000) + blank + group + mark + fraction,
                                      {speech.words(whole), speech.point, speech.digits(fraction)});
    // Where one word serves for the dot and the decimal mark and is a unit word, the piece must
    // own it, as the addresses do for their dots.
    if (speech.dot_is_unit_word && speech.point == speech.dot) piece.unit_words.push_back(speech.point);
    return {piece};
}

std::vector<WrittenPiece> sign_row_leading_zeros(const SignSpeech& speech, std::mt19937_64& random) {
    std::string zeroed = sign_row_zeroed(random, 3);
    // The shortest text from sign_row_zeroed has two characters, so one more digit is enough to
    // reach three: "05" may become "057".
    if (zeroed.size() < 3) zeroed += std::to_string(between(random, 1, 9));
    return {number_piece(zeroed, {speech.digits(zeroed)})};
}

std::vector<WrittenPiece> sign_row_dashed_telephone(const SignSpeech& speech, std::mt19937_64& random) {
    static const std::vector<std::string> DASHES{"\u2013", "\u2014", "-"};
    const auto group = [&random](int size) {
        std::string digits;
        for (int i = 0; i < size; ++i) digits += static_cast<char>('0' + between(random, 0, 9));
        return digits;
    };
    if (between(random, 0, 2) == 0) {
        // A "+" between two groups is no sign ("01-23+45-6789").
        const std::string a = "0" + group(1), b = group(2), c = group(2), d = group(4);
        // The expected words hold the four groups and nothing for the "+", unlike the other rows,
        // where it is said as positive or plus.
        return {number_piece(a + "-" + b + "+" + c + "-" + d, {speech.digits(a), speech.digits(b), speech.digits(c), speech.digits(d)})};
    }
    // One dash is drawn for the whole number, so both gaps are written alike.
    const std::string& dash = pick(random, DASHES);
    const std::string a = "0" + group(between(random, 1, 2)), b = group(4), c = group(4);
    return {number_piece(a + dash + b + dash + c, {speech.digits(a), speech.digits(b), speech.digits(c)})};
}

}  // namespace

std::vector<MatrixClass> sign_rows(const SignSpeech& speech) {
    // The rows run after this call has returned, so they share ownership of a copy and do not
    // depend on the caller's object. The helper below holds the pointer by reference, but each
    // closure it returns copies it.
    const auto shared = std::make_shared<SignSpeech>(speech);
    const auto row = [&shared](std::string name, std::vector<WrittenPiece> (*draw)(const SignSpeech&, std::mt19937_64&)) {
        return MatrixClass{std::move(name), [shared, draw](std::mt19937_64& random, const MatrixFrame&) {
                               // Their words are no digits the other direction writes back.
                               std::vector<WrittenPiece> pieces = draw(*shared, random);
                               // This is set on plain pieces as well as number pieces, and
                               // replaces any value the generator left there.
                               for (WrittenPiece& piece : pieces) piece.back = "-";
                               return pieces;
                           }};
    };
    std::vector<MatrixClass> rows{row("address", sign_row_address), row("sign", sign_row_sign),
                                  row("temperature", sign_row_temperature), row("reference", sign_row_reference)};
    // An empty std::function throws when called, so this row must not be added without a date. The
    // hours and spaced decimal rows likewise depend on their words being set.
    if (speech.date) rows.push_back(row("slash date", sign_row_slash_date));
    if (!speech.hours.empty()) rows.push_back(row("hours", sign_row_hours));
    rows.push_back(row("zeros", sign_row_zeros));
    rows.push_back(row("offset", sign_row_offset));
    rows.push_back(row("groups", sign_row_groups));
    if (!speech.point.empty()) rows.push_back(row("spaced decimal", sign_row_spaced_decimal));
    rows.push_back(row("leading zeros", sign_row_leading_zeros));
    if (speech.dashed_telephones) rows.push_back(row("dashed telephone", sign_row_dashed_telephone));
    return rows;
}

std::vector<MatrixClass> with_rows(std::vector<MatrixClass> classes, std::vector<MatrixClass> rows) {
    for (MatrixClass& row : rows) classes.push_back(std::move(row));
    return classes;
}

// Each round adds three texts, two more where the word for a tag is not "hash", and one more where
// the language has dates and words before a fraction. The result thus holds three to six times
// count.
std::vector<Neighbour> sign_neighbours(std::mt19937_64& random, int count, const SignSpeech& speech) {
    std::vector<Neighbour> neighbours;
    const std::string space = speech.spaced ? " " : "";
    for (int round = 0; round < count; ++round) {
        const int64_t n = between(random, 2, 9);
        const std::string letter(1, "ABCDEFG"[between(random, 0, 6)]);
        // A "#" after a letter ("C#") or before a directive of the C preprocessor ("#include") is no
        // tag's. English says "hash" for the sign in a code too, so only the other languages can
        // tell the two apart.
        if (speech.hashtag != "hash") {
            neighbours.push_back({"C#" + space + letter + "#", {}, {speech.hashtag}});
            neighbours.push_back({"#include" + space + "<x" + std::to_string(n) + ".h>", {}, {speech.hashtag}});
        }
        // The digit and letter make texts such as "0x7B", where neither word for a multiplication
        // may be heard.
        neighbours.push_back({"0x" + std::to_string(n) + letter, {}, {speech.times, speech.by}});
        neighbours.push_back({std::to_string(n) + "XL", {}, {speech.times, speech.by}});
        neighbours.push_back({"x-ray" + space + "Malcolm X", {}, {speech.times, speech.by}});
        // A half, a quarter or an eighth after a word a date may stand after too.
        if (speech.date && !speech.fraction_before.empty()) {
            // The top is below the bottom, giving fractions from 1/8 to 7/8, and both numbers are
            // also valid as a month and a day. The forbidden words are the date the same text
            // would give: for "3/4", month 3 and day 4 with the month first, otherwise day 3 and
            // month 4.
            const int bottom = pick(random, std::vector<int>{2, 4, 8}), top = between(random, 1, bottom - 1);
            const int month = speech.month_first ? top : bottom, day = speech.month_first ? bottom : top;
            neighbours.push_back({pick(random, speech.fraction_before) + space + std::to_string(top) + "/" + std::to_string(bottom),
                                  {}, {speech.date(month, day)}});
        }
    }
    return neighbours;
}

}  // namespace veve::testing
