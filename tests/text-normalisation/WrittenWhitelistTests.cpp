// The German, Spanish and French written whitelists, and their priority in sentence mode.

#include "en/SpanCase.h"

#include "tn/de/whitelist.h"
#include "tn/es/whitelist.h"
#include "tn/fr/whitelist.h"
#include "veve.h"

#include <string>
#include <thread>
#include <vector>

namespace veve {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

using Parse = std::optional<std::string> (*)(std::string_view);

// One language's whitelist under test: the parser is called through a plain function pointer, and
// the table is held by address so that its size can be checked too. Adding or removing a whitelist
// entry means changing `entries` as well.
struct LanguageCase {
    const char* name;
    Parse parse;
    const Lazy<tn::whitelist_table::Table>* table;
    size_t entries;
    std::vector<SpanCase> spans;
};

// Each span is matched whole and by exact case: German " Dr. " still gives "doktor" despite its
// outer spaces, while "dr.", "DR." and "Dr. Weber" are declined.
std::vector<LanguageCase> languages() {
    return {
        {"German", tn::de::whitelist::parse, &tn::de::whitelist::WHITELIST, 25,
         {{" Dr. ", "doktor"}, {"Dr", "doktor"}, {"z.B.", "zum beispiel"}, {"AG", "aktiengesellschaft"},
          {"GmbH", "gesellschaft mit beschraenkter haftung"}, {"dr.", DECLINED}, {"DR.", DECLINED},
          {"Jr", DECLINED}, {"Dr. Weber", DECLINED}, {"", DECLINED}}},
        // "No", "no" and "M" are words too: the abbreviation reading reads them where they are
        // abbreviations ("No. 5", "M. Dupont").
        {"Spanish", tn::es::whitelist::parse, &tn::es::whitelist::WHITELIST, 41,
         {{"Dr.", "doctor"}, {"Dr", "doctor"}, {"Sra.", "senora"}, {"No", DECLINED}, {"No.", DECLINED},
          {"S.A.", "sociedad anonima"}, {"no", DECLINED}, {"NO", DECLINED}, {"Sr. Ruiz", DECLINED}, {"", DECLINED}}},
        {"French", tn::fr::whitelist::parse, &tn::fr::whitelist::WHITELIST, 20,
         {{"Dr", "docteur"}, {"Dr.", "docteur"}, {"M.", "monsieur"}, {"no", DECLINED}, {"No", DECLINED}, {"M", DECLINED},
          {"c.-\u00E0-d.", "c'est-a-dire"}, {"c-\u00E0-d", "c'est-a-dire"}, {"NO", DECLINED}, {"Prof", DECLINED},
          {"Jr", DECLINED}, {"", DECLINED}}},
    };
}

TEST(EuropeanWrittenWhitelist, ExactKeysAndCounts) {
    for (const LanguageCase& language : languages()) {
        // The star follows the pointer to the Lazy, and the arrow then reaches the table inside
        // it.
        EXPECT_EQ((*language.table)->size(), language.entries) << language.name;
        for (const SpanCase& span : language.spans)
            EXPECT_EQ(language.parse(span.span), span.spoken) << language.name << ": " << span.span;
    }
}

// Twelve threads ask for "Dr." at once, four per language, so calls into the same lazy table can
// overlap.
TEST(EuropeanWrittenWhitelist, FirstUseFromSeveralThreads) {
    // Sized before any thread starts, so the vector never reallocates and each thread writes only
    // its own slot without a lock.
    std::vector<std::optional<std::string>> answers(12);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i) {
        // `i` is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&answers, i] {
            const Parse parse[] = {tn::de::whitelist::parse, tn::es::whitelist::parse, tn::fr::whitelist::parse};
            answers[i] = parse[i % 3]("Dr.");
        });
    }
    // Every thread must be joined before the answers are read, and before the vector destroys the
    // thread objects.
    for (std::thread& thread : threads) thread.join();
    const char* expected[] = {"doktor", "doctor", "docteur"};
    // The order matches the parser array: slot 4 used parser 4 % 3 = 1, Spanish, and expects
    // "doctor". An empty optional compares unequal, so a declined span fails here.
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], expected[i % 3]) << i;
}

// Takes ownership of `s`: the text is copied before the buffer is released, so callers must not
// use the pointer again. A null result becomes "<null>", which shows up as a plain mismatch.
std::string writtenWhitelistCall(char* s) {
    std::string out = s ? s : "<null>";
    veve_free_string(s);
    return out;
}

struct WrittenWhitelistSentenceCase {
    const char* lang;
    std::string text;
    std::string spoken;
};

class EuropeanSentencePriority : public ::testing::TestWithParam<WrittenWhitelistSentenceCase> {};

// Unlike the span tests, the abbreviation here sits inside a sentence, and the words around it
// must come through unchanged, capitals included.
TEST_P(EuropeanSentencePriority, TheWhitelistBesideATimeAndAnAmount) {
    EXPECT_EQ(writtenWhitelistCall(veve_tn_normalize_sentence_lang(GetParam().text.c_str(), GetParam().lang)), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(European, EuropeanSentencePriority, ::testing::Values(
    WrittenWhitelistSentenceCase{"de", "Dr. Weber kommt um 14:30 und zahlt 5 \u20AC",
                 "doktor Weber kommt um vierzehn uhr dreissig und zahlt fuenf euro"},
    WrittenWhitelistSentenceCase{"es", "el Dr. llega a las 14:30 y paga 5 \u20AC",
                 "el doctor llega a las catorce treinta y paga cinco euros"},
    WrittenWhitelistSentenceCase{"fr", "le Dr arrive a 14h30 et paie 5 \u20AC",
                 "le docteur arrive a quatorze heures trente et paie cinq euros"}));

// The opposite direction, spoken to written: "tres y cuarto" becomes 3:15, and the ordinal
// "zwanzigste" becomes "20." with its full stop.
TEST(EuropeanSpokenSentences, ThroughTheCApi) {
    EXPECT_EQ(writtenWhitelistCall(veve_normalize_sentence_lang("llego a las tres y cuarto", "es")), "llego a las 3:15");
    EXPECT_EQ(writtenWhitelistCall(veve_normalize_sentence_lang("es kommt der zwanzigste", "de")), "es kommt der 20.");
}

}  // namespace
}  // namespace veve
