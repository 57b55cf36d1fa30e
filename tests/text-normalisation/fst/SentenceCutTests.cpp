// The grammar path works sentence by sentence: where a text is cut, and that a long text comes
// out as its sentences do one by one.
#include "Language.h"
#include "fst/driver/sentences.h"
#include "text-normalisation/SentenceCorpus.h"
#include "text-normalisation/fst/GrammarPathChecks.h"
#include "tn/abbreviation_reading.h"
#include "tn/de/abbreviations.h"
#include "tn/en/abbreviations.h"
#include "tn/es/abbreviations.h"
#include "tn/fr/abbreviations.h"
#include "tn_context.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using veve::fst::driver::sentences;
using veve::testing::call;

std::vector<std::string> cut(std::string_view text) {
    std::vector<std::string> out;
    for (const std::string_view sentence : sentences(text)) out.emplace_back(sentence);
    return out;
}

TEST(SentenceCut, CutsAtTheWhiteSpaceAfterASentenceEnd) {
    using List = std::vector<std::string>;
    EXPECT_EQ(cut("It rained. Then it stopped!  Did it? Yes"), (List{"It rained.", "Then it stopped!", "Did it?", "Yes"}));
    EXPECT_EQ(cut("He said \"go.\" She went."), (List{"He said \"go.\"", "She went."}));
    EXPECT_EQ(cut("One line\n\nanother"), (List{"One line", "another"}));
    EXPECT_EQ(cut("\u4ECA\u5929\u3002\u660E\u5929\uFF01 \u597D"), (List{"\u4ECA\u5929\u3002", "\u660E\u5929\uFF01", "\u597D"}));
}

TEST(SentenceCut, KeepsWhatAClassMayReadAcrossAFullStop) {
    using List = std::vector<std::string>;
    // A number before the full stop ("3. März", an ordinal) or after it ("Sept. 3").
    EXPECT_EQ(cut("am 3. M\u00E4rz 2024 in Berlin"), (List{"am 3. M\u00E4rz 2024 in Berlin"}));
    EXPECT_EQ(cut("It opens Sept. 3 every year."), (List{"It opens Sept. 3 every year."}));
    EXPECT_EQ(cut("It costs $5. Then more."), (List{"It costs $5. Then more."}));
    EXPECT_EQ(cut("The board is 24 in. long. It is"), (List{"The board is 24 in. long.", "It is"}));
    EXPECT_EQ(cut("Voir p. ej. aqui. Y"), (List{"Voir p. ej. aqui.", "Y"}));
    // White space at the ends stays with the text; a text without an end is one sentence.
    EXPECT_EQ(cut("  a. B  "), (List{"  a.", "B  "}));
    EXPECT_EQ(cut("no end here"), (List{"no end here"}));
    EXPECT_EQ(cut(""), (List{""}));
}

// Every row a sentence goes on after is found at the end of a text in every way it may stand
// there: after each mark that begins a word, in lower case and with a capital, its words apart by
// each blank or together after a full stop; and inside every row of several words, its first
// words at the text's end and the rest after it. The texts end in words of every kind, so that
// no row is passed over for the bytes the text ends in.
TEST(SentenceCut, AnAbbreviationASentenceGoesOnAfterIsFoundWhereverItEndsTheText) {
    namespace reading = veve::tn::abbreviation_reading;
    using Language = reading::Language;
    const std::pair<const char*, const Language*> languages[] = {{"en", &veve::tn::en::abbreviations::ENGLISH},
                                                                  {"de", &veve::tn::de::abbreviations::GERMAN},
                                                                  {"es", &veve::tn::es::abbreviations::SPANISH},
                                                                  {"fr", &veve::tn::fr::abbreviations::FRENCH}};
    // The row written with each blank between its words (none after a full stop), and with a
    // capital where it begins with a small letter.
    const auto forms = [](std::string_view written) {
        std::vector<std::string> out;
        for (const std::string_view blank : {" ", "\t", "\u00A0", "\u202F", ""}) {
            std::string form;
            bool kept = true;
            for (size_t i = 0; i < written.size(); ++i) {
                if (written[i] != ' ') {
                    form += written[i];
                    continue;
                }
                kept = kept && (!blank.empty() || written[i - 1] == '.');
                form += blank;
            }
            if (!kept) continue;
            out.push_back(form);
            if (form.front() >= 'a' && form.front() <= 'z') out.push_back(static_cast<char>(form.front() - 'a' + 'A') + form.substr(1));
        }
        return out;
    };
    int checked = 0;
    for (const auto& [lang, language] : languages) {
        for (const reading::Abbreviation& row : language->rows) {
            std::vector<std::pair<std::string, std::string>> ends;  // the text's last words, what follows
            // A word between names is one only as written in lower case.
            if (reading::goes_on_after_row(row, language->capitalised_nouns))
                for (const std::string& form : forms(row.written))
                    if (row.place != reading::Place::between_names || form.front() == row.written.front()) ends.emplace_back(form, "next words");
            for (size_t space = row.written.find(' '); space != std::string_view::npos; space = row.written.find(' ', space + 1))
                if (row.written[space - 1] == '.')
                    for (const std::string& form : forms(row.written.substr(0, space)))
                        ends.emplace_back(form, std::string(row.written.substr(space + 1)) + " more");
            for (const auto& [end, after] : ends) {
                for (const std::string_view opening : {" ", "\n", " (", " \"", " '"}) {
                    for (const std::string_view head : {"", "seen", "x", "1", "B.", "\u00E9t\u00E9"}) {
                        const std::string before = std::string(head) + std::string(opening) + end;
                        ++checked;
                        EXPECT_TRUE(reading::goes_on_after(before, after, *language)) << lang << ": \"" << before << "\" before \"" << after << "\"";
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10'000);
}

// A long text through veve_tn_fst reads as its sentences read one at a time, joined by a space.
TEST(SentenceCut, ALongTextReadsAsItsSentencesOneByOne) {
    const std::vector<std::string> english{
        "It costs $5 on March 3, 2021 at 5:30 pm.", "The river is 6,650 km long.", "He finished 21st in the race.",
        "The fair opens Sept. 3 every year.", "She paid \u20AC45 for 2 kg of cherries on 3 March 2022.",
        "Dr. Smith will see you at 10:30 am.", "Prices rose 15% in 1998!", "Was it $1.5 billion?"};
    const std::vector<std::string> german{"Am 3. M\u00E4rz 2024 kostete es 12,50 \u20AC.", "Der Zug f\u00E4hrt um 17:30 Uhr.",
                                          "Es sind 5 km bis Berlin."};
    for (const auto& [lang, corpus] : {std::pair{"en", english}, std::pair{"de", german}}) {
        std::string text, expected;
        for (int round = 0; round < 40; ++round) {
            for (const std::string& sentence : corpus) {
                if (!text.empty()) {
                    text += round % 2 == 0 ? " " : "\n";
                    expected += ' ';
                }
                text += sentence;
                expected += call(veve_tn_fst(sentence.c_str(), lang));
            }
        }
        EXPECT_EQ(call(veve_tn_fst(text.c_str(), lang)), expected) << lang;
    }
}

// The grammar path reads a batch of sentences reading by reading: what each sentence is given is
// what its own first readings give it, whatever stands before it in the batch. The sentences are
// each corpus's written and spoken lines and the written ones without their first word, in a
// shuffled order (fixed seed).
TEST(SentenceCut, TheFirstReadingsOfABatchAreThoseOfEachSentence) {
    const std::pair<veve::Language, const char*> corpora[] = {{veve::Language::en, "english_speech_sentences.tsv"},
                                                              {veve::Language::de, "german_sentences.tsv"},
                                                              {veve::Language::es, "spanish_sentences.tsv"},
                                                              {veve::Language::fr, "french_sentences.tsv"}};
    std::mt19937 random(20261230);
    for (const auto& [language, file] : corpora) {
        std::vector<std::string> texts;
        for (const veve::testing::CorpusLine& line : veve::testing::read_corpus(file)) {
            texts.push_back(line.written);
            texts.push_back(line.spoken);
            // And the written line from its second word on, a sentence beginning otherwise.
            if (const size_t space = line.written.find(' '); space != std::string::npos) texts.push_back(line.written.substr(space + 1));
        }
        ASSERT_GT(texts.size(), 400u) << file;
        std::shuffle(texts.begin(), texts.end(), random);
        const veve::tn::FirstReadings one = veve::first_readings(language);
        const veve::tn::FirstReadingsOfEach each = veve::first_readings_of_each(language);
        ASSERT_NE(each, nullptr) << file;
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        std::vector<std::vector<veve::tn::Stretch>> batch;
        each(views, batch);
        ASSERT_EQ(batch.size(), views.size()) << file;
        for (size_t i = 0; i < views.size(); ++i) {
            const std::vector<veve::tn::Stretch> alone = one(views[i]);
            ASSERT_EQ(batch[i].size(), alone.size()) << file << ": " << views[i];
            for (size_t k = 0; k < alone.size(); ++k) {
                const veve::tn::Stretch &got = batch[i][k], &want = alone[k];
                EXPECT_TRUE(got.begin == want.begin && got.end == want.end && got.piece.reading == want.piece.reading &&
                            got.piece.written == want.piece.written && got.piece.spoken == want.piece.spoken &&
                            got.piece.apart == want.piece.apart)
                    << file << ": " << views[i] << " (stretch " << k << ")";
            }
        }
    }
}

}  // namespace
