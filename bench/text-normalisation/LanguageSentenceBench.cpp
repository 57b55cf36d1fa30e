#include "LanguageSentenceBench.h"

#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "pretokenize.h"
#include "registry/chains.h"
#include "sentence.h"
#include "span_search.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace veve::bench {
namespace {

// Wraps the first link of a chain so that it writes its span down before answering.
Parser writing_down(Parser link, std::vector<std::string>& spans) {
    return [link = std::move(link), &spans](std::string_view span) -> std::optional<std::string> {
        spans.emplace_back(span);
        return link ? link(span) : std::nullopt;
    };
}

// Wraps the first pass so that it writes its text down before passing it on.
Pass writing_down(Pass pass, std::vector<std::string>& texts) {
    return [pass = std::move(pass), &texts](std::string_view text) {
        texts.emplace_back(text);
        return pass ? pass(text) : std::string(text);
    };
}

using Search = std::string (*)(std::string_view, std::string_view, const ParserRegistry&);

std::string speech_search(std::string_view text, std::string_view code, const ParserRegistry& registry) {
    return tn_normalize_sentence_lang(text, code, registry);
}

std::string inverse_search(std::string_view text, std::string_view code, const ParserRegistry& registry) {
    return normalize_sentence_lang(text, code, registry);
}

// Makes the registry's first link or pass of one direction write down what it is handed.
using WriteDown = std::function<void(ParserRegistry&, std::vector<std::string>&)>;

// The sentences of one direction and every span or text its first link or pass is handed,
// listed once on first use by a registry that `write_down` changed.
std::function<const SentenceCorpus&()> listed_once(std::vector<std::string> (*read)(), WriteDown write_down,
                                                   const std::string& code, Search search) {
    auto corpus = std::make_shared<std::optional<SentenceCorpus>>();
    return [corpus, read, write_down, code, search]() -> const SentenceCorpus& {
        if (!*corpus) {
            SentenceCorpus built;
            built.sentences = read();
            ParserRegistry registry = ParserRegistry::standard();
            write_down(registry, built.spans);
            for (const auto& sentence : built.sentences) {
                if (search(sentence, code, registry) != search(sentence, code, ParserRegistry::standard()))
                    throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
            }
            *corpus = std::move(built);
        }
        return **corpus;
    };
}

WriteDown speech_write_down(const SentenceLanguage& language) {
    return [speech = language.speech](ParserRegistry& registry, std::vector<std::string>& spans) {
        Parser& link = (registry.*speech).whitelist;
        link = writing_down(link, spans);
    };
}

WriteDown inverse_write_down(const SentenceLanguage& language) {
    if (language.first_inverse_pass) {
        return [first = language.first_inverse_pass](ParserRegistry& registry, std::vector<std::string>& texts) {
            Pass& pass = first(registry);
            pass = writing_down(pass, texts);
        };
    }
    return [](ParserRegistry& registry, std::vector<std::string>& spans) {
        registry.custom_rules = writing_down(registry.custom_rules, spans);
    };
}

// The bare spoken-to-written work on one span or text: the passes run.
std::function<void(const std::string&)> inverse_passes_reference(const SentenceLanguage& language) {
    const auto passes = std::make_shared<const std::vector<const Pass*>>(language.inverse_passes(ParserRegistry::standard()));
    return [passes](const std::string& s) { benchmark::DoNotOptimize(chains::run_passes(*passes, s)); };
}

// The German, Spanish or French spoken-to-written parsers.
const EuropeanInverseParsers& european_inverse(const ParserRegistry& registry, const std::string& code) {
    return code == "de" ? registry.itn_de : code == "es" ? registry.itn_es : registry.itn_fr;
}

// The bare work on the listed span of that index: the chain asked as the search asks it, told
// whether the span holds a token the classes of known tokens cannot read (worked out for every
// listed span on first use).
std::function<void(size_t)> inverse_chain_reference(const SentenceLanguage& language,
                                                   std::function<const SentenceCorpus&()> corpus) {
    const ParserRegistry& standard = ParserRegistry::standard();
    const auto chain = std::make_shared<const std::vector<chains::Link>>(language.inverse_chain(standard));
    const TokenTest known = european_inverse(standard, language.code).known_token;
    const auto unknown = std::make_shared<std::vector<bool>>();
    return [chain, known, unknown, corpus](size_t i) {
        const SentenceCorpus& c = corpus();
        if (unknown->empty()) {
            for (const std::string& span : c.spans) {
                const std::vector<size_t> refused = next_refused(pretokenize(span), known);
                unknown->push_back(!refused.empty() && refused.front() < refused.size());
            }
        }
        benchmark::DoNotOptimize(chains::ask(*chain, c.spans[i], {.unknown_token = (*unknown)[i]}));
    };
}

}  // namespace

std::vector<chains::Link> french_chain(const ParserRegistry& registry) {
    const auto links = chains::itn_fr(registry, chains::EuropeanForm::sentence);
    return {links.begin(), links.end()};
}

std::vector<const Pass*> hindi_passes(const ParserRegistry& registry) {
    const auto passes = chains::itn_hi(registry);
    return {passes.begin(), passes.end()};
}

std::vector<const Pass*> japanese_passes(const ParserRegistry& registry) {
    const auto passes = chains::itn_ja(registry);
    return {passes.begin(), passes.end()};
}

std::vector<const Pass*> chinese_passes(const ParserRegistry& registry) {
    const auto passes = chains::itn_zh(registry);
    return {passes.begin(), passes.end()};
}

void register_language_sentence_benchmarks(const SentenceLanguage& language) {
    const ParserRegistry& standard = ParserRegistry::standard();
    const std::string code = language.code;
    const auto speech_chain = std::make_shared<const std::array<chains::Link, 10>>(
        chains::tn_language(standard.*language.speech));
    register_sentence_benchmarks({
        .name = language.name + "Sentences",
        .read_sentences = language.read_sentences,
        .corpus = listed_once(language.read_sentences, speech_write_down(language), code, speech_search),
        .normalize_sentence = [code](const std::string& s) {
            benchmark::DoNotOptimize(tn_normalize_sentence_lang(s, code));
        },
        .ask_span = [speech_chain](const std::string& s) { benchmark::DoNotOptimize(chains::ask(*speech_chain, s)); },
    });
    const auto inverse_corpus =
        listed_once(language.read_spoken_sentences, inverse_write_down(language), code, inverse_search);
    register_sentence_benchmarks({
        .name = language.name + "InverseSentences",
        .read_sentences = language.read_spoken_sentences,
        .corpus = inverse_corpus,
        .normalize_sentence = [code](const std::string& s) {
            benchmark::DoNotOptimize(normalize_sentence_lang(s, code));
        },
        .ask_span = language.inverse_passes ? inverse_passes_reference(language) : nullptr,
        .ask_listed_span = language.inverse_chain ? inverse_chain_reference(language, inverse_corpus)
                                                  : std::function<void(size_t)>(),
    });
}

}  // namespace veve::bench
