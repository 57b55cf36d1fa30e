// Amounts written with a currency's code or with a sign the language's money class did not read
// there, on both written-to-spoken paths alike, in every language: "USD 300", "300 CHF",
// "USD300", "300USD", "₹250", "45,50 $", "50¢", "50 ct.". Seeded generators over amounts (whole,
// one, zero, thousands in each language's marks, one or two decimals), codes and signs, their
// place before or after the amount, spaced or glued, and the words around them; neighbours that
// keep their reading: capitals that name no currency, codes that are words, a code alone, a
// German "EUR" after its amount.
#include "text-normalisation/WrittenSentenceProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

struct CurrencyName {
    std::string mark;
    std::string plural;    // said after any amount but one
    std::string singular;  // said after exactly one
};

struct CurrencyLanguage {
    std::string code;
    bool spaced;
    char decimal;               // the decimal mark of the language's amounts
    std::vector<std::string> groups;  // the marks that group thousands
    std::vector<std::pair<std::string, std::string>> contexts;  // the words before and after the amount
    std::vector<CurrencyName> names;
    // The words of a hundredth after its number (mark, plural, singular), none where the
    // language has none.
    std::vector<CurrencyName> hundredths;
};

const std::vector<CurrencyLanguage>& currencyLanguages() {
    static const std::vector<CurrencyLanguage> languages{
        {"en", true, '.', {","},
         {{"", ""}, {"Revenue was", "."}, {"They paid", "today."}, {"(", ")"}, {"It costs", ", then more."}},
         {{"USD", "dollars", "dollar"}, {"EUR", "euros", "euro"}, {"GBP", "pounds", "pound"},
          {"CHF", "swiss francs", "swiss franc"}, {"JPY", "yen", "yen"}, {"SEK", "swedish kronor", "swedish krona"},
          {"CAD", "canadian dollars", "canadian dollar"}, {"PLN", "zlotys", "zloty"}, {"\u20B9", "rupees", "rupee"},
          {"\u20BD", "rubles", "ruble"}, {"\u20AA", "shekels", "shekel"}},
         {{"\u00A2", "cents", "cent"}}},
        {"de", true, ',', {"."},
         {{"", ""}, {"Es kostet", "."}, {"Wir zahlten", "heute."}, {"(", ")"}, {"Der Preis ist", ", sagt er."}},
         {{"USD", "dollar", "dollar"}, {"GBP", "pfund", "pfund"}, {"CHF", "franken", "franken"}, {"JPY", "yen", "yen"},
          {"SEK", "schwedische kronen", "schwedische krone"}, {"CAD", "kanadische dollar", "kanadischer dollar"},
          {"PLN", "zloty", "zloty"}, {"\u20B9", "rupien", "rupie"}, {"\u20BD", "rubel", "rubel"}, {"\u20AA", "schekel", "schekel"}},
         {{"ct", "cent", "cent"}, {"Ct", "cent", "cent"}, {"ct.", "cent", "cent"}}},
        {"es", true, ',', {"."},
         {{"", ""}, {"Cuesta", "."}, {"Pagamos", "hoy."}, {"(", ")"}, {"El precio es", ", dice."}},
         {{"USD", "dolares", "dolar"}, {"GBP", "libras", "libra"}, {"CHF", "francos suizos", "franco suizo"},
          {"JPY", "yenes", "yen"}, {"SEK", "coronas suecas", "corona sueca"}, {"CAD", "dolares canadienses", "dolar canadiense"},
          {"PLN", "eslotis", "esloti"}, {"\u20B9", "rupias", "rupia"}, {"\u20BD", "rublos", "rublo"}, {"\u20AA", "shekels", "shekel"}},
         {{"cts", "centimos", "centimo"}}},
        {"fr", true, ',', {" ", "\u00A0"},
         {{"", ""}, {"Il co\u00FBte", "."}, {"Nous avons pay\u00E9", "hier."}, {"(", ")"}, {"Le prix est", ", dit-il."}},
         {{"USD", "dollars", "dollar"}, {"GBP", "livres", "livre"}, {"CHF", "francs suisses", "franc suisse"},
          {"JPY", "yens", "yen"}, {"SEK", "couronnes su\u00E9doises", "couronne su\u00E9doise"},
          {"CAD", "dollars canadiens", "dollar canadien"}, {"PLN", "zlotys", "zloty"}, {"\u20B9", "roupies", "roupie"},
          {"\u20BD", "roubles", "rouble"}, {"\u20AA", "shekels", "shekel"}},
         {{"cts", "centimes", "centime"}}},
        {"hi", true, '.', {","},
         {{"", ""}, {"\u0907\u0938\u0915\u0940 \u0915\u0940\u092E\u0924", "\u0939\u0948\u0964"}},
         {{"USD", "dollar", "dollar"}, {"GBP", "pound", "pound"}, {"CHF", "swiss frank", "swiss frank"},
          {"SEK", "swedish krona", "swedish krona"}, {"CAD", "kanadai dollar", "kanadai dollar"}, {"\u20BD", "rubal", "rubal"},
          {"\u20AA", "shekel", "shekel"}},
         {{"\u00A2", "cents", "cent"}}},
        {"ja", false, '.', {","},
         {{"", ""}, {"\u5024\u6BB5\u306F", "\u3067\u3059\u3002"}, {"\u5408\u8A08", "\u3002"}},
         {{"USD", "doru", "doru"}, {"GBP", "pondo", "pondo"}, {"CHF", "suisu furan", "suisu furan"},
          {"SEK", "suweeden kuroona", "suweeden kuroona"}, {"CAD", "kanada doru", "kanada doru"}, {"\u20B9", "rupii", "rupii"},
          {"\u20BD", "ruuburu", "ruuburu"}},
         {}},
        {"zh", false, '.', {","},
         {{"", ""}, {"\u4EF7\u683C\u662F", "\u3002"}, {"\u6211\u4EEC\u4ED8\u4E86", "\u3002"}},
         {{"USD", "meiyuan", "meiyuan"}, {"GBP", "yingbang", "yingbang"}, {"CHF", "ruishi falang", "ruishi falang"},
          {"SEK", "ruidian kelang", "ruidian kelang"}, {"CAD", "jiayuan", "jiayuan"}, {"\u20B9", "lubi", "lubi"},
          {"\u20BD", "lubu", "lubu"}},
         {}},
    };
    return languages;
}

template <class T>
const T& currencyPick(std::mt19937_64& random, const std::vector<T>& items) {
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

int currencyBetween(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// The digits of the value with the mark between each group of three.
std::string currencyGrouped(long long value, const std::string& mark) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += mark;
        out += digits[i];
    }
    return out;
}

struct CurrencyAmount {
    std::string written;
    bool one = false;    // exactly one unit: the singular
    bool units = true;   // the amount says its units (not "0.50", said as hundredths alone)
};

CurrencyAmount currencyAmount(std::mt19937_64& random, const CurrencyLanguage& language) {
    switch (currencyBetween(random, 0, 5)) {
        case 0: return {std::to_string(currencyBetween(random, 2, 999))};
        case 1: return {currencyGrouped(currencyBetween(random, 1000, 9'999'999), currencyPick(random, language.groups))};
        case 2: return {"1", true};
        case 3: return {"0"};
        case 4: {
            const int units = currencyBetween(random, 0, 99);
            return {std::to_string(units) + language.decimal + std::to_string(currencyBetween(random, 1, 9)), units == 1, units > 0};
        }
        default: {
            const int units = currencyBetween(random, 0, 999), cents = currencyBetween(random, 1, 99);
            return {std::to_string(units) + language.decimal + (cents < 10 ? "0" : "") + std::to_string(cents), units == 1, units > 0};
        }
    }
}

// The text with the token between the context's words.
std::string currencyText(const CurrencyLanguage& language, const std::pair<std::string, std::string>& context, const std::string& token) {
    if (!language.spaced) return context.first + token + context.second;
    std::string text = context.first;
    if (!text.empty() && text != "(") text += ' ';
    text += token;
    if (!context.second.empty() && context.second != ")" && context.second != "." && context.second.front() != ',') text += ' ';
    return text + context.second;
}

bool currencyHasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The words of both paths, which must be the same; `check` is asked of what each says.
template <class Check>
void currencyExpect(const std::string& text, const std::string& lang, Check check) {
    const std::string grammar = said_on_path(true, text, lang), search = said_on_path(false, text, lang);
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) check(said);
}

// Whether the words of `part` stand in the words of `said` as one run.
bool currencyHoldsRun(const std::string& said, const std::string& part) {
    const std::vector<std::string> all = WrittenSentenceProperty::words_of(said), run = WrittenSentenceProperty::words_of(part);
    return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
}

TEST(WrittenCurrencyMarks, AnAmountWithACodeOrSignIsReadWithTheCurrencysNameOnBothPaths) {
    std::mt19937_64 random(142'620'001);
    for (const CurrencyLanguage& language : currencyLanguages()) {
        for (int round = 0; round < 300; ++round) {
            const CurrencyName& name = currencyPick(random, language.names);
            const CurrencyAmount amount = currencyAmount(random, language);
            // Before or after the amount, with a blank or glued to it.
            const int place = currencyBetween(random, 0, 3);
            const bool glued = place % 2 == 1;
            const std::string blank = glued ? "" : " ";
            const std::string token = place < 2 ? name.mark + blank + amount.written : amount.written + blank + name.mark;
            const auto& context = currencyPick(random, language.contexts);
            const std::string text = currencyText(language, context, token);
            currencyExpect(text, language.code, [&](const std::string& said) {
                const std::string where = language.code + ": " + text + "\n  said: " + said;
                EXPECT_EQ(said.find(name.mark), std::string::npos) << where;
                EXPECT_FALSE(currencyHasDigit(said)) << where;
                if (amount.units) {
                    EXPECT_TRUE(currencyHoldsRun(said, amount.one ? name.singular : name.plural)) << where;
                }
                EXPECT_TRUE(currencyHoldsRun(said, context.first)) << where;
                EXPECT_TRUE(currencyHoldsRun(said, context.second)) << where;
            });
        }
    }
}

TEST(WrittenCurrencyMarks, ACodeReadsAsTheSignOfItsCurrencyReadsWhereverItStands) {
    // "USD 300", "300 USD", "USD300", "300USD" are said as "$300" is; "EUR" before the amount as "€".
    std::mt19937_64 random(142'620'002);
    for (const CurrencyLanguage& language : currencyLanguages()) {
        for (int round = 0; round < 200; ++round) {
            const bool euro = round % 4 == 3 && language.code != "hi";
            const std::string code = euro ? "EUR" : "USD", sign = euro ? "\u20AC" : "$";
            const CurrencyAmount amount = currencyAmount(random, language);
            const int place = euro ? currencyBetween(random, 0, 1) : currencyBetween(random, 0, 3);
            const std::string blank = place % 2 == 1 ? "" : " ";
            const std::string token = place < 2 ? code + blank + amount.written : amount.written + blank + code;
            const auto& context = currencyPick(random, language.contexts);
            const std::string text = currencyText(language, context, token);
            const std::string reference = currencyText(language, context, sign + amount.written);
            for (const bool grammar : {true, false}) {
                EXPECT_EQ(WrittenSentenceProperty::words_of(said_on_path(grammar, text, language.code)),
                          WrittenSentenceProperty::words_of(said_on_path(grammar, reference, language.code)))
                    << language.code << (grammar ? " veve_tn_fst: " : " sentence search: ") << text << " as " << reference;
            }
        }
    }
}

TEST(WrittenCurrencyMarks, AHundredthsSignOrWordIsSaidAfterItsNumber) {
    std::mt19937_64 random(142'620'003);
    for (const CurrencyLanguage& language : currencyLanguages()) {
        if (language.hundredths.empty()) continue;
        for (int round = 0; round < 150; ++round) {
            const CurrencyName& name = currencyPick(random, language.hundredths);
            const int count = round % 5 == 0 ? 1 : currencyBetween(random, 2, 99);
            const std::string token = std::to_string(count) + (round % 2 ? " " : "") + name.mark;
            // At the end of the sentence its full stop stays; inside it a word's stop is read.
            const bool last = round % 3 == 0;
            const std::string text = language.contexts[1].first + " " + token +
                                     (last ? "." : " " + std::string(language.code == "de" ? "pro St\u00FCck." : "each."));
            currencyExpect(text, language.code, [&](const std::string& said) {
                const std::string where = language.code + ": " + text + "\n  said: " + said;
                EXPECT_FALSE(currencyHasDigit(said)) << where;
                EXPECT_TRUE(currencyHoldsRun(said, count == 1 ? name.singular : name.plural)) << where;
                EXPECT_EQ(WrittenSentenceProperty::words_of(said).back(), ".") << where;
                const std::vector<std::string> words = WrittenSentenceProperty::words_of(said);
                EXPECT_EQ(std::count(words.begin(), words.end(), "."), 1) << where;
            });
        }
    }
}

TEST(WrittenCurrencyMarks, CapitalsThatNameNoCurrencyAndCodesWithoutAnAmountKeepTheirReading) {
    std::mt19937_64 random(142'620'004);
    // Capitals of no currency, and codes that are also words, keep their letters beside a number,
    // which is read as a number; a code alone stays as written.
    const std::vector<std::string> others{"ABC", "XYZ", "NASA", "ALL", "TOP", "CUP", "TRY", "ILS", "MP", "IT", "BMW"};
    for (const CurrencyLanguage& language : currencyLanguages()) {
        for (int round = 0; round < 120; ++round) {
            const std::string& other = currencyPick(random, others);
            const std::string number = std::to_string(currencyBetween(random, 2, 999));
            const std::string token = round % 2 ? other + " " + number : number + " " + other;
            const auto& context = currencyPick(random, language.contexts);
            const std::string text = currencyText(language, context, token);
            currencyExpect(text, language.code, [&](const std::string& said) {
                EXPECT_TRUE(currencyHoldsRun(said, other)) << language.code << ": " << text << "\n  said: " << said;
                EXPECT_FALSE(currencyHasDigit(said)) << language.code << ": " << text << "\n  said: " << said;
            });
            const std::string& name = currencyPick(random, language.names).mark;
            if (name.size() != 3) continue;
            const std::string alone = currencyText(language, context, name + (language.spaced ? " and EUR" : ""));
            currencyExpect(alone, language.code, [&](const std::string& said) {
                EXPECT_TRUE(currencyHoldsRun(said, name)) << language.code << ": " << alone << "\n  said: " << said;
            });
        }
    }
    // German "EUR" after its amount keeps the euro's reading.
    currencyExpect("Es kostet 19,90 EUR.", "de", [](const std::string& said) {
        EXPECT_EQ(said, "Es kostet neunzehn euro und neunzig cent.");
    });
    currencyExpect("Es kostet USD 1.200 und 300 CHF.", "de", [](const std::string& said) {
        EXPECT_EQ(said, "Es kostet eintausend zweihundert dollar und dreihundert franken.");
    });
}

TEST(WrittenCurrencyMarks, ACodeAfterANumberSaidInWordsIsTheCurrencysName) {
    struct Case {
        const char* lang;
        const char* text;
        const char* said;
    };
    const std::vector<Case> cases{
        {"fr", "vingt CHF ou quinze USD", "vingt francs suisses ou quinze dollars"},
        {"fr", "Il co\u00FBte un CHF ou deux cent cinquante GBP.", "Il co\u00FBte un franc suisse ou deux cent cinquante livres."},
        {"es", "veinte USD o quince CHF", "veinte dolares o quince francos suizos"},
        {"en", "It costs twenty one USD or one GBP.", "It costs twenty one dollars or one pound."},
        {"de", "Es kostet zwanzig USD oder einundzwanzig CHF.", "Es kostet zwanzig dollar oder einundzwanzig franken."},
        // A one said alone takes the currency's gender, as the amount of one does.
        {"es", "Cuesta un GBP o una SEK o veintiún USD.", "Cuesta una libra o una corona sueca o veintiún dolares."},
        {"fr", "Il co\u00FBte un GBP ou une SEK.", "Il co\u00FBte une livre ou une couronne su\u00E9doise."},
        {"de", "Es kostet ein GBP oder eine SEK.", "Es kostet ein pfund oder eine schwedische krone."},
        // Words that say no number leave the code as written.
        {"en", "We use CAD software and some USD here.", "We use CAD software and some USD here."},
        {"fr", "le CHF et le USD", "le CHF et le USD"},
    };
    for (const Case& c : cases) {
        currencyExpect(c.text, c.lang, [&](const std::string& said) { EXPECT_EQ(said, c.said) << c.lang << ": " << c.text; });
    }
}

}  // namespace
}  // namespace veve::testing
