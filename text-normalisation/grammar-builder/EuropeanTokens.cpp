#include "EuropeanTokens.h"

#include "Alphabet.h"
#include "NameGrammars.h"
#include "NumberTokens.h"
#include "SpokenFields.h"

#include <fst/compose.h>
#include <fst/project.h>
#include <fst/shortest-path.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace veve::grammars {
namespace {

using ::fst::StdArc;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "grammar builder: %s\n", what.c_str());
    std::exit(1);
}

// What the transducer writes for the text on its best path; the builder stops without one.
std::string output_of(const Fst& fst, const std::string& text) {
    Fst composed, best;
    ::fst::Compose(accept(text), fst, &composed);
    ::fst::ShortestPath(composed, &best);
    if (best.Start() == ::fst::kNoStateId) fail("no reading of \"" + text + "\" to check against");
    std::string out;
    for (auto s = best.Start(); best.Final(s) == StdArc::Weight::Zero();) {
        ::fst::ArcIterator<Fst> arc(best, s);
        if (arc.Value().olabel != 0) out += static_cast<char>(arc.Value().olabel);
        s = arc.Value().nextstate;
    }
    return out;
}

std::string read_or_stop(Reader read, const std::string& text) {
    const std::optional<std::string> spoken = read(text);
    if (!spoken) fail("the rule-based class does not read \"" + text + "\"");
    return *spoken;
}

// The rest of `whole` after `prefix`; the builder stops when it does not begin so.
std::string after(const std::string& whole, const std::string& prefix, const std::string& text) {
    if (whole.compare(0, prefix.size(), prefix) != 0)
        fail("\"" + text + "\" is read \"" + whole + "\", not beginning \"" + prefix + "\"");
    return whole.substr(prefix.size());
}

// The rest of `whole` before `suffix`; the builder stops when it does not end so.
std::string before(const std::string& whole, const std::string& suffix, const std::string& text) {
    if (whole.size() < suffix.size() || whole.compare(whole.size() - suffix.size(), suffix.size(), suffix) != 0)
        fail("\"" + text + "\" is read \"" + whole + "\", not ending \"" + suffix + "\"");
    return whole.substr(0, whole.size() - suffix.size());
}

Fst maybe_spaces() { return star(reads_only(white_space())); }

// One of the bytes, read and dropped.
Fst dropped(std::string_view bytes) { return reads_only(one_of(bytes)); }

// One to n digits.
Fst up_to(int n) {
    Fst fst = then({digit(), repeat(optional(digit()), n - 1)});
    optimize(fst);
    return fst;
}

// Digits grouped by threes with the mark, written without it.
Fst grouped(char mark, int n) {
    const Fst three = repeat(digit(), 3);
    const Fst groups = then({up_to(3), plus(then({remove(std::string(1, mark)), three}))});
    return compose(groups, up_to(n));
}

std::string two_digits(uint32_t h) { return (h < 10 ? "0" : "") + std::to_string(h); }

// The written hundredths of each value after a separator: two digits, or one for whole tens.
Fst hundredth_forms(uint32_t h) {
    std::vector<Fst> forms{accept(two_digits(h))};
    if (h % 10 == 0) forms.push_back(accept(std::to_string(h / 10)));
    return reads_only(either(forms));
}

// The digits of a value of zero, of one and of any other.
Fst zero_value() { return plus(accept("0")); }

Fst other_value() { return difference(digits(), either({zero_value(), value_one()})); }

// The whole units of an amount as written (digits out), and the separators that may follow.
// Each form's units of a value of zero and of one (read only) and of any other (digits out),
// the same behind every sign.
struct Units {
    Fst zero;
    Fst one;
    Fst other;
    std::string separators;
    bool alone;  // also without a separator
};

std::vector<Units> unit_forms(const MoneyReading& money) {
    const std::vector<std::pair<Fst, std::string>> shapes{{up_to(money.max_digits), ",."},
                                                         {grouped('.', money.max_digits), ","},
                                                         {grouped(' ', money.max_digits), ",."},
                                                         {grouped(',', money.max_digits), "."}};
    const Fst other = other_value();
    std::vector<Units> forms;
    for (const auto& [digits, separators] : shapes)
        forms.push_back({reads_only(compose(digits, zero_value())), reads_only(compose(digits, value_one())),
                         compose(digits, other), separators, separators != "."});
    return forms;
}

// The amounts a probe reads, with their spoken words: `probe` reads an amount written with a
// comma before its hundredths.
Fst amounts(const MoneyReading& money, const std::vector<Units>& forms,
            const std::function<std::optional<std::string>(const std::string&)>& probe, const std::string& what) {
    const auto probed = [&](const std::string& amount) {
        const std::optional<std::string> spoken = probe(amount);
        if (!spoken) fail("the money class does not read " + what + " " + amount);
        return *spoken;
    };
    const auto hundredths_text = [](uint32_t h) { return h == 0 ? std::string() : "," + two_digits(h); };

    // The speaker of two units and more: the first whose words the class agrees with.
    const NumberSpeaker* speaker = nullptr;
    std::vector<std::string> tails(100);
    for (const NumberSpeaker* candidate : money.speakers) {
        const std::string two = candidate->words(2);
        bool agrees = true;
        for (uint32_t h = 0; h < 100 && agrees; ++h) {
            const std::string spoken = probed("2" + hundredths_text(h));
            agrees = spoken.compare(0, two.size(), two) == 0;
            if (agrees) tails[h] = spoken.substr(two.size());
        }
        for (const int64_t u : {3, 21, 31, 100, 101, 1000, 1001, 21000, 1000000, 123456})
            for (const uint32_t h : {0u, 1u, 5u, 50u, 99u})
                if (agrees && probed(std::to_string(u) + hundredths_text(h)) != candidate->words(u) + tails[h]) agrees = false;
        if (agrees) {
            speaker = candidate;
            break;
        }
    }
    if (!speaker) fail("no number speaker says amounts of " + what + " as the money class does");

    std::vector<Fst> alternatives;
    for (const Units& units : forms) {
        // What follows the units for each value of the hundredths, read only.
        const auto cents = [&](uint32_t h) {
            std::vector<Fst> ways;
            if (h == 0 && units.alone) ways.push_back(accept(""));
            for (const char separator : units.separators)
                ways.push_back(then({remove(std::string(1, separator)), hundredth_forms(h)}));
            return either(ways);
        };
        std::vector<Fst> zero, one, other;
        for (uint32_t h = 0; h < 100; ++h) {
            zero.push_back(then({cents(h), insert(probed("0" + hundredths_text(h)))}));
            one.push_back(then({cents(h), insert(probed("1" + hundredths_text(h)))}));
            other.push_back(then({cents(h), insert(tails[h])}));
        }
        alternatives.push_back(then({units.zero, either(zero)}));
        alternatives.push_back(then({units.one, either(one)}));
        alternatives.push_back(then({said(*speaker, units.other), either(other)}));
    }
    // The written shapes read as their pieces say.
    const std::string base = speaker->words(1250);
    const auto expect = [&](const std::string& amount, const std::string& spoken) {
        if (probed(amount) != spoken) fail(what + " " + amount + " is read \"" + probed(amount) + "\", not \"" + spoken + "\"");
    };
    expect("1.250", base + tails[0]);
    expect("1.250,5", base + tails[50]);
    expect("5.5", speaker->words(5) + tails[50]);
    expect("1 250,5", base + tails[50]);
    expect("1,250.50", base + tails[50]);
    Fst fst = either(alternatives);
    optimize(fst);
    return fst;
}

// An amount behind a sign with a scale word: "$5 millionen", "€1,5 milliarden".
Fst scaled(const MoneyReading& money, std::string_view sign) {
    const std::string s(sign);
    std::vector<Fst> forms;
    for (const std::string_view scale : money.scales) {
        const std::string w(scale);
        const std::optional<std::string> probe = money.parse(s + "2 " + w);
        if (!probe) continue;  // a scale word the class does not know behind this sign
        const NumberSpeaker* speaker = nullptr;
        std::string tail, middle;
        for (const NumberSpeaker* candidate : money.speakers) {
            const std::string two = candidate->words(2);
            if (probe->compare(0, two.size(), two) != 0) continue;
            tail = probe->substr(two.size());
            bool agrees = true;
            for (const int64_t u : {3, 21, 100, 1001, 250000})
                if (money.parse(s + std::to_string(u) + " " + w) != candidate->words(u) + tail) agrees = false;
            if (!agrees) continue;
            speaker = candidate;
            break;
        }
        if (!speaker) fail("no number speaker says " + s + "2 " + w + " as the money class does");
        const std::string text = s + "2,5 " + w;
        middle = before(after(read_or_stop(money.parse, text), speaker->words(2), text), output_of(money.digit_words->spell, "5") + tail, text);
        for (const std::string& fraction : {std::string("05"), std::string("123")}) {
            const std::string checked = s + "12," + fraction + " " + w;
            if (money.parse(checked) != speaker->words(12) + middle + output_of(money.digit_words->spell, fraction) + tail)
                fail("the money class reads " + checked + " otherwise than its pieces");
        }
        const Fst whole = said(*speaker, up_to(money.max_digits));
        const Fst pointed = then({whole, dropped(",."), insert(middle), said(*money.digit_words, digits())});
        forms.push_back(then({either({whole, pointed}), maybe_spaces(), remove(w), insert(tail)}));
    }
    if (forms.empty()) return Fst();
    return then({remove(s), maybe_spaces(), either(forms)});
}

}  // namespace

Fst whole_number(std::string_view separators, const std::vector<std::string_view>& more_blanks) {
    std::vector<Fst> blanks{remove(" "), remove("\xC2\xA0"), remove("\xE2\x80\xAF")};
    for (const std::string_view blank : more_blanks) blanks.push_back(remove(blank));
    // Blanks join groups only after a first group of one to three digits and before groups of
    // exactly three, with no other mark among them: "1234 567" and "1,234 567" are two numbers,
    // as the classes read them.
    const Fst first = then({digit(), optional(digit()), optional(digit())});
    const Fst spaced = then({first, plus(then({either(blanks), repeat(digit(), 3)}))});
    Fst unspaced = digits();
    if (!separators.empty()) unspaced = then({digits(), star(then({reads_only(one_of(separators)), digits()}))});
    Fst fst = either({unspaced, spaced});
    optimize(fst);
    return fst;
}

NumberSpeaker number_speaker(std::string_view name, Fst spell, Words words) {
    Fst domain = spell;
    ::fst::Project(&domain, ::fst::ProjectType::INPUT);
    optimize(domain);
    optimize(spell);
    return {std::string(name), std::move(spell), std::move(domain), words};
}

Fst marked(const NumberSpeaker& speaker) {
    return then({insert("<" + speaker.name + ":"), speaker.domain, insert(">")});
}

Fst said(const NumberSpeaker& speaker, const Fst& digits) { return compose(digits, marked(speaker)); }

Fst spoken_words(const std::vector<const NumberSpeaker*>& speakers) {
    // A mark opens with "<", which no spoken word holds, and the speaker's words end where its
    // digits end, at the ">".
    std::vector<Fst> pieces{difference(utf8_character(), one_of("<\""))};
    for (const NumberSpeaker* speaker : speakers)
        pieces.push_back(then({remove("<" + speaker->name + ":"), speaker->spell, remove(">")}));
    Fst fst = star(either(pieces));
    optimize(fst);
    return fst;
}

Fst spoken_token(std::string_view type, const Fst& spoken) { return token(type, words_of(spoken)); }

Fst count_forms(uint32_t low, uint32_t high, bool padded, const std::vector<std::string>& said) {
    std::vector<Fst> forms;
    for (uint32_t n = low; n <= high; ++n) {
        const std::string& words = said[n - low];
        forms.push_back(cross(std::to_string(n), words));
        if (padded && n < 10) forms.push_back(cross("0" + std::to_string(n), words));
    }
    Fst fst = either(forms);
    optimize(fst);
    return fst;
}

void expect_reading(Reader read, const std::string& text, const std::string& expected) {
    const std::optional<std::string> spoken = read(text);
    if (spoken != expected)
        fail("\"" + text + "\" is read \"" + spoken.value_or("<nothing>") + "\", the grammar says \"" + expected + "\"");
}

std::string common_prefix(const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    std::string prefix = texts.front();
    for (const std::string& text : texts) {
        size_t n = 0;
        while (n < prefix.size() && n < text.size() && prefix[n] == text[n]) ++n;
        prefix.resize(n);
    }
    return prefix;
}

Fst clock_words(Clock say, const Fst& between, const std::optional<Fst>& hour_alone) {
    // Said as the hour's words and the minute's after them, but for the times said as a whole
    // with minute 0.
    std::vector<std::string> hours(24), whole(24), minutes(59);
    for (uint32_t h = 0; h < 24; ++h) {
        std::vector<std::string> said;
        for (uint32_t m = 1; m < 60; ++m) said.push_back(say(h, m));
        hours[h] = common_prefix(said);
        whole[h] = say(h, 0);
    }
    for (uint32_t m = 1; m < 60; ++m) minutes[m - 1] = after(say(1, m), hours[1], "1:" + two_digits(m));
    for (uint32_t h = 0; h < 24; ++h)
        for (uint32_t m = 1; m < 60; ++m)
            if (say(h, m) != hours[h] + minutes[m - 1])
                fail("the clock says " + std::to_string(h) + ":" + two_digits(m) + " otherwise than its hour and minute");
    const Fst zeroMinutes = reads_only(either({accept("0"), accept("00")}));
    std::vector<Fst> forms{then({count_forms(0, 23, true, hours), between, count_forms(1, 59, true, minutes)}),
                           then({count_forms(0, 23, true, whole), between, zeroMinutes})};
    if (hour_alone) forms.push_back(then({count_forms(0, 23, true, whole), *hour_alone}));
    Fst fst = either(forms);
    optimize(fst);
    return fst;
}

void expect_same(const Fst& spoken, const Fst& words, Reader read, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) expect_reading(read, text, output_of(words, output_of(spoken, text)));
}

namespace {

constexpr float TELEPHONE_COST = 0.50f, MONEY_COST = 0.50f, MEASURE_COST = 0.55f, DATE_COST = 0.60f, TIME_COST = 0.65f, ORDINAL_COST = 0.70f,
                DECIMAL_COST = 0.75f, CARDINAL_COST = 0.80f, NAME_COST = 1.0f;

Fst number_token(std::string_view type, const Fst& fields) {
    Fst fst = group("tokens", group(type, fields));
    optimize(fst);
    return fst;
}

}  // namespace

Fst classify_tokens(const LanguageTokens& tokens) {
    std::vector<Fst> words{costing(word_name_token(), NAME_COST),
                           costing(tokens.money, MONEY_COST),
                           costing(number_token("measure", tokens.measure_fields), MEASURE_COST),
                           costing(tokens.date, DATE_COST),
                           costing(tokens.time, TIME_COST),
                           costing(number_token("decimal", tokens.decimal_fields), DECIMAL_COST),
                           costing(number_token("cardinal", tokens.cardinal_fields), CARDINAL_COST)};
    if (tokens.telephone.NumStates() > 0) words.push_back(costing(tokens.telephone, TELEPHONE_COST));
    const Fst ordinal = costing(tokens.ordinal, ORDINAL_COST);
    if (tokens.ordinal_before_word) return classify_of_leading(words, {ordinal});
    words.push_back(ordinal);
    return classify_of(words);
}

Fst verbalize_tokens(std::string_view minus, std::string_view point, const std::vector<const NumberSpeaker*>& speakers) {
    // The classify grammar writes every field in the order it is said, so each field says its
    // value, after what its name stands for, and the groups around the fields say nothing: one
    // reading of the fields serves every token, and each speaker is in the grammar once.
    const Fst said = spoken_words(speakers);
    std::vector<Fst> items{remove(" } "),
                           read_text_field("negative", then({remove("-"), insert(std::string(minus) + " ")})),
                           read_text_field("integer", said),
                           read_text_field("integer_part", said),
                           then({insert(" " + std::string(point) + " "), read_text_field("fractional_part", said)}),
                           then({insert(" "), read_text_field("quantity", said)}),
                           then({insert(" "), read_text_field("units", said)}),
                           read_text_field("w", said),
                           remove("preserve_order: true ")};
    for (const std::string_view type : {"cardinal", "decimal", "measure", "money", "date", "time", "ordinal", "telephone"})
        items.push_back(remove(" " + std::string(type) + " { "));
    return verbalize_of({read_name(), plus(either(items))});
}

Fst plus_telephone_token(const NumberSpeaker& digits, std::string_view plus_word, const Fst& words, Reader telephone,
                         const std::vector<std::string>& samples) {
    const Fst group = said(digits, plus(digit()));
    const Fst separators = plus(reads_only(one_of(" -.")));
    const Fst spoken = then({remove("+"), insert(std::string(plus_word) + " "), maybe_spaces(), group,
                             plus(then({separators, insert(", "), group}))});
    // At least seven digits.
    const Fst other = one_of(" -.+");
    const Fst seven = then({repeat(then({star(other), digit()}), 7), star(either({digit(), other}))});
    Fst fst = compose(seven, spoken);
    optimize(fst);
    expect_same(fst, words, telephone, samples);
    Fst token = spoken_token("telephone", fst);
    optimize(token);
    return token;
}

Fst money_token(const MoneyReading& money) {
    const std::vector<Units> units = unit_forms(money);
    std::vector<Fst> forms;
    if (!money.trailing.empty()) {
        const std::string mark(money.trailing.front());
        const Fst euros =
            amounts(money, units, [&](const std::string& a) { return money.parse(a + " " + mark); }, "amounts before " + mark);
        std::vector<Fst> marks;
        for (const std::string_view trailing : money.trailing) {
            marks.push_back(remove(trailing));
            // The mark may touch the amount.
            expect_reading(money.parse, "12,50" + std::string(trailing), *money.parse("12,50 " + mark));
        }
        forms.push_back(then({euros, maybe_spaces(), either(marks)}));
    }
    for (const std::string_view sign : money.signs) {
        const std::string s(sign);
        const Fst amount = amounts(money, units, [&](const std::string& a) { return money.parse(s + a); }, "amounts after " + s);
        expect_reading(money.parse, s + " 7", *money.parse(s + "7"));
        forms.push_back(then({remove(s), maybe_spaces(), amount}));
        const Fst withScale = scaled(money, sign);
        if (withScale.NumStates() > 0) forms.push_back(withScale);
    }
    Fst fst = spoken_token("money", either(forms));
    optimize(fst);
    return fst;
}

}  // namespace veve::grammars
