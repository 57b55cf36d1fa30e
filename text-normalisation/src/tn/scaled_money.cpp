#include "tn/scaled_money.h"

#include "ascii.h"
#include "text.h"

#include <optional>
#include <string>
#include <vector>

namespace veve::tn::first_readings {
namespace {

// The length of the number at the start of the text: digits, and digits after each point or
// comma between them ("4.2", "4,2", "1.500"); 0 for none.
size_t scaled_money_number(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && ascii::is_digit(text[end])) ++end;
    if (end == 0) return 0;
    while (end + 1 < text.size() && (text[end] == '.' || text[end] == ',') && ascii::is_digit(text[end + 1])) {
        ++end;
        while (end < text.size() && ascii::is_digit(text[end])) ++end;
    }
    return end;
}

// The scale the text is: as written, and one written with its full stop also without it.
const MoneyScale* scaled_money_scale(std::string_view text, const ScaledMoney& money) {
    for (const MoneyScale& scale : money.scales) {
        const std::string_view written = scale.written;
        if (text == written || (written.ends_with('.') && text == written.substr(0, written.size() - 1))) return &scale;
    }
    return nullptr;
}

// The sign the text begins with, or empty.
std::string_view scaled_money_sign_at_start(std::string_view text, const ScaledMoney& money) {
    std::string_view found;
    for (const std::string_view sign : money.signs)
        if (text.starts_with(sign) && sign.size() > found.size()) found = sign;
    return found;
}

bool scaled_money_is_sign(std::string_view text, const ScaledMoney& money) {
    for (const std::string_view sign : money.signs)
        if (text == sign) return true;
    return false;
}

}  // namespace

void read_scaled_money(Readings& readings, const ScaledMoney& money) {
    if (!money.money || money.scales.empty() || !readings.holds_digit()) return;
    const std::string_view s = readings.sentence();
    const std::vector<Word>& all = readings.words();
    // Whether the word at `index` joins the next one with nothing but a space, a scale's full stop
    // aside ("Mrd. €").
    const auto joins_next = [&](size_t index) {
        if (index + 1 >= all.size()) return false;
        const Word& word = all[index];
        const size_t end = word.core_end < word.end && s[word.core_end] == '.' ? word.core_end + 1 : word.core_end;
        return end == word.end && all[index + 1].core_begin == all[index + 1].begin;
    };
    const auto add = [&](size_t begin, size_t end, std::string_view sign, std::string_view number, const MoneyScale& scale) {
        // A scale's full stop at the end is the scale's where the sentence goes on after it: a mark
        // follows it ("Mrd.,", "Mio.)") or a word that begins no sentence ("Mrd. mehr").
        if (scale.written.ends_with('.') && end < s.size() && s[end] == '.') {
            size_t index = 0;
            while (index < all.size() && all[index].end <= end) ++index;
            const bool mark_after = index < all.size() && all[index].begin <= end && end + 1 < all[index].end;
            const bool goes_on = index + 1 < all.size() && all[index].begin <= end && end + 1 == all[index].end &&
                                 !readings.core(all[index + 1]).empty() && !ascii::is_upper(readings.core(all[index + 1]).front());
            if (mark_after || goes_on) ++end;
        }
        if (readings.taken(begin, end)) return false;
        const bool one = number == "1";
        const std::string written = text::concat({sign, number, " ", one ? scale.one : scale.many});
        const std::optional<std::string> said = money.money(written);
        if (!said) return false;
        readings.add(begin, end, {Reading::money, written, *said});
        return true;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string_view core = readings.core(all[i]);
        if (core.empty()) continue;
        // The sign first: "$4.2bn", "€4,2 Mrd.", "€4,2 Milliarden", "€ 3 Mio.".
        if (const std::string_view sign = scaled_money_sign_at_start(core, money); !sign.empty()) {
            const std::string_view rest = core.substr(sign.size());
            if (rest.empty()) {
                if (!joins_next(i) || !joins_next(i + 1)) continue;
                const std::string_view number = readings.core(all[i + 1]);
                if (number.empty() || scaled_money_number(number) != number.size()) continue;
                if (const MoneyScale* scale = scaled_money_scale(readings.core(all[i + 2]), money))
                    if (add(all[i].core_begin, all[i + 2].core_end, sign, number, *scale)) i += 2;
                continue;
            }
            const size_t digits = scaled_money_number(rest);
            if (digits == 0) continue;
            const std::string_view number = rest.substr(0, digits);
            if (digits < rest.size()) {
                if (const MoneyScale* scale = scaled_money_scale(rest.substr(digits), money))
                    add(all[i].core_begin, all[i].core_end, sign, number, *scale);
                continue;
            }
            if (joins_next(i))
                if (const MoneyScale* scale = scaled_money_scale(readings.core(all[i + 1]), money))
                    if (add(all[i].core_begin, all[i + 1].core_end, sign, number, *scale)) ++i;
            continue;
        }
        // The sign after: "3 M€", "4,2 Mrd. €".
        if (!money.sign_after || !ascii::is_digit(core.front()) || scaled_money_number(core) != core.size() || !joins_next(i))
            continue;
        const std::string_view next = readings.core(all[i + 1]);
        const std::string_view next_sign = [&] {
            std::string_view found;
            for (const std::string_view sign : money.signs)
                if (next.ends_with(sign) && sign.size() > found.size()) found = sign;
            return found;
        }();
        if (!next_sign.empty() && next_sign.size() < next.size()) {
            if (const MoneyScale* scale = scaled_money_scale(next.substr(0, next.size() - next_sign.size()), money))
                if (add(all[i].core_begin, all[i + 1].core_end, next_sign, core, *scale)) ++i;
            continue;
        }
        const MoneyScale* scale = scaled_money_scale(next, money);
        if (!scale || !joins_next(i + 1) || !scaled_money_is_sign(readings.core(all[i + 2]), money)) continue;
        // A full stop after a scale written without one ends the sentence ("4,2 Mrd. €" in French).
        if (!scale->written.ends_with('.') && all[i + 1].core_end < all[i + 1].end) continue;
        if (add(all[i].core_begin, all[i + 2].core_end, readings.core(all[i + 2]), core, *scale)) i += 2;
    }
}

}  // namespace veve::tn::first_readings
