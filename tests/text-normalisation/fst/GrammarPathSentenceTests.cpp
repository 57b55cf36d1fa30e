// The grammar path reads whole sentences with money, dates, times, ordinals and measures as the
// rule-based sentence search does, in each language whose grammars speak them.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using veve::testing::call;

// The expected speech isn't stored: a sentence here is only input, and lang is the code handed to
// both C functions, so a new sentence needs no spoken form beside it.
struct GrammarPathCorpus {
    const char* lang;
    std::vector<std::string> sentences;
};

// Built on the first call and kept for the life of the program, so the reference stays valid while
// the test takes c_str() pointers into its strings.
const std::vector<GrammarPathCorpus>& grammar_path_corpora() {
    static const std::vector<GrammarPathCorpus> corpora{
        {"en",
         {"It costs $5 on March 3, 2021 at 5:30 pm.", "The river is 6,650 km long.", "He finished 21st in the race.",
          "She paid $1,250.50 for 3 kg of cherries on May 5, 2023.", "The meeting starts at 10:30 am.",
          "They shipped 3 in boxes.", "Prices rose 15% in 1998!", "The board is 12 in x 8 in.",
          "We met on 3 March 2022 and paid \u20AC45."}},
        {"de",
         {"Am 3. M\u00E4rz 2024 kostete es 12,50 \u20AC.", "Der Zug f\u00E4hrt um 17:30 Uhr.",
          "Es sind 5 km bis Berlin.", "Wir sind in Raum 12.", "Am 30.06.2025 in Berlin zahlten wir 1.250 \u20AC.",
          "Er wurde am 21. Mai 1998 geboren.", "Das Paket wiegt 1 kg und der Weg ist 1 mi lang.",
          "Sie wurde 101. und er 3. im Lauf.", "Es kostet \u00A30,01.",
          "Der Vertrag gilt vom 1. Januar 2024 bis 31.12.2025.", "Treffen um 9 Uhr 15 in Raum 3.",
          "Die 1990s waren laut, es kostet 1,250.50 \u20AC.", "Er kam als 20. ins Ziel und sie als 2."}},
        {"es",
         {"El 3 de marzo de 2024 pagamos 12,50 \u20AC.", "El tren sale a las 17:30.", "Son 5 km hasta Madrid.",
          "Cuesta 1.500 \u20AC.", "Viven 41000 personas en 1.500 km.", "Llegaron el 30/06/2025 en Madrid.",
          "El pueblo tiene 21000000 de habitantes y 1 t de trigo.", "Corrimos 1 milla.",
          "El 1 de enero de 1999 pagamos $3,99.", "Nos vemos a las 9:05.", "Son 1.500,25 \u20AC en total.",
          "Hay 1000000000 estrellas."}},
        {"fr",
         {"Le 3 mars 2024 nous avons pay\u00E9 12,50 \u20AC.", "Le train part \u00E0 17h30.",
          "Il reste 5 km avant Paris.", "Elle est arriv\u00E9e 2e et lui 80e.", "La salle compte 1200 places.",
          "Le camion porte 1 t et 80000 kg.", "Il y avait 200 personnes le 1er mai 2024.",
          "Le 1er mai 2024 \u00E0 9h05, il a pay\u00E9 1 200,50 \u20AC.", "Il fait -3 \u00B0C.",
          "Nous sommes le 05/03/2024.", "Cela co\u00FBte 200 000 \u20AC.", "Il a fini 200e sur 281."}},
    };
    return corpora;
}

// This checks agreement between two paths, not a fixed wording: the grammar path's reading is held
// against the sentence search's for the same text and language. A change of wording therefore has
// to reach both paths for the test to hold.
TEST(GrammarPathSentences, ReadAsTheSentenceSearch) {
    for (const GrammarPathCorpus& corpus : grammar_path_corpora()) {
        for (const std::string& sentence : corpus.sentences) {
            // EXPECT rather than ASSERT lets the loops go on after a mismatch, so one run lists
            // every sentence that differs. Both functions hand over strings that must be given
            // back, which call does after copying them. The language goes into the message because
            // the sentence alone doesn't tell which corpus failed.
            EXPECT_EQ(call(veve_tn_fst(sentence.c_str(), corpus.lang)),
                      call(veve_tn_normalize_sentence_lang(sentence.c_str(), corpus.lang)))
                << corpus.lang << ": " << sentence;
        }
    }
}

}  // namespace
