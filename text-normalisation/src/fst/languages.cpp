#include "fst/languages.h"

#include "fst/driver/normalize.h"
#include "fst/driver/sentences.h"
#include "sentence.h"
#include "ascii.h"
#include "tn/abbreviation_reading.h"
#include "tn/de/whitelist.h"
#include "tn/de/abbreviations.h"
#include "tn/en/abbreviations.h"
#include "tn/es/abbreviations.h"
#include "tn/fr/abbreviations.h"
#include "tn/en/address.h"
#include "tn/first_readings.h"
#include "tn/roman_reading.h"
#include "tn/en/serial.h"
#include "tn/en/whitelist.h"
#include "tn/es/whitelist.h"
#include "tn/fr/whitelist.h"
#include "tn_context.h"

#include <algorithm>
#include <span>

namespace veve::fst {
namespace {

constexpr std::string_view SPACE = " ";

// Hindi, Japanese and Chinese hand the written spans of a sentence to the language's rule-based
// classes before the grammars read it: every number, amount, time, date, percentage, measure,
// ordinal, telephone number, address and whitelist word is spoken by the sentence search itself
// (the same tokens, the same chain, so the same spans and words), and the grammars, which read
// names only, verbalise what it gives and space its punctuation. A number the classes leave in
// digits stays so here too.
using Classes = std::string (*)(std::string_view sentence);

std::string run(const EmbeddedGrammar& classify, const EmbeddedGrammar& verbalize, const EmbeddedGrammar* post,
                std::string_view text, std::string_view joiner, Classes classes = nullptr,
                const driver::LanguageReaders& readers = {}, driver::GoesOn goes_on = nullptr) {
    const Grammar& c = classify.get();
    const Grammar& v = verbalize.get();
    const Grammar* p = post ? &post->get() : nullptr;
    // Sentence by sentence, so the work on a long text is that of its sentences. A batch of
    // sentences goes through the first readings (or the classes) before the grammars read any of
    // them: each step's code is then fetched once a batch rather than once a sentence.
    constexpr size_t BATCH = 64;
    const std::vector<std::string_view> sentences = driver::sentences(text, goes_on);
    std::string spoken;
    std::vector<std::vector<tn::Stretch>> stretches;
    std::vector<std::string> classed;
    for (size_t from = 0; from < sentences.size(); from += BATCH) {
        const std::span<const std::string_view> batch =
            std::span(sentences).subspan(from, std::min(BATCH, sentences.size() - from));
        stretches.clear();
        classed.clear();
        if (classes) {
            for (const std::string_view sentence : batch) classed.push_back(classes(sentence));
        } else if (readers.first_of_each) {
            readers.first_of_each(batch, stretches);
        }
        for (size_t k = 0; k < batch.size(); ++k) {
            const size_t i = from + k;
            const std::string said = classes ? driver::normalize(c, v, p, classed[k], joiner)
                                     : readers.first_of_each
                                         ? driver::normalize(c, v, p, sentences[i], joiner, readers, stretches[k])
                                         : driver::normalize(c, v, p, sentences[i], joiner, readers);
            if (!spoken.empty() && !said.empty() && driver::spaced_apart(sentences[i - 1], sentences[i])) spoken += ' ';
            spoken += said;
        }
    }
    return spoken;
}

// What the sentence search says for a word the grammars leave as a name: a title or
// abbreviation of the whitelist ("Dr.", "Mme", "Sra."), in English also a code ("D9", "4B").
std::optional<std::string> german_name(std::string_view word) { return tn::de::whitelist::parse(word); }
std::optional<std::string> spanish_name(std::string_view word) { return tn::es::whitelist::parse(word); }
std::optional<std::string> french_name(std::string_view word) { return tn::fr::whitelist::parse(word); }
std::optional<std::string> english_name(std::string_view word) {
    if (std::optional<std::string> said = tn::en::whitelist::parse(word)) return said;
    if (!ascii::contains_digit(word) || !ascii::is_alphanumeric(word.front())) return std::nullopt;
    return tn::en::serial::parse(word);
}

// A title, or a word a number or the rest of its sentence follows, ends no sentence with its
// full stop: the first readings read it with the words after it.
bool english_goes_on(std::string_view before, std::string_view after) {
    return tn::abbreviation_reading::goes_on_after(before, after, tn::en::abbreviations::ENGLISH) ||
           tn::en::address::ends_in_house_direction(before) || tn::first_readings::capitals_go_on(before, after);
}
bool spanish_goes_on(std::string_view before, std::string_view after) {
    return tn::abbreviation_reading::goes_on_after(before, after, tn::es::abbreviations::SPANISH) || tn::first_readings::capitals_go_on(before, after);
}
bool french_goes_on(std::string_view before, std::string_view after) {
    return tn::abbreviation_reading::goes_on_after(before, after, tn::fr::abbreviations::FRENCH) || tn::first_readings::capitals_go_on(before, after);
}
// German writes an ordinal with a full stop after a roman numeral too ("im XIX. Jahrhundert").
bool german_goes_on(std::string_view before, std::string_view after) {
    return tn::abbreviation_reading::goes_on_after(before, after, tn::de::abbreviations::GERMAN) ||
           tn::roman_reading::ends_in_pointed_numeral(before) || tn::first_readings::capitals_go_on(before, after);
}

driver::LanguageReaders readers_of(Language language, std::optional<std::string> (*name)(std::string_view)) {
    return {context_rules(language), first_readings(language), name, first_readings_of_each(language)};
}

std::string hindi_classes(std::string_view sentence) { return tn_normalize_sentence_lang(sentence, "hi"); }
std::string japanese_classes(std::string_view sentence) { return tn_normalize_sentence_lang(sentence, "ja"); }
std::string chinese_classes(std::string_view sentence) { return tn_normalize_sentence_lang(sentence, "zh"); }

}  // namespace

namespace de {
constinit const EmbeddedGrammar CLASSIFY{"de_classify.fst"}, VERBALIZE{"de_verbalize.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, nullptr, text, SPACE, nullptr, readers_of(Language::de, german_name), german_goes_on);
}
}  // namespace de

namespace en {
constinit const EmbeddedGrammar CLASSIFY{"en_classify.fst"}, VERBALIZE{"en_verbalize.fst"},
    POST{"en_postprocess.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, &POST, text, SPACE, nullptr, readers_of(Language::en, english_name), english_goes_on);
}
}  // namespace en

namespace es {
constinit const EmbeddedGrammar CLASSIFY{"es_classify.fst"}, VERBALIZE{"es_verbalize.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, nullptr, text, SPACE, nullptr, readers_of(Language::es, spanish_name), spanish_goes_on);
}
}  // namespace es

namespace fr {
constinit const EmbeddedGrammar CLASSIFY{"fr_classify.fst"}, VERBALIZE{"fr_verbalize.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, nullptr, text, SPACE, nullptr, readers_of(Language::fr, french_name), french_goes_on);
}
}  // namespace fr

namespace hi {
constinit const EmbeddedGrammar CLASSIFY{"hi_classify.fst"}, VERBALIZE{"hi_verbalize.fst"},
    POST{"hi_postprocess.fst"};
std::string normalize(std::string_view text) { return run(CLASSIFY, VERBALIZE, &POST, text, SPACE, hindi_classes); }
}  // namespace hi

namespace ja {
constinit const EmbeddedGrammar CLASSIFY{"ja_classify.fst"}, VERBALIZE{"ja_verbalize.fst"};
std::string normalize(std::string_view text) { return run(CLASSIFY, VERBALIZE, nullptr, text, {}, japanese_classes); }
}  // namespace ja

namespace zh {
constinit const EmbeddedGrammar CLASSIFY{"zh_classify.fst"}, VERBALIZE{"zh_verbalize.fst"};
std::string normalize(std::string_view text) { return run(CLASSIFY, VERBALIZE, nullptr, text, {}, chinese_classes); }
}  // namespace zh

std::array<const EmbeddedGrammar*, 16> all_embedded_grammars() {
    return {&de::CLASSIFY, &de::VERBALIZE, &en::CLASSIFY, &en::VERBALIZE, &en::POST,     &es::CLASSIFY,
            &es::VERBALIZE, &fr::CLASSIFY, &fr::VERBALIZE, &hi::CLASSIFY, &hi::VERBALIZE, &hi::POST,
            &ja::CLASSIFY, &ja::VERBALIZE, &zh::CLASSIFY, &zh::VERBALIZE};
}

}  // namespace veve::fst
