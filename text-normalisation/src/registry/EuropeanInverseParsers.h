#pragma once

#include "registry/Parser.h"

namespace veve {

// The spoken-to-written parsers of German, Spanish or French (itn::<language>::<class>::parse).
struct EuropeanInverseParsers {
    Parser whitelist;
    // German and Spanish: the sentence search's form of the whitelist, answering only for a span
    // that is exactly one phrase. The French whitelist reads whole spans only and needs none.
    Parser whitelist_whole_phrase;
    Parser punctuation;
    Parser word;  // French only
    Parser time;
    Parser date;
    Parser money;
    Parser measure;
    Parser electronic;
    Parser ordinal;
    Parser fraction;
    Parser decimal;
    Parser cardinal;
    Parser telephone;

    // The span as the language's classes read it, asked before the chain: Spanish words written
    // without their accents become the accented ones. Empty: the span as it is. It respells each
    // run of letters on its own, so a span holds a word it changes only where one of the span's
    // tokens alone is changed (the sentence search spells only those spans).
    Pass spelling;

    // The sentence search's forms of the classes that read a span of running text more strictly
    // than a whole input; the search asks them in their class's place. Empty: the class's own
    // parser. French letters and punctuation answer only for names spoken as such ("elle a" is
    // no spelling); the Spanish article "un", "una" stays a word before a noun ("un coche", "un
    // minuto"), and Spanish two-digit groups make a telephone number only of telephone length.
    // German and French digit words make one digit string with every zero kept, laid out as a
    // telephone number only in their national shape.
    Parser word_in_sentence;
    Parser punctuation_in_sentence;
    // The readings that begin with a word no class of known tokens reads: a price said in two
    // groups after a word that pays or prices ("das macht sechsundzwanzig neunundvierzig" is
    // "das macht 26,49"), the two ends of a range after "zwischen" or "entre". Asked only of spans
    // that begin with a token `opens` takes.
    Parser opened_in_sentence;
    TokenTest opens;
    Parser measure_in_sentence;
    Parser cardinal_in_sentence;
    Parser telephone_in_sentence;
    // German: numbers between "punkt" are a version ("zehn punkt drei" is 10.3).
    Parser electronic_in_sentence;

    // Whether a token may stand in a span that a class of the chain's known tokens reads (the
    // links marked known_tokens_only in registry/chains.h): each of them declines every span
    // holding a token this test refuses, so the sentence search does not ask them such spans.
    // Empty: every token may.
    TokenTest known_token;
};

}  // namespace veve
