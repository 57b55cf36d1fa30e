/*
 * Registers, for one language, a timed sentence search and its bare chain in each direction.
 * Listing the spans waits until the corpus function is first called: a local registry gets a
 * recording first link, the sentences are searched with it, and the result is kept for later
 * calls. The bare chains are built from the standard registry, so recording adds nothing to their
 * cost.
 */
#include "EuropeanSentenceBench.h"

#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "registry/chains.h"
#include "sentence.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

namespace veve::bench {
namespace {

// Wraps the first link of a chain so that it writes its span down before answering.
Parser writing_down(Parser link, std::vector<std::string>& spans) {
    // The wrapper owns the link but only refers to `spans`, so it must not be called once that
    // vector is gone. Repeats are kept: a span asked three times is listed three times, and the
    // reference repeats the same work.
    return [link = std::move(link), &spans](std::string_view span) -> std::optional<std::string> {
        spans.emplace_back(span);
        // An empty link still has its span listed, then answers nullopt instead of being called.
        return link ? link(span) : std::nullopt;
    };
}

using Search = std::string (*)(std::string_view, std::string_view, const ParserRegistry&);

std::string speech_search(std::string_view text, std::string_view code, const ParserRegistry& registry) {
    return tn_normalize_sentence_lang(text, code, registry);
}

std::string inverse_search(std::string_view text, std::string_view code, const ParserRegistry& registry) {
    return normalize_sentence_lang(text, code, registry);
}

// The sentences of one direction and every span its search asks, listed once on first use by a
// registry whose first link (`first` of it) writes them down.
std::function<const SentenceCorpus&()> listed_once(std::vector<std::string> (*read)(),
                                                   Parser& (*first)(ParserRegistry&, const EuropeanLanguage&),
                                                   const EuropeanLanguage& language, Search search) {
    // Copies of the returned function share this one listing, so the search is not run again for
    // each copy.
    auto corpus = std::make_shared<std::optional<SentenceCorpus>>();
    return [corpus, read, first, language, search]() -> const SentenceCorpus& {
        if (!*corpus) {
            SentenceCorpus built;
            built.sentences = read();
            ParserRegistry registry = ParserRegistry::standard();
            Parser& link = first(registry, language);
            // `link` refers into the local registry, so only that one changes. The wrapper takes
            // the old link by value and therefore calls it, not itself.
            link = writing_down(link, built.spans);
            for (const auto& sentence : built.sentences) {
                // Recording must leave every reading unchanged, or the spans would not be those of
                // the ordinary search. A throw leaves `*corpus` empty, so a later call starts the
                // listing again.
                if (search(sentence, language.code, registry) !=
                    search(sentence, language.code, ParserRegistry::standard()))
                    throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
            }
            *corpus = std::move(built);
        }
        return **corpus;
    };
}

Parser& whitelist_of(ParserRegistry& registry, const EuropeanLanguage& language) {
    return (registry.*language.speech).whitelist;
}

// The language goes unused; the parameter keeps the signature that `listed_once` takes.
Parser& custom_rules_of(ParserRegistry& registry, const EuropeanLanguage&) { return registry.custom_rules; }

}  // namespace

std::vector<chains::Link> french_chain(const ParserRegistry& registry) {
    const auto links = chains::itn_fr(registry);
    return {links.begin(), links.end()};
}

void register_european_sentence_benchmarks(const EuropeanLanguage& language) {
    const ParserRegistry& standard = ParserRegistry::standard();
    // Copied because the lambdas below keep it after this call, when `language` may be gone.
    const std::string code = language.code;
    const auto speech_chain = std::make_shared<const std::array<chains::Link, 10>>(
        chains::tn_language(standard.*language.speech));
    register_sentence_benchmarks({
        .name = language.name + "Sentences",
        .read_sentences = language.read_sentences,
        .corpus = listed_once(language.read_sentences, whitelist_of, language, speech_search),
        .normalize_sentence = [code](const std::string& s) {
            benchmark::DoNotOptimize(tn_normalize_sentence_lang(s, code));
        },
        .ask_span = [speech_chain](const std::string& s) { benchmark::DoNotOptimize(chains::ask(*speech_chain, s)); },
    });
    const auto inverse_chain = std::make_shared<const std::vector<chains::Link>>(language.inverse_chain(standard));
    register_sentence_benchmarks({
        .name = language.name + "InverseSentences",
        .read_sentences = language.read_spoken_sentences,
        .corpus = listed_once(language.read_spoken_sentences, custom_rules_of, language, inverse_search),
        .normalize_sentence = [code](const std::string& s) {
            benchmark::DoNotOptimize(normalize_sentence_lang(s, code));
        },
        .ask_span = [inverse_chain](const std::string& s) { benchmark::DoNotOptimize(chains::ask(*inverse_chain, s)); },
    });
}

}  // namespace veve::bench
