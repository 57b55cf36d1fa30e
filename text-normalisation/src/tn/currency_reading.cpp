#include "tn/currency_reading.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veve::tn::first_readings {
namespace {

// The words written for a hundredth after its number ("50 ct.", "20 cts").
constexpr std::string_view CURRENCY_MINOR_WORDS[] = {"ct", "Ct", "cts", "Cts"};

// Digits, with commas and full stops between them: an amount as one word writes it.
bool currency_amount_word(std::string_view text) {
    if (text.empty() || !ascii::is_digit(text.front()) || !ascii::is_digit(text.back())) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return ascii::is_digit(c) || c == ',' || c == '.'; });
}

// A group of three digits after a blank, the last one with the amount's decimals ("200,50").
bool currency_group_word(std::string_view text, bool last) {
    if (text.size() < 3 || !ascii::is_digits(text.substr(0, 3))) return false;
    if (text.size() == 3) return true;
    return last && text.size() > 4 && (text[3] == ',' || text[3] == '.') && ascii::is_digits(text.substr(4));
}

// One currency sign: "$", "¢", "£", "¥", one of U+20A0 to U+20CF ("€", "₹", "₽", "₺"…), or a
// dollar with the capitals of its country ("A$", "HK$").
bool currency_sign(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text == "$") return true;
    if (text.size() == 2 && byte(0) == 0xC2 && (byte(1) == 0xA2 || byte(1) == 0xA3 || byte(1) == 0xA5)) return true;
    if (text.size() == 3 && byte(0) == 0xE2 && ((byte(1) == 0x82 && byte(2) >= 0xA0) || (byte(1) == 0x83 && byte(2) <= 0x8F)))
        return true;
    if (text.size() >= 2 && text.size() <= 3 && text.back() == '$')
        return std::all_of(text.begin(), text.end() - 1, ascii::is_upper);
    return false;
}

// A code of three capitals ("USD"), a sign, or a word for a hundredth: what the language's
// table may name. Which of them name a currency, and where, the table says.
bool currency_mark(std::string_view text) {
    if (text.size() == 3 && std::all_of(text.begin(), text.end(), ascii::is_upper)) return true;
    if (currency_sign(text)) return true;
    return std::find(std::begin(CURRENCY_MINOR_WORDS), std::end(CURRENCY_MINOR_WORDS), text) != std::end(CURRENCY_MINOR_WORDS);
}

bool currency_minor_word(std::string_view text) {
    return std::find(std::begin(CURRENCY_MINOR_WORDS), std::end(CURRENCY_MINOR_WORDS), text) != std::end(CURRENCY_MINOR_WORDS);
}

// A scale word that may follow an amount after its mark ("USD 5 million"): letters only.
bool currency_scale_word(std::string_view text) {
    return text.size() >= 3 && std::all_of(text.begin(), text.end(), [](char c) { return ascii::is_lower(c); });
}

class CurrencyReader {
public:
    CurrencyReader(Readings& readings, const CurrencyMarks& marks)
        : readings_(readings), read_(marks.amount), marks_(marks), all_(readings.words()) {}

    void read_spaced() {
        for (size_t i = 0; i < all_.size(); ++i) {
            const std::string_view core = readings_.core(all_[i]);
            if (core.empty()) continue;
            if (currency_mark(core)) {
                if (!amount_before(i) && !amount_after(i)) after_said_number(i);
                continue;
            }
            if (!ascii::is_digit(core.front())) glued_before(i, core);
            else if (!ascii::is_digit(core.back())) glued_after(i, core);
        }
    }

    // Among words written without spaces, a mark right before or after a run of digits, or
    // across one blank ("価格はUSD 300です", "300USD", "¥" after the amount).
    void read_unspaced() {
        const std::string_view sentence = readings_.sentence();
        for (const Word& word : all_) {
            for (const auto& [begin, end] : number_runs(readings_, word)) {
                const std::string_view amount = sentence.substr(begin, end - begin);
                if (!currency_amount_word(amount)) continue;
                if (const size_t mark = unspaced_mark_before(begin); mark != begin) {
                    if (say(mark, end, text::trim_view(sentence.substr(mark, begin - mark)), amount, true)) continue;
                }
                // Digits that end a name or follow a sign ("file.patch0", "UTF-8", "$1$", "¥5¥5") are
                // no amount of a mark after them.
                if (begin > 0 && glued_to_name(begin)) continue;
                if (const size_t mark = unspaced_mark_after(end); mark != end)
                    say(begin, mark, text::trim_view(sentence.substr(end, mark - end)), amount, false);
            }
        }
    }

private:
    std::string_view core(size_t i) const { return readings_.core(all_[i]); }

    // Nothing but white space between the cores of two words next to each other.
    bool blank_between(size_t left, size_t right) const {
        const size_t from = all_[left].core_end, to = all_[right].core_begin;
        return all_[left].end == from && all_[right].begin == to && text::trim_view(readings_.sentence().substr(from, to - from)).empty();
    }

    // Where a stretch ending with a mark ends: after the full stop of a word for a hundredth
    // ("50 ct. pro Stück"), unless that stop ends the sentence, which it also does.
    size_t end_of_mark(size_t i, std::string_view mark) const {
        const Word& word = all_[i];
        const std::string_view sentence = readings_.sentence();
        if (!currency_minor_word(mark) || word.core_end >= word.end || sentence[word.core_end] != '.') return word.core_end;
        return text::trim_view(sentence.substr(word.core_end + 1)).empty() ? word.core_end : word.core_end + 1;
    }

    bool say(size_t begin, size_t end, std::string_view mark, std::string_view amount, bool mark_first) {
        if (readings_.taken(begin, end)) return false;
        if (currency_sign(mark) && !sign_stands_for_money(end, mark)) return false;
        // The money classes group digits with plain spaces: a no-break space between groups is one.
        std::string plain;
        for (size_t at = 0; at < amount.size();) {
            size_t next = at;
            plain += text::next_is_white_space(amount, next) ? std::string_view(" ") : amount.substr(at, next - at);
            at = next;
        }
        const std::optional<std::string> said = read_(mark, plain, mark_first);
        if (!said) return false;
        readings_.add(begin, end, {Reading::money, std::string(readings_.sentence().substr(begin, end - begin)), *said});
        return true;
    }

    // A sign ending at `end` is a currency's unless it is a prompt's or a variable's in the
    // text of a shell ("$ ./client", "echo $?", "$x sub 1$ $y"): a dollar where the sentence
    // holds one before a letter or a mark of a command, or a sign before such a word.
    bool sign_stands_for_money(size_t end, std::string_view mark) const {
        const std::string_view sentence = readings_.sentence();
        const auto command_mark = [](char c) {
            return c == '$' || c == '.' || c == '/' || c == '~' || c == '|' || c == '>' || c == '<' || c == '&' || c == '?' ||
                   c == '{' || c == '_';
        };
        size_t next = end;
        while (next < sentence.size() && sentence[next] == ' ') ++next;
        if (next < sentence.size() && next > end && command_mark(sentence[next])) return false;
        if (next < sentence.size() && next == end && (sentence[next] == '$' || ascii::is_alphanumeric(sentence[next]))) return false;
        if (mark.back() != '$') return true;
        if (shell_ < 0) {
            shell_ = 0;
            for (size_t at = sentence.find('$'); at != std::string_view::npos && !shell_; at = sentence.find('$', at + 1)) {
                const char after = at + 1 < sentence.size() ? sentence[at + 1] : ' ';
                if (ascii::is_letter(after) || after == '?' || after == '{' || after == '(' || after == '_' || after == '$' ||
                    (at == 0 && after == ' '))
                    shell_ = 1;
            }
        }
        return shell_ == 0;
    }

    std::string_view between(size_t begin, size_t end) const { return readings_.sentence().substr(begin, end - begin); }

    // The amount before the mark at `i`, its groups of three before it ("1 200 CHF").
    bool amount_before(size_t i) {
        if (i == 0 || !blank_between(i - 1, i) || !currency_amount_word(core(i - 1))) return false;
        return amount_ending(i - 1, core(i - 1), end_of_mark(i, core(i)), core(i));
    }

    // The amount whose last word is `last` (its amount part `tail`, "200,50" of "200,50CHF"), with
    // the groups of three before it, longest first, read with the mark after it; the stretch ends
    // at `end`.
    bool amount_ending(size_t last, std::string_view tail, size_t end, std::string_view mark) {
        size_t first = last;
        if (currency_group_word(tail, true)) {
            while (first > 0 && blank_between(first - 1, first) && ascii::is_digits(core(first - 1)) && core(first - 1).size() <= 3) {
                --first;
                if (core(first).size() < 3) break;
            }
        }
        // Groups the class declines are no amount of their own either ("200 000 €" is not "000 €").
        const size_t begin = all_[first].core_begin;
        return say(begin, end, mark, between(begin, all_[last].core_begin + tail.size()), false);
    }

    // The amount in the words after the mark, with its groups of three and a scale word after
    // it, longest first.
    bool amount_after(size_t i) {
        if (i + 1 >= all_.size() || !blank_between(i, i + 1) || !currency_amount_word(core(i + 1))) return false;
        return amount_starting(all_[i].core_begin, core(i), i + 1, core(i + 1));
    }

    // The amount whose first word is `first` (its amount part `head`, "1" of "CHF1"), with the
    // groups of three after it, after a mark whose stretch begins at `begin`: with the scale word
    // after it first, then with fewer groups.
    bool amount_starting(size_t begin, std::string_view mark, size_t first, std::string_view head) {
        size_t last = first;
        if (ascii::is_digits(head) && head.size() <= 3) {
            while (last + 1 < all_.size() && blank_between(last, last + 1) && currency_group_word(core(last + 1), true) &&
                   ascii::is_digits(last == first ? head : core(last)))
                ++last;
        }
        const size_t amount_begin = all_[first].core_end - head.size();
        if (last + 1 < all_.size() && blank_between(last, last + 1) && currency_scale_word(core(last + 1))) {
            const size_t end = all_[last + 1].core_end;
            if (say(begin, end, mark, between(amount_begin, end), true)) return true;
        }
        const size_t end = all_[last].core_end;
        return say(begin, end, mark, between(amount_begin, end), true);
    }

    // A mark written right before the amount in one word ("USD300", "₹250", "CHF1 200").
    void glued_before(size_t i, std::string_view word) {
        const size_t digit = static_cast<size_t>(std::find_if(word.begin(), word.end(), ascii::is_digit) - word.begin());
        if (digit == 0 || digit >= word.size()) return;
        const std::string_view mark = word.substr(0, digit);
        const std::string_view amount = word.substr(digit);
        if (!currency_mark(mark) || !currency_amount_word(amount)) return;
        amount_starting(all_[i].core_begin, mark, i, amount);
    }

    // A mark written right after the amount in one word ("300USD", "50¢", "50ct.", "1 200CHF").
    void glued_after(size_t i, std::string_view word) {
        size_t digits = word.size();
        while (digits > 0 && !ascii::is_digit(word[digits - 1])) --digits;
        if (digits == 0) return;
        const std::string_view amount = word.substr(0, digits);
        const std::string_view mark = word.substr(digits);
        if (!currency_mark(mark) || !currency_amount_word(amount)) return;
        amount_ending(i, amount, end_of_mark(i, mark), mark);
    }

    bool glued_to_name(size_t begin) const {
        const std::string_view sentence = readings_.sentence();
        const char before = sentence[begin - 1];
        if (ascii::is_alphanumeric(before) || before == '$' || before == '-' || before == '_' || before == '.' || before == '/')
            return true;
        for (const size_t length : {size_t{2}, size_t{3}}) {
            if (length <= begin && currency_sign(sentence.substr(begin - length, length))) return true;
        }
        return false;
    }

    // Where a mark ending at `at` begins (across one blank); `at` for none. A code's capitals
    // have no Latin letter before them.
    size_t unspaced_mark_before(size_t at) const {
        const std::string_view sentence = readings_.sentence();
        size_t end = at;
        if (end > 0 && sentence[end - 1] == ' ') --end;
        size_t begin = end;
        while (begin > 0 && end - begin < 3 && ascii::is_upper(sentence[begin - 1])) --begin;
        if (end - begin == 3 && (begin == 0 || !ascii::is_letter(sentence[begin - 1]))) return begin;
        for (const size_t length : {size_t{1}, size_t{2}, size_t{3}}) {
            if (length > end) break;
            if (currency_sign(sentence.substr(end - length, length))) return end - length;
        }
        return at;
    }

    // Where a mark beginning at `at` ends (across one blank); `at` for none.
    size_t unspaced_mark_after(size_t at) const {
        const std::string_view sentence = readings_.sentence();
        size_t begin = at;
        if (begin < sentence.size() && sentence[begin] == ' ') ++begin;
        size_t end = begin;
        while (end < sentence.size() && end - begin < 3 && ascii::is_upper(sentence[end])) ++end;
        if (end - begin == 3 && (end == sentence.size() || !ascii::is_letter(sentence[end]))) return end;
        for (const size_t length : {size_t{1}, size_t{2}, size_t{3}}) {
            if (begin + length > sentence.size()) break;
            if (currency_sign(sentence.substr(begin, length))) return begin + length;
        }
        return at;
    }

    // A code after a number said in words ("vingt CHF", "twenty one USD"): the currency's name in
    // its place, the singular after one.
    void after_said_number(size_t i) {
        if (!marks_.name || !marks_.said_number || i == 0 || core(i).size() != 3 || !marks_.name(core(i), false)) return;
        const auto said_word = [&](size_t at) {
            const std::string_view word = core(at);
            return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
                return ascii::is_letter(c) || c == '-' || static_cast<unsigned char>(c) >= 0x80;
            });
        };
        size_t first = i;
        while (first > 0 && i - first < 6 && blank_between(first - 1, first) && said_word(first - 1)) --first;
        for (size_t from = first; from < i; ++from) {
            const std::string words = text::lowercase(between(all_[from].core_begin, all_[i - 1].core_end));
            const std::optional<int64_t> value = marks_.said_number(words);
            if (!value) continue;
            // A one said alone takes the currency's gender, as the amount of one does ("una libra").
            if (*value == 1 && from + 1 == i) {
                std::optional<std::string> one = read_(core(i), "1", false);
                if (!one) one = read_(core(i), "1", true);
                if (one) {
                    readings_.add(all_[from].core_begin, all_[i].core_end, {Reading::money, std::string(between(all_[from].core_begin, all_[i].core_end)), *one});
                    return;
                }
            }
            const std::optional<std::string> name = marks_.name(core(i), *value == 1);
            if (!name) return;
            readings_.add(all_[i].core_begin, all_[i].core_end, {Reading::money, std::string(core(i)), *name});
            return;
        }
    }

    Readings& readings_;
    MarkedAmount read_;
    const CurrencyMarks& marks_;
    mutable int shell_ = -1;  // whether the sentence is a shell's text; -1 until asked
    const std::vector<Word>& all_;
};

}  // namespace

void read_currency_marks(Readings& readings, const CurrencyMarks& marks, bool unspaced) {
    // Every amount holds a digit, and every mark a capital, a "c" or a byte of a sign; a code
    // after a number said in words holds capitals.
    if (!readings.holds_digit() && !readings.holds_capital()) return;
    if (!readings.holds_capital() && !readings.holds('c') && !readings.holds('$') && !readings.holds('\xC2') &&
        !readings.holds('\xE2'))
        return;
    CurrencyReader reader(readings, marks);
    if (unspaced) reader.read_unspaced();
    else reader.read_spaced();
}

}  // namespace veve::tn::first_readings
