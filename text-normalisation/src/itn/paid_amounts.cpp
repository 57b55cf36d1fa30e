#include "itn/paid_amounts.h"

#include "ascii.h"
#include "itn/de/cardinal.h"
#include "itn/de/money.h"
#include "itn/es/cardinal.h"
#include "itn/es/money.h"
#include "itn/fr/cardinal.h"
#include "itn/fr/money.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::itn::paid_amounts {
namespace {

// The words that pay or price, and the words that may stand before the price.
constexpr std::array<std::string_view, 34> DE_PAYING{
    "kostet",     "kosten",    "kostete",    "kosteten",  "gekostet",  "macht",     "machte",    "machen",
    "zahle",      "zahlst",    "zahlt",      "zahlen",    "zahlte",    "zahlten",   "gezahlt",   "bezahle",
    "bezahlst",   "bezahlt",   "bezahlen",   "bezahlte",  "bezahlten", "verlangt",  "verlangte", "verlangen",
    "kassiert",   "kassierte", "beträgt",    "betrug",    "betragen",  "preis ist", "preis von", "preis beträgt",
    "kostenpunkt", "preis liegt"};
constexpr std::array<std::string_view, 14> DE_PAYING_FILLERS{"nur",   "noch",  "etwa",  "ungefähr", "genau",
                                                             "insgesamt", "jetzt", "bloß", "knapp", "rund",
                                                             "circa", "zusammen", "heute", "dann"};

// A whole part ending in a scale word goes on with the words after it ("dreihundert fünfzig" is 350).
bool de_one_number(std::string_view whole, std::string_view) {
    const std::string parts = de::cardinal::decompose_compound_public(whole);
    const size_t space = parts.rfind(' ');
    return de::cardinal::SCALES->contains(std::string_view(parts).substr(space == std::string::npos ? 0 : space + 1));
}

std::optional<int128> de_paid_number(std::string_view words) { return de::cardinal::words_to_number(words); }

std::optional<std::string> de_paid_money(std::string_view words) { return de::money::parse(words); }

// A German number word splits whole into number words ("sechsundzwanzig").
bool de_number_word(std::string_view word) {
    using namespace de::cardinal;
    for (const std::string& part : text::split_white_space(decompose_compound_public(word)))
        if (!ONES->contains(part) && !TENS->contains(part) && !SCALES->contains(part) && part != "und") return false;
    return true;
}

const Language DE_PAID{DE_PAYING, DE_PAYING_FILLERS, "", de_paid_number, de_number_word, de_one_number, de_paid_money};

// The words that pay or price, and the words that may stand before the price.
constexpr std::array<std::string_view, 36> ES_PAYING{
    "cuesta",   "cuestan",  "costó",    "costaron", "costaba",   "costaban",  "costará",  "vale",     "valen",
    "valió",    "valía",    "pagué",    "pagó",     "pagaste",   "pagamos",   "pagaron",  "pago",     "pagas",
    "paga",     "pagan",    "pagar",    "pagaba",   "pagaré",    "cobra",     "cobran",   "cobró",    "cobraron",
    "cobramos", "cobraba",  "cobré",    "sale a",   "salen a",   "precio es", "precio de", "importe es", "total es"};
constexpr std::array<std::string_view, 10> ES_PAYING_FILLERS{"solo",   "sólo",  "solamente", "unos", "casi",
                                                             "apenas", "exactamente", "hoy", "ahora", "como"};

// A whole part ending in a hundreds or scale word goes on with the words after it ("doscientos
// cincuenta" is 250).
bool es_one_number(std::string_view whole, std::string_view) {
    const size_t space = whole.rfind(' ');
    const std::string_view last = whole.substr(space == std::string_view::npos ? 0 : space + 1);
    return es::cardinal::HUNDREDS->contains(last) || es::cardinal::SCALES->contains(last);
}

std::optional<int128> es_paid_number(std::string_view words) { return es::cardinal::words_to_number(words); }

std::optional<std::string> es_paid_money(std::string_view words) { return es::money::parse(words); }

bool es_number_word(std::string_view word) {
    using namespace es::cardinal;
    return ONES->contains(word) || TENS->contains(word) || HUNDREDS->contains(word) || SCALES->contains(word) ||
           word == "y";
}

const Language ES_PAID{ES_PAYING, ES_PAYING_FILLERS, "con", es_paid_number, es_number_word, es_one_number,
                       es_paid_money};

// The words that pay or price, and the words that may stand before the price.
constexpr std::array<std::string_view, 30> FR_PAYING{
    "coûte",   "coûtent",  "coûtait",  "coûtaient", "coûté",    "coutera",  "coûtera",  "coute",   "coutent",
    "payé",    "paie",     "paye",     "paies",     "payes",    "payons",   "payez",    "paient",  "payent",
    "payer",   "payais",   "payait",   "vaut",      "valent",   "valait",   "ça fait",  "ca fait", "cela fait",
    "prix est", "prix de", "total est"};
constexpr std::array<std::string_view, 9> FR_PAYING_FILLERS{"que",   "seulement", "environ", "exactement", "juste",
                                                            "presque", "aujourd'hui", "maintenant", "plus"};

// Two groups in the order of one number ("quatre vingt", "soixante dix"), or a whole part ending
// in a hundred or scale word ("deux cent cinquante"), make one number.
bool fr_one_number(std::string_view whole, std::string_view cents) {
    const std::string both = text::concat({whole, " ", cents});
    if (fr::cardinal::in_number_order(both) && fr::cardinal::words_to_number(both)) return true;
    const size_t space = whole.rfind(' ');
    const std::string_view last = whole.substr(space == std::string_view::npos ? 0 : space + 1);
    return fr::cardinal::SCALES->contains(last);
}

std::optional<int128> fr_paid_number(std::string_view words) {
    return fr::cardinal::in_number_order(words) ? fr::cardinal::words_to_number(words) : std::nullopt;
}

std::optional<std::string> fr_paid_money(std::string_view words) { return fr::money::parse(words); }

// A French number word is one whose hyphenated parts all are ("quatre-vingt-dix").
bool fr_number_word(std::string_view word) {
    using namespace fr::cardinal;
    for (size_t at = 0; at <= word.size();) {
        const size_t end = std::min(word.find('-', at), word.size());
        const std::string_view part = word.substr(at, end - at);
        if (!ONES->contains(part) && !TENS->contains(part) && !SCALES->contains(part) && part != "vingt" &&
            part != "vingts" && part != "et")
            return false;
        at = end + 1;
    }
    return true;
}

const Language FR_PAID{FR_PAYING, FR_PAYING_FILLERS, "", fr_paid_number, fr_number_word, fr_one_number,
                       fr_paid_money};


constexpr size_t MOST_FILLERS = 2;
// Two paying words, two fillers, a whole part of at most four words, the cents and a currency.
constexpr size_t MOST_WORDS = 12;
constexpr size_t MOST_CENTS_WORDS = 3;  // "noventa y cinco", "vingt et un"

// The word in lower case: ASCII byte by byte, other text in full.
std::string lowered(std::string_view word) {
    return ascii::is_ascii(word) ? ascii::lower(word) : text::lowercase(word);
}

bool one_of(std::string_view word, std::span<const std::string_view> words) {
    const std::string lower = lowered(word);
    return std::find(words.begin(), words.end(), lower) != words.end();
}

std::string joined(const std::vector<std::string>& words, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) out += ' ';
        out += words[i];
    }
    return out;
}

// The number of words the paying words at the start take: the longest that matches, or 0.
size_t paying_words(const std::vector<std::string_view>& words, std::span<const std::string_view> paying) {
    const std::string first = lowered(words[0]);
    const std::string second = words.size() > 1 ? lowered(words[1]) : std::string();
    size_t longest = 0;
    for (const std::string_view phrase : paying) {
        const size_t space = phrase.find(' ');
        if (space == std::string_view::npos) {
            if (first == phrase) longest = std::max<size_t>(longest, 1);
        } else if (words.size() > 1 && first == phrase.substr(0, space) && second == phrase.substr(space + 1)) {
            longest = 2;
        }
    }
    return longest;
}

// The whole part and the cents of the words [begin, end): both numbers, the cents 10 to 99, and no
// one number of both.
struct Price {
    std::string whole;
    std::string cents;
    int128 whole_value = 0;
    int128 cents_value = 0;
};

std::optional<Price> price(const std::vector<std::string>& lower, size_t begin, size_t end, const Language& language) {
    if (end - begin < 2) return std::nullopt;
    if (!language.joiner.empty()) {
        for (size_t at = begin + 1; at + 1 < end; ++at) {
            if (lower[at] != language.joiner) continue;
            Price found{joined(lower, begin, at), joined(lower, at + 1, end)};
            const std::optional<int128> whole = language.number(found.whole);
            const std::optional<int128> cents = language.number(found.cents);
            if (!whole || !cents || *cents < 10 || *cents > 99 || end - at - 1 > MOST_CENTS_WORDS) return std::nullopt;
            found.whole_value = *whole;
            found.cents_value = *cents;
            return found;
        }
    }
    for (size_t at = std::max(begin + 1, end > MOST_CENTS_WORDS ? end - MOST_CENTS_WORDS : begin + 1); at < end; ++at) {
        Price found{joined(lower, begin, at), joined(lower, at, end)};
        const std::optional<int128> cents = language.number(found.cents);
        if (!cents || *cents < 10 || *cents > 99) continue;
        const std::optional<int128> whole = language.number(found.whole);
        if (!whole || language.one_number(found.whole, found.cents)) continue;
        found.whole_value = *whole;
        found.cents_value = *cents;
        return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read(std::string_view span, const Language& language) {
    // The span's words as views: a price is paying words, fillers, the two groups and perhaps a
    // currency word, so a span of more words is declined before any is read.
    std::vector<std::string_view> views;
    for (size_t at = 0; at < span.size();) {
        while (at < span.size() && span[at] == ' ') ++at;
        const size_t end = std::min(span.find(' ', at), span.size());
        if (end > at) views.push_back(span.substr(at, end - at));
        if (views.size() > MOST_WORDS) return std::nullopt;
        at = end;
    }
    if (views.size() < 3 || !begins_paying(views[0], language)) return std::nullopt;
    // The paying words and fillers, then the price, which begins with a number word: the words
    // are lower-cased only once that holds.
    size_t at = paying_words(views, language.paying);
    if (at == 0) return std::nullopt;
    for (size_t fillers = 0; fillers < MOST_FILLERS && at < views.size(); ++fillers) {
        if (!one_of(views[at], language.fillers)) break;
        ++at;
    }
    if (at + 2 > views.size()) return std::nullopt;
    // The price's words, lower case: number words to the end, but for the joiner and a currency
    // word last. The words before the price are not needed lower case.
    std::vector<std::string> lower(views.size());
    for (size_t i = at; i < views.size(); ++i) {
        lower[i] = lowered(views[i]);
        const bool currency_last = i + 1 == views.size() && i > at + 1;
        if (!language.number_word(lower[i]) && lower[i] != language.joiner && !currency_last) return std::nullopt;
    }
    std::string said(views[0]);
    for (size_t i = 1; i < at; ++i) said.append(" ").append(views[i]);
    // A currency word after the price: the language's money reads the amount with it, the
    // currency word between the whole part and the cents as the money classes say it.
    const std::string& last = lower.back();
    if (!language.number(last)) {
        const std::optional<Price> found = price(lower, at, lower.size() - 1, language);
        if (!found) return std::nullopt;
        const std::string_view joiner = language.joiner;
        const std::optional<std::string> money = language.money(text::concat(
            {found->whole, " ", last, " ", joiner, joiner.empty() ? "" : " ", found->cents}));
        if (!money) return std::nullopt;
        return text::concat({said, " ", *money});
    }
    const std::optional<Price> found = price(lower, at, lower.size(), language);
    if (!found) return std::nullopt;
    return text::concat({said, " ", to_decimal(found->whole_value), ",", to_decimal(found->cents_value)});
}

bool begins_paying(std::string_view word, const Language& language) {
    const std::span<const std::string_view> paying = language.paying;
    const std::string_view first = text::trim_view(word);
    if (first.empty()) return false;
    const auto begins = [&paying](std::string_view candidate, bool exact) {
        const char front = candidate.front();
        const char initial = ascii::is_upper(front) ? static_cast<char>(front - 'A' + 'a') : front;
        return std::any_of(paying.begin(), paying.end(), [candidate, exact, initial](std::string_view phrase) {
            if (phrase.front() != initial || phrase.size() < candidate.size() ||
                (phrase.size() > candidate.size() && phrase[candidate.size()] != ' '))
                return false;
            const std::string_view head = phrase.substr(0, candidate.size());
            return exact ? head == candidate : text::equals_ignoring_ascii_case(head, candidate);
        });
    };
    if (begins(first, false)) return true;
    // A capital letter outside ASCII ("Ça", "Über") is lower-cased in full.
    return std::any_of(first.begin(), first.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
           begins(lowered(first), true);
}

const Language& german() { return DE_PAID; }
const Language& spanish() { return ES_PAID; }
const Language& french() { return FR_PAID; }

}  // namespace veve::itn::paid_amounts
