// E-mail and web addresses spoken in running speech, in every language whose sentence search
// reads them: an address covers only its own words (the user part, the "at" word, the domain
// parts and the "dot" words between them). Every other word of the sentence stays once, in
// order, with a space on each side, and a word before the address is never taken into it. The
// sentences are drawn from seeds: user names and domains of two or three parts or after "w w w",
// with words around them at the start, in the middle, at the end, two addresses in one sentence
// and long sentences of 20 to 40 words. A failure prints its seed and sentence.

#include <gtest/gtest.h>

#include "../SentenceClasses.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veve::address_sentence_tests {
namespace {

using testing::Draw;
using testing::joined;

// A part of an address as spoken and as written.
using Said = std::pair<std::string, std::string>;

struct AddressLanguage {
    const char* code;
    std::string at;   // the word for "@"
    std::string dot;  // the word for "."
    std::vector<Said> users;
    std::vector<std::string> names;
    std::vector<std::string> top_levels;
    // How "www" is spoken, or nothing where the language reads no web address without a user.
    std::vector<std::string> web;
    // A word that may stand before a web address ("at"), or nothing.
    std::string before_web;
    // Words no class of the language reads, none of them an address word.
    std::vector<std::string> words;
};

const std::vector<AddressLanguage>& languages() {
    static const std::vector<AddressLanguage> all{
        {"en",
         "at",
         "dot",
         {{"john", "john"}, {"mary", "mary"}, {"info", "info"}, {"sales", "sales"}, {"j a n e", "jane"},
          {"jo dot lee", "jo.lee"}, {"john underscore smith", "john_smith"}},
         {"gmail", "example", "acme", "yahoo", "mail"},
         {"com", "org", "net", "io"},
         {"w w w"},
         "at",
         {"write", "to", "mail", "visit", "please", "today", "and", "then", "call", "the", "office", "send", "it",
          "me", "or", "now", "later", "thanks", "our", "site", "is", "you", "can", "reach", "us", "soon", "so", "live"}},
        {"de",
         "at",
         "punkt",
         {{"info", "info"}, {"max", "max"}, {"anna", "anna"}, {"max punkt muster", "max.muster"},
          {"x unterstrich y", "x_y"}},
         {"beispiel", "firma", "web", "post"},
         {"de", "com", "org"},
         {"w w w"},
         "",
         {"schreib", "an", "bitte", "heute", "und", "dann", "ruf", "mich", "die", "adresse", "ist", "oder",
          "morgen", "danke", "gut", "noch", "wir", "haben", "sofort", "mail"}},
        {"es",
         "arroba",
         "punto",
         {{"info", "info"}, {"ana", "ana"}, {"ventas", "ventas"}, {"ana punto gil", "ana.gil"}},
         {"ejemplo", "correo", "empresa"},
         {"com", "es", "org"},
         {"w w w"},
         "",
         {"escribe", "a", "o", "y", "algo", "as\u00ed", "por", "favor", "la", "direcci\u00f3n", "es", "luego",
          "llama", "hoy", "ma\u00f1ana", "gracias", "env\u00eda", "tu", "mensaje", "de", "te", "en"}},
        {"fr",
         "arobase",
         "point",
         {{"jean", "jean"}, {"marie", "marie"}, {"contact", "contact"}, {"jean point dupont", "jean.dupont"}},
         {"exemple", "orange", "free"},
         {"fr", "com", "org"},
         {},
         "",
         {"\u00e9cris", "\u00e0", "merci", "bien", "et", "puis", "appelle", "moi", "demain", "mon", "adresse", "est",
          "ou", "alors", "vite", "envoie", "le", "message", "a"}},
    };
    return all;
}

// An address of the language: a user, the "at" word and a domain of two or three parts, or "www"
// and a domain.
Said draw_address(Draw& draw, const AddressLanguage& language) {
    const bool web = !language.web.empty() && draw.chance(0.25);
    const bool three = draw.chance(0.3);
    std::vector<std::string> parts;
    if (three) parts.push_back(draw.pick(language.names));
    parts.push_back(draw.pick(language.names));
    parts.push_back(draw.pick(language.top_levels));
    std::string spoken, written;
    if (web) {
        const bool before = !language.before_web.empty() && draw.chance(0.5);
        spoken = (before ? language.before_web + " " : "") + draw.pick(language.web);
        written = (before ? language.before_web + " " : "") + "www";
    } else {
        const Said& user = draw.pick(language.users);
        spoken = user.first + " " + language.at;
        written = user.second + "@";
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        spoken += (web || i > 0 ? " " + language.dot + " " : " ") + parts[i];
        written += (web || i > 0 ? "." : "") + parts[i];
    }
    return {spoken, written};
}

// The sentence's words one after another, each address as its one written word.
struct Sentence {
    std::vector<std::string> spoken;
    std::vector<std::string> written;

    void add_words(Draw& draw, const AddressLanguage& language, int64_t count) {
        for (int64_t i = 0; i < count; ++i) {
            const std::string& word = draw.pick(language.words);
            spoken.push_back(word);
            written.push_back(word);
        }
    }
    void add_address(Draw& draw, const AddressLanguage& language) {
        const Said address = draw_address(draw, language);
        spoken.push_back(address.first);
        written.push_back(address.second);
    }
};

Sentence draw_sentence(Draw& draw, const AddressLanguage& language) {
    Sentence sentence;
    const bool two = draw.chance(0.3);
    const bool long_one = draw.chance(0.15);
    // Long sentences spread 20 to 40 words around the addresses.
    const int64_t words = long_one ? draw.between(20, 40) : draw.between(0, 8);
    const int64_t before = draw.chance(0.2) ? 0 : draw.between(0, words);
    const int64_t middle = two ? draw.between(1, 3) : 0;
    const int64_t after = draw.chance(0.2) ? 0 : words - before;
    sentence.add_words(draw, language, before);
    sentence.add_address(draw, language);
    if (two) {
        sentence.add_words(draw, language, middle);
        sentence.add_address(draw, language);
    }
    sentence.add_words(draw, language, after);
    return sentence;
}

// Every address is written from its own words, and every other word stands once, in order, with
// a space on each side: the written sentence is the drawn words with each address as one word.
TEST(AddressSentences, AnAddressCoversOnlyItsOwnWords) {
    for (const AddressLanguage& language : languages()) {
        for (uint64_t seed = 1; seed <= 1500; ++seed) {
            Draw draw(seed);
            const Sentence sentence = draw_sentence(draw, language);
            const std::string spoken = joined(sentence.spoken);
            // English is read through both calls of the speech package.
            const bool plain = std::string_view(language.code) == "en" && seed % 2 == 0;
            const std::string written = testing::read_sentence(spoken, plain ? nullptr : language.code);
            EXPECT_EQ(written, joined(sentence.written))
                << language.code << " " << testing::failed_draw(draw, spoken, written);
        }
    }
}

}  // namespace
}  // namespace veve::address_sentence_tests
