#pragma once

#include "Language.h"
#include "registry/ChinesePasses.h"
#include "registry/EnglishInverseParsers.h"
#include "registry/EnglishSpeechParsers.h"
#include "registry/EuropeanInverseParsers.h"
#include "registry/HindiPasses.h"
#include "registry/JapanesePasses.h"
#include "registry/Parser.h"
#include "registry/SpeechParsers.h"

namespace veve {

// Every parser and pass the language chains ask, one entry per class, language and direction.
// The chains (registry/chains.h) fix the order in which they are asked. An empty entry is a class
// not built yet; it answers nothing and the chain moves on.
struct ParserRegistry {
    // Asked first by every span-based inverse chain; custom_rules::parse in the standard registry.
    Parser custom_rules;

    EnglishInverseParsers itn_en;
    EuropeanInverseParsers itn_de;
    EuropeanInverseParsers itn_es;
    EuropeanInverseParsers itn_fr;
    NumberReader itn_fr_words_to_number;  // itn::fr::cardinal::words_to_number
    HindiPasses itn_hi;
    JapanesePasses itn_ja;
    ChinesePasses itn_zh;

    EnglishSpeechParsers tn_en;
    SpeechParsers tn_de;
    SpeechParsers tn_es;
    SpeechParsers tn_fr;
    SpeechParsers tn_hi;
    SpeechParsers tn_ja;
    SpeechParsers tn_zh;

    // The ten-class written-to-spoken parsers of a language; none for English, whose chains
    // are of their own.
    const SpeechParsers* tn_parsers(Language language) const;

    // The library's own parsers, built once on first use and shared by every thread.
    static const ParserRegistry& standard();
};

}  // namespace veve
