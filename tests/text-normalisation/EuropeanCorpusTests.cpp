// The German, Spanish and French corpora of the sentence benchmarks, line by line through the C
// interface: each written sentence reads as its spoken form, and where the corpus says so the
// spoken form is written back.

#include "SentenceCorpus.h"
#include "fst/GrammarPathChecks.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

using testing::call;

struct Corpus {
    const char* name;
    const char* lang;
    const char* file;
};

class EuropeanCorpus : public ::testing::TestWithParam<Corpus> {};

TEST_P(EuropeanCorpus, EveryLineReadsBothWays) {
    const char* lang = GetParam().lang;
    const std::vector<testing::CorpusLine> corpus = testing::read_corpus(GetParam().file);
    ASSERT_GE(corpus.size(), 200u);
    size_t read_back = 0;
    for (const testing::CorpusLine& line : corpus) {
        EXPECT_EQ(call(veve_tn_normalize_sentence_lang(line.written.c_str(), lang)), line.spoken) << line.written;
        if (!line.read_back) continue;
        ++read_back;
        EXPECT_EQ(call(veve_normalize_sentence_lang(line.spoken.c_str(), lang)), *line.read_back) << line.spoken;
    }
    EXPECT_GE(read_back, corpus.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(Corpora, EuropeanCorpus,
                         ::testing::Values(Corpus{"German", "de", "german_sentences.tsv"},
                                           Corpus{"Spanish", "es", "spanish_sentences.tsv"},
                                           Corpus{"French", "fr", "french_sentences.tsv"}),
                         [](const ::testing::TestParamInfo<Corpus>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veve
