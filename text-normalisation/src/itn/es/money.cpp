/*
 * Converts a spoken Spanish amount of money into a currency symbol followed by digits, with a
 * comma before the cents. parse normalises the span, requires a space and a currency or subunit
 * name, then runs five phases and four fallbacks until one answers. They share one constant
 * currency table, walked in order, and read their numbers through read and read_cents. A form that
 * finds its pattern but cannot read the numbers gives nullopt, which passes the text on to the
 * next form, so the order of the forms is part of the result.
 */
#include "itn/es/money.h"

#include "int128.h"
#include "itn/es/cardinal.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::es::money {
namespace {

// A currency with an empty subunits list can still take cents when they are spoken without a
// subunit name.
struct Currency {
    std::vector<std::string_view> names;
    std::string_view symbol;
    std::vector<std::string_view> subunits;
};

const std::array<Currency, 10>& currencies() {
    // The longer names come first because some forms search for a name followed by a space: "
    // dólares " also occurs inside "cinco dólares estadounidenses cincuenta". Several currencies
    // share "centavos", so a subunit alone does not identify the currency.
    static const std::array<Currency, 10> table{{
        {{"dólares estadounidenses", "dólares americanos"}, "US$", {"centavos", "centavo"}},
        {{"pesos mexicanos", "peso mexicano"}, "Mex$", {"centavos", "centavo"}},
        {{"dólar", "dólares"}, "$", {"centavos", "centavo", "céntimos", "céntimo"}},
        {{"euro", "euros"}, "€", {"centavos", "centavo", "céntimos", "céntimo"}},
        {{"peso", "pesos"}, "$", {"centavos", "centavo"}},
        {{"yen", "yenes"}, "¥", {"centavos", "centavo"}},
        {{"peseta", "pesetas"}, "₧", {}},
        {{"colón", "colones"}, "₡", {}},
        {{"won", "wones"}, "₩", {"chon", "chones"}},
        {{"quetzal", "quetzales"}, "q", {}},
    }};
    return table;
}

// The scales that Spanish joins to the noun with "de", as in "dos millones de dólares"; "mil"
// takes the noun directly and so stands only in HEAD_SCALES.
constexpr std::array<std::string_view, 4> DE_SCALES{"millones", "millón", "billones", "billón"};
constexpr std::array<std::string_view, 5> HEAD_SCALES{"millones", "millón", "mil", "billones", "billón"};

std::optional<int128> read(std::string_view text) { return cardinal::words_to_number(text::trim(text)); }

// Cents read from words, written with at least two digits; 100 or more is no cents amount.
std::optional<std::string> read_cents(std::string_view text) {
    const std::optional<int128> cents = read(text);
    if (!cents || *cents < 0 || *cents >= 100) return std::nullopt;
    std::string digits = to_decimal(*cents);
    // Five cents must become "05": "cinco euros con cinco céntimos" is "€5,05", while "€5,5" would
    // read as fifty cents.
    if (digits.size() < 2) digits = text::concat({"0", digits});
    return digits;
}

std::string_view before(std::string_view s, std::string_view ending) { return s.substr(0, s.size() - ending.size()); }

std::optional<int> fraction_digit(std::string_view word) {
    // Not taken as a digit here, so quantity_with_de passes the word on to read instead.
    if (word == "una") return std::nullopt;
    return cardinal::word_to_digit(word);
}

// Phase 1: "cinco dólares y diez dólares".
std::optional<std::string> two_amounts(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names) {
            // "cinco dólares y diez dólares" is cut at " dólares y " into "cinco" and "diez
            // dólares", giving "$5 y $10". The same form of the name has to stand in both places.
            const std::string pattern = text::concat({" ", name, " y "});
            const size_t at = s.find(pattern);
            if (at == std::string_view::npos) continue;
            const std::string_view after = s.substr(at + pattern.size());
            if (!after.ends_with(name)) continue;
            const std::optional<int128> first = read(s.substr(0, at));
            const std::optional<int128> second = read(before(after, name));
            if (!first || !second) return std::nullopt;
            const std::string symbol(currency.symbol);
            return symbol + to_decimal(*first) + " y " + symbol + to_decimal(*second);
        }
    }
    return std::nullopt;
}

// Phase 2: "dos millones de dólares", "dos punto cinco millones de euros".
std::optional<std::string> quantity_with_de(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names) {
            // For "dos millones de dólares", cutting "de dólares" leaves "dos millones"; the scale
            // is then cut and kept as a word, so only "dos" is turned into digits: "$2 millones".
            const std::string ending = "de " + std::string(name);
            if (!s.ends_with(ending)) continue;
            const std::string head = text::trim(before(s, ending));
            std::string_view scale;
            for (const std::string_view word : DE_SCALES) {
                if (std::string_view(head).ends_with(word)) {
                    scale = word;
                    break;
                }
            }
            // Without a scale word this is not the "de" form, so the search goes on.
            if (scale.empty()) continue;
            const std::string number = text::trim(before(head, scale));
            const std::string symbol(currency.symbol);
            if (const size_t point = number.find(" punto "); point != std::string::npos) {
                const std::optional<int128> integer = read(std::string_view(number).substr(0, point));
                if (!integer) return std::nullopt;
                std::string digits;
                // Words after "punto" are appended one by one. A single digit adds itself, and
                // another number adds the digits of its value, so "dos punto cinco millones de
                // euros" gives "€2.5 millones". One unreadable word rejects the whole amount.
                for (const std::string& word : text::split_white_space(std::string_view(number).substr(point + 7))) {
                    if (const std::optional<int> digit = fraction_digit(word)) {
                        digits += static_cast<char>('0' + *digit);
                    } else if (const std::optional<int128> value = read(word)) {
                        digits += to_decimal(*value);
                    } else {
                        return std::nullopt;
                    }
                }
                if (digits.empty()) return std::nullopt;
                return symbol + to_decimal(*integer) + "." + digits + " " + std::string(scale);
            }
            const std::optional<int128> value = read(number);
            if (!value) return std::nullopt;
            return symbol + to_decimal(*value) + " " + std::string(scale);
        }
    }
    return std::nullopt;
}

// Phase 3: "dos mil dólares".
std::optional<std::string> large_amount(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names) {
            if (!s.ends_with(name)) continue;
            const std::string head = text::trim(before(s, name));
            if (head.empty()) continue;
            bool scaled = false;
            // A scale word counts anywhere in the head, not just at its end, so "dos mil
            // quinientos" is covered as well.
            for (const std::string_view word : HEAD_SCALES) scaled = scaled || head.find(word) != std::string::npos;
            if (!scaled) continue;
            const std::optional<int128> value = read(head);
            if (!value) return std::nullopt;
            // The value has the last word on whether an amount is large: 999 or less is left to
            // the later forms.
            if (*value <= 999) continue;
            return std::string(currency.symbol) + to_decimal(*value);
        }
    }
    return std::nullopt;
}

// Phase 4: "cinco dólares con veinte centavos", "un euro y cinco céntimos".
std::optional<std::string> amount_and_subunits(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view subunit : currency.subunits) {
            // "cinco dólares con veinte centavos" loses "centavos", then splits at "dólares con "
            // into 5 and 20: "$5,20". Currencies listed earlier share that subunit, but their
            // names are not found in the head, so the walk continues until one is.
            if (!s.ends_with(subunit)) continue;
            const std::string head = text::trim(before(s, subunit));
            for (const std::string_view name : currency.names) {
                // The bare space has to come last: it also matches the start of " y " and " con ",
                // and would leave the joining word in front of the cents.
                for (const std::string_view joiner : {" y ", " con ", " "}) {
                    const std::string pattern = std::string(name) + std::string(joiner);
                    const size_t at = head.find(pattern);
                    if (at == std::string::npos) continue;
                    const std::optional<int128> amount = read(std::string_view(head).substr(0, at));
                    const std::optional<std::string> cents = read_cents(std::string_view(head).substr(at + pattern.size()));
                    if (!amount || !cents) return std::nullopt;
                    return std::string(currency.symbol) + to_decimal(*amount) + "," + *cents;
                }
            }
        }
    }
    return std::nullopt;
}

// Phase 5: "cinco euros cincuenta".
std::optional<std::string> amount_name_cents(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names) {
            // "cinco euros cincuenta" splits at " euros " into 5 and 50, giving "€5,50". The
            // spaces on both sides mean that something must stand before and after the name.
            const std::string pattern = text::concat({" ", name, " "});
            const size_t at = s.find(pattern);
            if (at == std::string_view::npos) continue;
            const std::string_view rest = s.substr(at + pattern.size());
            bool ends_in_subunit = false;
            for (const std::string_view subunit : currency.subunits) ends_in_subunit = ends_in_subunit || rest.ends_with(subunit);
            // Cents that name their subunit belong to amount_and_subunits.
            if (ends_in_subunit) continue;
            const std::optional<int128> amount = read(s.substr(0, at));
            const std::optional<std::string> cents = read_cents(rest);
            if (!amount || !cents) return std::nullopt;
            return std::string(currency.symbol) + to_decimal(*amount) + "," + *cents;
        }
    }
    return std::nullopt;
}

// Whether the text holds the name of a currency or of its cents: every form below looks for one.
bool names_money(std::string_view s) {
    // Names are looked for as plain substrings, so a name inside a longer word passes as well.
    // That only means the forms are tried; each still makes its own match.
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names)
            if (s.find(name) != std::string_view::npos) return true;
        for (const std::string_view subunit : currency.subunits)
            if (s.find(subunit) != std::string_view::npos) return true;
    }
    return false;
}

// Expects s to end with the subunit. The prefix already holds the symbol, the zero and the comma:
// "$0," and "cincuenta" make "$0,50".
std::optional<std::string> cents_with(std::string_view s, std::string_view subunit, std::string_view prefix) {
    const std::string head = text::trim(before(s, subunit));
    if (head.empty()) return std::nullopt;
    const std::optional<std::string> cents = read_cents(head);
    if (!cents) return std::nullopt;
    return std::string(prefix) + *cents;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string s = text::trim(text::lowercase(span));
    // An amount needs at least a number and a name, so a single word is turned down at once.
    if (s.find(' ') == std::string::npos || !names_money(s)) return std::nullopt;
    // Within a phase the first name that matches decides; when its numbers do not read, the next
    // phase starts.
    for (const auto phase : {&two_amounts, &quantity_with_de, &large_amount, &amount_and_subunits, &amount_name_cents}) {
        if (auto answer = phase(s)) return answer;
    }
    // parse_cents_only must run before parse_subunit_only: the latter takes the first currency
    // that lists the subunit, which for "cincuenta centavos" would give "US$0,50" instead of
    // "$0,50".
    for (const auto fallback : {&parse_con_amount, &parse_simple, &parse_cents_only, &parse_subunit_only}) {
        if (auto answer = fallback(s)) return answer;
    }
    return std::nullopt;
}

// Reads cents that follow "con" without a subunit name: "cinco euros con cincuenta" gives "€5,50".
std::optional<std::string> parse_con_amount(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names) {
            const std::string pattern = text::concat({" ", name, " con "});
            const size_t at = s.find(pattern);
            if (at == std::string_view::npos) continue;
            const std::optional<int128> amount = read(s.substr(0, at));
            const std::optional<std::string> cents = read_cents(s.substr(at + pattern.size()));
            if (!amount || !cents) return std::nullopt;
            return std::string(currency.symbol) + to_decimal(*amount) + "," + *cents;
        }
    }
    return std::nullopt;
}

std::optional<std::string> parse_simple(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view name : currency.names) {
            if (!s.ends_with(name)) continue;
            const std::string head = text::trim(before(s, name));
            if (head.empty()) continue;
            const std::optional<int128> value = read(head);
            // Giving up here loses nothing, as no currency name in the table is the ending of
            // another, so no later one could match.
            if (!value) return std::nullopt;
            return std::string(currency.symbol) + to_decimal(*value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> parse_cents_only(std::string_view s) {
    // Seven bytes is the length of "centavo", the shortest ending below.
    if (s.size() < 7) return std::nullopt;
    struct Ending {
        std::string_view subunit;
        std::string_view prefix;
    };
    // The symbol is fixed by the subunit word, not looked up in the table: "centavos" go to "$"
    // and "céntimos" to "€".
    for (const Ending ending : {Ending{"centavos", "$0,"}, Ending{"centavo", "$0,"}, Ending{"céntimos", "€0,"},
                                Ending{"céntimo", "€0,"}}) {
        if (!s.ends_with(ending.subunit)) continue;
        if (text::trim(before(s, ending.subunit)).empty()) continue;
        return cents_with(s, ending.subunit, ending.prefix);
    }
    return std::nullopt;
}

std::optional<std::string> parse_subunit_only(std::string_view s) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view subunit : currency.subunits) {
            if (!s.ends_with(subunit) || text::trim(before(s, subunit)).empty()) continue;
            // Serves subunits that parse_cents_only does not list: "cincuenta chones" gives
            // "₩0,50". The temporary prefix lives until cents_with has returned its own string.
            return cents_with(s, subunit, std::string(currency.symbol) + "0,");
        }
    }
    return std::nullopt;
}

}  // namespace veve::itn::es::money
