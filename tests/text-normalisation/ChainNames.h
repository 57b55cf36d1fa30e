/*
 * Expected call logs for the chain-order tests: each list holds parser names in the order in which
 * one chain should ask them, and a test compares it whole with what the recording fakes logged.
 * Lists are mostly built from a module name and class names, with custom_rules put in front where
 * the chain begins with it. Text in brackets after a class marks another form of that class,
 * logged as an entry of its own. The order is the content here: moving one name changes what the
 * tests demand of the library.
 */
#pragma once

#include <string>
#include <vector>

// The names RecordingParsers gives its fakes, in the order each chain asks them.
namespace veve::testing {

using Names = std::vector<std::string>;

// Puts the module and "::" before each class and keeps the order: "itn::en" with "time" gives
// "itn::en::time".
Names prefixed(const std::string& module, const Names& classes);
// Appends second to first and keeps repeated names, which the digit-reading chain needs because it
// asks some parsers twice.
Names joined(const Names& first, const Names& second);

// The first answer wins, so cardinal at the end gets only the spans that the other classes leave.
inline const Names ITN_EN_SPAN = joined({"custom_rules"},
    prefixed("itn::en", {"whitelist", "punctuation", "word", "time", "date", "money", "measure", "decimal",
                         "telephone", "electronic", "fraction", "ordinal", "cardinal"}));

// The aviation cardinal is a different entry from the plain one that ends ITN_EN_SPAN, so one log
// can hold both.
inline const Names ITN_EN_AVIATION = {"custom_rules", "itn::en::whitelist", "itn::en::punctuation",
                                      "itn::en::word", "itn::en::cardinal (aviation)"};

// The sentence chain with every link asked: the conditions pick from it.
inline const Names ITN_EN_SENTENCE = {
    "custom_rules",         "itn::en::whitelist (whole phrase)", "itn::en::punctuation",
    "itn::en::cardinal (count and measure)", "itn::en::money (without currency)",
    "itn::en::money",       "itn::en::measure",                  "itn::en::cardinal (aviation)",
    "itn::en::cardinal (house number)",
    "itn::en::date",        "itn::en::date (two-group year)",    "itn::en::time (sentence)",
    "itn::en::electronic",  "itn::en::telephone (sentence)",     "itn::en::decimal (version)",
    "itn::en::decimal",     "itn::en::fraction",                 "itn::en::ordinal",
    "itn::en::cardinal"};

// The whitelist's name is a parameter because the sentence search asks "whitelist (whole phrase)"
// in the place where the one-span operations ask "whitelist".
inline Names itn_de_es(const std::string& module, const std::string& whitelist) {
    return joined({"custom_rules"},
                  prefixed(module, {whitelist, "punctuation", "time", "date", "money", "measure", "electronic",
                                    "ordinal", "fraction", "decimal", "cardinal", "telephone"}));
}

inline const Names ITN_FR = joined({"custom_rules"},
    prefixed("itn::fr", {"whitelist", "punctuation", "word", "time", "date", "money", "measure", "electronic",
                         "fraction", "ordinal", "decimal", "cardinal", "telephone"}));

// The sentence search's German or Spanish chain, and French one, with every sentence form faked.
inline Names itn_de_es_in_sentence(const std::string& module) {
    // Holds only once the sentence forms are faked; otherwise the sentence search logs the plain
    // class names of itn_de_es.
    return joined({"custom_rules"},
                  prefixed(module, {"whitelist (whole phrase)", "punctuation", "time", "date", "money",
                                    "measure (in sentence)", "electronic (in sentence)", "ordinal", "fraction", "decimal",
                                    "cardinal (in sentence)", "telephone (in sentence)"}));
}

inline const Names ITN_FR_IN_SENTENCE = joined({"custom_rules"},
    prefixed("itn::fr", {"whitelist", "punctuation (in sentence)", "word (in sentence)", "time", "date", "money",
                         "measure (in sentence)", "electronic (in sentence)", "fraction", "ordinal", "decimal",
                         "cardinal (in sentence)", "telephone (in sentence)"}));

inline const Names TN_EN = prefixed("tn::en", {"whitelist", "math", "roman", "money", "measure", "date", "time",
                                               "fraction", "electronic", "range", "telephone", "ordinal",
                                               "decimal", "cardinal"});

// Differs from TN_EN by address after measure, and by serial and word at the end.
inline const Names TN_EN_SPAN = prefixed("tn::en", {"whitelist", "math", "roman", "money", "measure", "address",
                                                    "date", "time", "fraction", "electronic", "range",
                                                    "telephone", "ordinal", "decimal", "cardinal", "serial",
                                                    "word"});

inline Names tn_language(const std::string& module) {
    return prefixed(module, {"whitelist", "money", "measure", "date", "time", "electronic", "telephone", "ordinal",
                             "decimal", "cardinal"});
}

inline const Names ITN_HI = prefixed("itn::hi", {"whitelist", "money", "date", "time", "measure", "fraction",
                                                 "ordinal", "decimal", "cardinal", "telephone", "address"});
inline const Names ITN_JA = joined(prefixed("itn::ja", {"fraction", "decimal", "date", "time", "ordinal"}),
                                   {"itn::ja::cardinal::replace_kanji_numbers"});
inline const Names ITN_ZH =
    joined(prefixed("itn::zh", {"whitelist", "money", "fraction", "time", "decimal", "date", "ordinal"}),
           {"itn::zh::cardinal::replace_zh_numbers"});

// A list without the names given.
Names without(Names names, const Names& removed);

}  // namespace veve::testing
