/*
 * Fills one empty registry language by language, keeps it behind a lazy constant, and picks a
 * language's written-to-spoken set out of any registry.
 */
#include "registry/ParserRegistry.h"

#include "Lazy.h"
#include "custom_rules.h"
#include "registry/standard/languages.h"

namespace veve {
namespace {

ParserRegistry build_standard() {
    ParserRegistry registry;
    registry.custom_rules = custom_rules::parse;
    standard::add_english_inverse(registry);
    standard::add_english_speech(registry);
    standard::add_german(registry);
    standard::add_spanish(registry);
    standard::add_french(registry);
    standard::add_hindi(registry);
    standard::add_japanese(registry);
    standard::add_chinese(registry);
    return registry;
}

// constinit demands constant initialisation, so this object is ready before any dynamic
// initialiser runs.
constinit const Lazy<ParserRegistry> STANDARD{&build_standard};

}  // namespace

// The pointer leads into this registry's own members, so it must not outlive the registry; English
// gives null, to be tested before dereferencing.
const SpeechParsers* ParserRegistry::tn_parsers(Language language) const {
    switch (language) {
    case Language::de:
        return &tn_de;
    case Language::es:
        return &tn_es;
    case Language::fr:
        return &tn_fr;
    case Language::hi:
        return &tn_hi;
    case Language::ja:
        return &tn_ja;
    case Language::zh:
        return &tn_zh;
    case Language::en:
        break;
    }
    return nullptr;
}

const ParserRegistry& ParserRegistry::standard() { return *STANDARD; }

}  // namespace veve
