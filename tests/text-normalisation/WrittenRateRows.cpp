/*
 * Builds random written texts with a slash, a hyphen or a date, together with what a reading of
 * them must say. Each row function returns a MatrixClass whose lambda owns the language data moved
 * into it. On a call the lambda draws from the given random engine, grows the written text and the
 * list of said words in step, and passes both as a WrittenPiece to framed(), with a copy of the
 * frame that has no noun. The date and neighbour functions stand apart from the rows and return
 * plain data, the date's fields beside its text.
 */
#include "text-normalisation/WrittenRateRows.h"

#include <algorithm>
#include <utility>

namespace veve::testing {
namespace {

// The words of a said text one by one, each an entry a reading must say in order.
void rate_row_say(std::vector<std::string>& said, const std::string& text) {
    for (std::string& word : WrittenSentenceProperty::words_of(text)) said.push_back(std::move(word));
}

// The written forms of units and signs a reading must not leave for the voice.
std::vector<std::string> rate_row_gone(const std::string& written) {
    std::vector<std::string> gone;
    for (std::string& word : WrittenSentenceProperty::words_of(written)) {
        // One ASCII letter anywhere in the word is enough, so "mg" is listed while "%" or "€"
        // alone is not. The plain ranges keep the bytes of a UTF-8 sign from counting as letters
        // in some locale.
        const bool letters = std::any_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
        if (letters) gone.push_back(std::move(word));
    }
    return gone;
}

// "SARS-CoV" has a hyphen of its own, so its written form gets two: "SARS-CoV-2".
const std::vector<std::string> HYPHENED_NAMES{"COVID", "Covid", "covid", "SARS-CoV", "F", "MP", "B", "ABC", "Top", "Mig"};

}  // namespace

// Each call of the lambda makes one rate: first a quantity or an amount, then the word for "per",
// then one of three kinds of thing after the slash. `per_units` and `per_words` need at least one
// entry whatever the language, as does `quantities`, since a call may draw from each of them.
MatrixClass rate_row(RateSpeech speech) {
    return {"rate", [speech = std::move(speech)](std::mt19937_64& random, const MatrixFrame& frame) {
                // The first draw favours small numbers, which would be rare in 2 to 9999. It
                // starts at 2 because the unit or money before the slash is said with its `many`
                // name.
                int64_t value = between(random, 0, 3) == 0 ? between(random, 2, 20) : between(random, 2, 9999);
                const bool money_first = !speech.money.empty() && between(random, 0, 1) != 0;
                // Points into the list held by the lambda, so it stays valid for the whole call;
                // null means a quantity is written instead.
                const RateMoney* money = money_first ? &pick(random, speech.money) : nullptr;
                // Moves 1000 to 2099 up to 3100 to 4199: 1999 becomes 4099. This must come before
                // `number` is made, or the digits and the said words would differ.
                if (money && money->word && value >= 1000 && value < 2100) value += 2100;
                const std::string number = std::to_string(value);
                std::string written;
                std::vector<std::string> said, gone, unit_words;
                const auto unit_said = [&](const RateUnit& unit, const std::string& names) {
                    rate_row_say(said, names);
                    // A unit goes into one list or the other: with a `unit_word` it is counted by
                    // that word, without one the lettered words of its written form must be gone
                    // from the reading.
                    if (!unit.unit_word.empty()) unit_words.push_back(unit.unit_word);
                    else
                        for (std::string& word : rate_row_gone(unit.written)) gone.push_back(std::move(word));
                };
                // A unit of one letter is one only after a blank.
                const auto blank = [&](const RateUnit& unit) {
                    // With `spaced` off there is never a blank. The size is in bytes, so a single
                    // sign of several bytes, such as "€", does not count as one letter here.
                    return speech.spaced && (unit.written.size() == 1 || between(random, 0, 2) != 0) ? " " : "";
                };
                // The quantity or the amount.
                std::string before_slash;
                if (!money) {
                    const RateUnit& unit = pick(random, speech.quantities);
                    before_slash = unit.written;
                    written = number + blank(unit) + unit.written;
                    rate_row_say(said, speech.counting(value));
                    unit_said(unit, unit.many);
                } else {
                    written = money->before + number + money->after;
                    // A money word takes the plain `counting` even where `money_counting` is set;
                    // an empty `money_counting` falls back to `counting` as well.
                    rate_row_say(said, (speech.money_counting && !money->word ? speech.money_counting : speech.counting)(value));
                    rate_row_say(said, money->many);
                }
                // Added as one entry without being split into words, unlike the names and numbers
                // around it.
                said.push_back(speech.per);
                // What it is per.
                const int kinds = speech.per_quantities.empty() ? 2 : 3;
                int kind = between(random, 0, kinds - 1);
                // Drawn before the kind is settled, because the test below needs its written form.
                // Kinds 1 and 2 leave it unused.
                const RateUnit& per_unit = pick(random, speech.per_units);
                // A capital alone on each side of a slash is no rate ("N/A"): a word after it.
                const auto lone_capital = [](const std::string& written) { return written.size() == 1 && written[0] >= 'A' && written[0] <= 'Z'; };
                // An amount leaves `before_slash` empty, so a capital after money is kept: only a
                // quantity such as "5 A" before a unit "V" changes to a word.
                if (kind == 0 && lone_capital(per_unit.written) && lone_capital(before_slash)) kind = 1;
                switch (kind) {
                case 0: {
                    const RateUnit& unit = per_unit;
                    written += "/" + unit.written;
                    unit_said(unit, unit.one);
                    break;
                }
                // The word is said just as it stands, so it must not be put in `gone`, unlike a
                // unit.
                case 1: {
                    const std::string& word = pick(random, speech.per_words);
                    written += "/" + word;
                    rate_row_say(said, word);
                    break;
                }
                default: {
                    const RateUnit& unit = pick(random, speech.per_quantities);
                    // The least number is 10, so `many` is right for the unit after it. The list
                    // is a temporary, gone at the end of the statement, so the picked number is
                    // copied.
                    const int64_t per = pick(random, std::vector<int64_t>{100, 10, 1000, 24});
                    written += "/" + std::to_string(per) + blank(unit) + unit.written;
                    rate_row_say(said, speech.counting(per));
                    unit_said(unit, unit.many);
                    break;
                }
                }
                WrittenPiece piece = number_piece(written, std::move(said));
                piece.gone = std::move(gone);
                piece.unit_words = std::move(unit_words);
                // The other direction writes a rate back with its own marks and units.
                piece.back = "-";
                // A noun after a rate is counted by nothing: none here.
                MatrixFrame around = frame;
                around.noun = nullptr;
                return framed(around, {piece});
            }};
}

MatrixClass counted_rate_row(CountedRateSpeech speech) {
    return {"counted rate", [speech = std::move(speech)](std::mt19937_64& random, const MatrixFrame& frame) {
                // Starts at 2 because the nouns are plural.
                const int64_t value = between(random, 0, 2) == 0 ? between(random, 2, 12) : between(random, 2, 999);
                const std::string& noun = pick(random, speech.nouns);
                const std::string& time = pick(random, speech.times);
                std::vector<std::string> said;
                rate_row_say(said, speech.counting(value));
                rate_row_say(said, noun);
                said.push_back(speech.per);
                rate_row_say(said, time);
                WrittenPiece piece = number_piece(std::to_string(value) + " " + noun + "/" + time, std::move(said));
                piece.back = "-";
                MatrixFrame around = frame;
                around.noun = nullptr;
                return framed(around, {piece});
            }};
}

MatrixClass round_the_clock_row(std::function<std::string(int64_t)> words) {
    return {"round the clock", [words = std::move(words)](std::mt19937_64& random, const MatrixFrame& frame) {
                const std::string written = pick(random, std::vector<std::string>{"24/7", "24x7", "24\u00D77"});
                std::vector<std::string> said;
                rate_row_say(said, words(24));
                rate_row_say(said, words(7));
                WrittenPiece piece = number_piece(written, std::move(said));
                piece.back = "-";
                // After a preposition a date may stand after ("desde 24/7") it is the date.
                MatrixFrame around = frame;
                around.noun = nullptr;
                around.before.clear();
                return framed(around, {piece});
            }};
}

MatrixClass hyphened_name_row(std::function<std::string(int64_t)> words) {
    return {"hyphened name", [words = std::move(words)](std::mt19937_64& random, const MatrixFrame& frame) {
                const std::string& name = pick(random, HYPHENED_NAMES);
                // 1 is allowed here, as the number follows a name and counts nothing.
                const int64_t value = between(random, 0, 2) == 0 ? between(random, 1, 30) : between(random, 1, 999);
                std::vector<std::string> said = WrittenSentenceProperty::words_of(name);
                // The name's parts apart: no hyphen is said.
                said.erase(std::remove(said.begin(), said.end(), "-"), said.end());
                // Added after the hyphens are removed, so the removal touches the name's words
                // only.
                rate_row_say(said, words(value));
                WrittenPiece piece = number_piece(name + "-" + std::to_string(value), std::move(said));
                piece.back = "-";
                MatrixFrame around = frame;
                around.noun = nullptr;
                return framed(around, {piece});
            }};
}

EnglishDate draw_english_date(std::mt19937_64& random) {
    static const std::vector<std::string> NAMES{"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
    EnglishDate date;
    date.month = between(random, 1, 12);
    // Stops at 28 so that the day exists in each month, February included.
    date.day = between(random, 1, 28);
    date.month_name = NAMES[static_cast<size_t>(date.month - 1)];
    const std::string day = std::to_string(date.day);
    // Drawn for each layout, though the one with month and day alone drops it and leaves
    // `date.year` empty, which tells the caller that no year is to be said.
    const int year = between(random, 1901, 2099);
    switch (between(random, 0, 4)) {
    case 0:
        date.year = year;
        date.written = date.month_name + " " + day + ", " + std::to_string(year);
        break;
    case 1: {
        // The English ending of the day: "1st", "2nd", "3rd", "4th", "11th", "21st".
        const int last = date.day % 10;
        const bool teen = date.day / 10 == 1;
        // The teens are tested first: 12 has last digit 2 but gives "12th", while 22 gives "22nd".
        // 10 and 20 end in 0 and take "th", and only 3 and 23 reach "rd".
        const std::string ending = teen || last == 0 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd";
        date.year = year;
        date.written = date.month_name + " " + day + ending + (between(random, 0, 1) ? ", " : " ") + std::to_string(year);
        break;
    }
    case 2:
        date.written = date.month_name + " " + day;
        break;
    case 3:
        date.year = year;
        date.written = date.month_name + " " + day + " " + std::to_string(year);
        break;
    default:
        date.year = year;
        date.written = day + " " + date.month_name + " " + std::to_string(year);
        break;
    }
    return date;
}

std::vector<Neighbour> rate_neighbours(std::mt19937_64& random, int count, const std::string& before,
                                       const std::string& after, const std::string& per) {
    static const std::vector<std::string> WORDS{"and/or", "he/she", "yes/no", "input/output", "Ein/Aus"};
    static const std::vector<std::string> PATHS{"/usr/bin", "docs/notes", "src/main"};
    std::vector<Neighbour> neighbours;
    // `before` and `after` are joined on as they are, so any blank next to the text must be part
    // of them.
    const auto add = [&](const std::string& text) { neighbours.push_back({before + text + after, {}, {per}}); };
    // A round adds five texts, one of each sort, so the result holds five times `count`; a count
    // of 0 gives an empty list.
    for (int round = 0; round < count; ++round) {
        // One digit before the slash keeps "24/7", which has a reading of its own, out of the
        // fractions. The first number may be the larger, as in "9/2".
        const int a = between(random, 1, 9), b = between(random, 2, 12);
        add(pick(random, WORDS));
        add(std::to_string(a) + "/" + std::to_string(b));
        add(std::to_string(between(random, 2, 99)) + " N/A");
        add(pick(random, PATHS));
        add(std::to_string(between(random, 2, 99)) + " " + pick(random, std::vector<std::string>{"A/C", "I/O", "TCP/IP"}));
    }
    return neighbours;
}

}  // namespace veve::testing
