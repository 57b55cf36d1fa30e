// What the sentence search skips changes no result: the classes of closed vocabularies are not
// asked spans holding a token they cannot read, a span text asked again is answered from what
// was kept, and whether a span holds a keeping word is told from where those words stand in the
// text. Properties over drawn sentences (fixed seeds; a failure prints its seed and
// sentence), and long runs of one token, which read as their short runs do.

#include "SentenceCorpus.h"
#include "SentenceProperties.h"

#include "EnglishSentenceText.h"
#include "PartPlaces.h"
#include "pretokenize.h"
#include "registry/ParserRegistry.h"
#include "registry/chains.h"
#include "sentence.h"
#include "span_search.h"
#include "text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace veve {
namespace {

struct InverseLanguage {
    const char* code;
    const char* corpus;
    std::vector<std::string> words;  // number words and the words around numbers
};

const std::vector<InverseLanguage>& languages() {
    static const std::vector<InverseLanguage> all{
        {"en", "english_speech_sentences.tsv",
         {"one", "two", "nine", "twenty", "hundred", "thousand", "million", "and", "a", "point", "oh", "to",
          "quarter", "past", "second", "first", "third", "the", "of", "at", "dollars", "cents", "percent",
          "kilometers", "p", "m", "o'clock", "minus", "double", "plus", "dot", "between", "or", "from"}},
        {"de", "german_sentences.tsv",
         {"eins", "zwei", "neun", "zwanzig", "hundert", "tausend", "dreihundertzwei", "und", "komma", "uhr",
          "halb", "viertel", "vor", "nach", "erste", "dritten", "euro", "cent", "prozent", "minus", "zwischen",
          "oder", "am", "mai", "der"}},
        {"es", "spanish_sentences.tsv",
         {"uno", "un", "dos", "nueve", "veinte", "cien", "mil", "millones", "y", "coma", "punto", "las", "menos",
          "cuarto", "media", "primero", "euros", "dolares", "por", "ciento", "entre", "o", "de", "mayo", "el"}},
        {"fr", "french_sentences.tsv",
         {"un", "deux", "neuf", "vingt", "cent", "mille", "millions", "et", "virgule", "heures", "moins", "quart",
          "demie", "premier", "deuxième", "euros", "pour", "cent", "de", "entre", "ou", "mai", "le", "arobase",
          "point"}},
    };
    return all;
}

// A sentence of the corpus with some of its words replaced or joined by drawn ones, or a run of
// drawn words: number words, corpus words, marks and words no class knows.
std::string draw_sentence(std::mt19937_64& random, const InverseLanguage& language,
                          const std::vector<testing::CorpusLine>& corpus) {
    static const std::vector<std::string> OTHERS{"(", ")", ",", ".", "?", "xyzzy", "Qwerty", "5", "12", "-",
                                                 "\u2013", "\u00E9t\u00E9", "NINE"};
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    std::vector<std::string> words;
    const bool fromCorpus = std::uniform_int_distribution<int>(0, 1)(random) == 0;
    if (fromCorpus) {
        words = testing::words_of(
            corpus[std::uniform_int_distribution<size_t>(0, corpus.size() - 1)(random)].spoken);
    }
    const int drawn = std::uniform_int_distribution<int>(fromCorpus ? 1 : 2, fromCorpus ? 4 : 18)(random);
    for (int i = 0; i < drawn; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        // A number word, a mark or other word, or a number word with a mark against it.
        const std::string word = kind < 6   ? pick(language.words)
                                 : kind < 9 ? pick(OTHERS)
                                            : pick(language.words) + pick(OTHERS);
        const size_t at = std::uniform_int_distribution<size_t>(0, words.size())(random);
        if (fromCorpus && !words.empty() && std::uniform_int_distribution<int>(0, 1)(random) == 0 && at < words.size())
            words[at] = word;
        else
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), word);
    }
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string read(std::string_view text, const InverseLanguage& language, const ParserRegistry& registry) {
    return std::string(language.code) == "en" ? normalize_sentence(text, registry)
                                              : normalize_sentence_lang(text, language.code, registry);
}

TEST(SearchShortcuts, TheClassesOfKnownTokensAreSkippedOnlyWhereTheyReadNothing) {
    ParserRegistry asked_everywhere = ParserRegistry::standard();
    for (EuropeanInverseParsers* language : {&asked_everywhere.itn_de, &asked_everywhere.itn_es, &asked_everywhere.itn_fr})
        language->known_token = {};
    asked_everywhere.itn_en.known_token = {};
    for (const InverseLanguage& language : languages()) {
        const std::vector<testing::CorpusLine> corpus = testing::read_corpus(language.corpus);
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            std::mt19937_64 random(seed);
            const std::string sentence = draw_sentence(random, language, corpus);
            ASSERT_EQ(read(sentence, language, ParserRegistry::standard()), read(sentence, language, asked_everywhere))
                << language.code << " seed " << seed << ": " << sentence;
        }
    }
}

// Every span of the text from every start, longest first as the search asks them, asked of the
// English sentence chain with the answers kept across the text, with the places of its keeping
// words read once for the text, with both as the search asks, and with neither: alike.
void expect_kept_answers_change_nothing(const std::string& text) {
    EnglishSentenceText read(text, ParserRegistry::standard());
    const std::vector<Pretoken>& tokens = read.tokens;
    for (size_t start = 0; start < tokens.size(); ++start) {
        std::string span;
        std::vector<std::string> spans;
        for (size_t end = start; end < tokens.size() && end < start + DEFAULT_MAX_SPAN_TOKENS; ++end) {
            span += (end > start ? std::string(tokens[end].separator) : "") + tokens[end].text;
            spans.push_back(span);
        }
        for (size_t length = spans.size(); length > 0; --length) {
            const SpanPlace place{tokens, start, start + length};
            chains::SpanContext searched = read.context(place);
            chains::SpanContext bare = searched;
            bare.answers = nullptr;
            bare.keeping_places = nullptr;
            chains::SpanContext kept = bare;
            kept.answers = &read.answers;
            chains::SpanContext placed = bare;
            placed.keeping_places = &read.keeping;
            const std::optional<std::string> answer = chains::ask(read.chain, spans[length - 1], bare);
            for (const chains::SpanContext* context : {&kept, &placed, &searched})
                ASSERT_EQ(chains::ask(read.chain, spans[length - 1], *context), answer)
                    << spans[length - 1] << " at " << start << " in: " << text.substr(0, 200);
        }
    }
}

TEST(SearchShortcuts, KeptAnswersAnswerASpanTextAsTheChainDoesWhereverItStands) {
    // Runs whose spans recur with other words around them: the pronoun "one", the unit
    // "second", times and ranges, "and" between numbers.
    for (const char* phrase : {"one ", "the one ", "second ", "a second ", "ten to twelve ", "at five to six ",
                               "one hundred and ", "oh four two ", "first ", "(", "call me from ten to five p m ",
                               "meet Anna at ten To six pm "}) {
        std::string text;
        for (int i = 0; i < 60; ++i) text += phrase;
        expect_kept_answers_change_nothing(text + "second.");
    }
    std::string sentences;
    for (const testing::CorpusLine& line : testing::read_corpus("english_speech_sentences.tsv"))
        sentences += line.spoken + " ";
    expect_kept_answers_change_nothing(sentences);
}

TEST(SearchShortcuts, WhereTheKeepingWordsStandTellsEverySpanAsReadingItDoes) {
    // Pieces that make up the keeping words, across tokens and inside them, in either case.
    static const std::vector<std::string> PIECES{"to", "To", "TO", "t", "o", "(", ")", "((", "illi", "mill", "ion",
                                                 "iLLi", "il", "li", "a", ",", ".", "x"};
    const std::vector<std::string_view> parts{" to ", "illi", "(", "o t"};
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        std::mt19937_64 random(seed);
        std::string text;
        const int pieces = std::uniform_int_distribution<int>(1, 30)(random);
        for (int i = 0; i < pieces; ++i) {
            if (i > 0 && std::uniform_int_distribution<int>(0, 2)(random) > 0) text += ' ';
            text += PIECES[std::uniform_int_distribution<size_t>(0, PIECES.size() - 1)(random)];
        }
        const std::vector<Pretoken> tokens = pretokenize(text);
        const PartPlaces places(tokens, parts);
        for (size_t begin = 0; begin < tokens.size(); ++begin) {
            for (size_t end = begin + 1; end <= tokens.size(); ++end) {
                const std::string span = span_text(tokens, begin, end);
                for (const std::string_view part : parts)
                    ASSERT_EQ(places.holds(part, begin, end), text::contains_ignoring_ascii_case(span, part))
                        << "seed " << seed << ": \"" << part << "\" in \"" << span << "\" of \"" << text << "\"";
            }
        }
        EXPECT_EQ(places.holds("at", 0, tokens.size()), std::nullopt);
    }
}

// The token said `count` times, a space after each when `spaced`.
std::string run_of(std::string_view token, size_t count, bool spaced = true) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (spaced && i > 0) text += ' ';
        text += token;
    }
    return text;
}

// Groups of sixteen nines, the span limit's number of digit words, and the rest.
std::string nines(size_t count) {
    std::string out;
    for (size_t left = count; left > 0; left -= std::min<size_t>(left, 16)) {
        if (!out.empty()) out += ' ';
        out += std::string(std::min<size_t>(left, 16), '9');
    }
    return out;
}

// For each token, the runs from it that stand at an earlier token too are those the definition
// gives, over short and long texts (a text of up to sixteen tokens is looked through start by
// start, a longer one by hashes), with few distinct tokens so that runs come again, and with
// and without separators inside them.
TEST(SearchShortcuts, RunsSaidBeforeAreThoseThatStandAtAnEarlierToken) {
    const char* const texts[] = {"a", "b", "3", "12", "\u3042", "\u3044", "\u5E74", "\u6708", "ab"};
    std::mt19937 random(142);
    for (int round = 0; round < 3000; ++round) {
        std::vector<Pretoken> tokens(random() % 41);
        for (size_t t = 0; t < tokens.size(); ++t) {
            tokens[t].text = texts[random() % std::size(texts)];
            tokens[t].separator = t > 0 && random() % 3 == 0 ? " " : "";
        }
        const uint8_t longest = static_cast<uint8_t>(1 + random() % 3);
        // A run of `width` tokens from `a` as written from `b`: the same texts, and a separator
        // inside it where the other has one.
        const auto same = [&](size_t a, size_t b, size_t width) {
            for (size_t k = 0; k < width; ++k)
                if (tokens[a + k].text != tokens[b + k].text ||
                    (k > 0 && tokens[a + k].separator.empty() != tokens[b + k].separator.empty()))
                    return false;
            return true;
        };
        std::vector<uint8_t> expected(tokens.size(), 0);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const auto earlier = [&](size_t width) {
                for (size_t j = 0; j < i; ++j)
                    if (same(j, i, width)) return true;
                return false;
            };
            while (expected[i] < longest && i + expected[i] + 1 <= tokens.size() && earlier(expected[i] + 1u)) ++expected[i];
        }
        std::string written;
        for (const Pretoken& token : tokens) written += std::string(token.separator) + token.text + "|";
        ASSERT_EQ(runs_said_before(tokens, longest), expected) << written << " longest " << int(longest);
    }
}

TEST(SearchShortcuts, ALongRunOfOneTokenReadsAsAShortOneDoes) {
    constexpr size_t LONG = 3000;
    EXPECT_EQ(normalize_sentence(run_of("(", LONG, false)), run_of("(", LONG, false));
    EXPECT_EQ(normalize_sentence(run_of("nine", LONG)), nines(LONG));
    EXPECT_EQ(normalize_sentence(run_of("oh", LONG)), run_of("oh", LONG));
    EXPECT_EQ(normalize_sentence_lang(run_of("neun", LONG), "de"), nines(LONG));
    EXPECT_EQ(normalize_sentence_lang(run_of("neuf", LONG), "fr"), nines(LONG));
    EXPECT_EQ(normalize_sentence_lang(run_of("nine", LONG), "de"), run_of("nine", LONG));
    EXPECT_EQ(normalize_sentence_lang(run_of("cien", LONG), "es"), run_of("100", LONG));
    EXPECT_EQ(normalize_sentence_lang(run_of("virgule", LONG), "fr"), run_of(",", LONG));
    // A long run of numerals with no point after it stays; with one, the last numeral is the
    // decimal's whole part.
    for (const char* lang : {"ja", "zh"}) {
        const std::string numerals = run_of("\u4E5D", LONG, false);
        EXPECT_EQ(normalize_sentence_lang(numerals, lang), numerals) << lang;
        EXPECT_EQ(normalize_sentence_lang(numerals + "\u70B9\u4E94", lang), run_of("\u4E5D", LONG - 1, false) + "9.5")
            << lang;
    }
}

}  // namespace
}  // namespace veve
