/*
 * Keeps one lazily built token test for each of four languages and hands out a function that
 * consults it.
 */
#include "registry/standard/languages.h"

#include "KnownTokens.h"
#include "Lazy.h"
#include "known_words.h"

namespace veve::standard {
namespace {

template <Language language>
KnownTokens build() {
    return KnownTokens(known_words(language));
}

// constinit makes these ready before any dynamic initialisation, so a registry built during
// start-up can refer to them.
constinit const Lazy<KnownTokens> ENGLISH{&build<Language::en>};
constinit const Lazy<KnownTokens> GERMAN{&build<Language::de>};
constinit const Lazy<KnownTokens> SPANISH{&build<Language::es>};
constinit const Lazy<KnownTokens> FRENCH{&build<Language::fr>};

}  // namespace

TokenTest known_tokens(Language language) {
    // A language other than German, Spanish or French gets the English words.
    const Lazy<KnownTokens>* tokens = language == Language::de   ? &GERMAN
                                      : language == Language::es ? &SPANISH
                                      : language == Language::fr ? &FRENCH
                                                                 : &ENGLISH;
    // Only a pointer to a static object is captured, so the test may outlive this call.
    return [tokens](std::string_view token) { return (*tokens)->may_stand(token); };
}

}  // namespace veve::standard
