#pragma once

#include "veve.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// What the grammar-path property tests share: taking a string the C interface hands over, and
// checking that the grammars speak each sample as the rule-based classes of the language do.
namespace veve::testing {

inline std::string call(char* s) {
    std::string out = s ? s : "<null>";
    veve_free_string(s);
    return out;
}

// A whole number with a one-letter unit glued to it ("5m") is read by both written-to-spoken
// paths as the two written apart; the classes read it so where it is written apart ("5 m").
inline std::string as_the_classes_read(const std::string& text) {
    const size_t letter = text.size() - 1;
    if (text.size() < 2 || std::string_view("mgltsh").find(text[letter]) == std::string_view::npos) return text;
    for (size_t k = 0; k < letter; ++k)
        if (text[k] < '0' || text[k] > '9') return text;
    return text.substr(0, letter) + " " + text.substr(letter);
}

inline void expect_grammars_speak_as_classes(const std::vector<std::string>& samples, const char* lang) {
    for (const std::string& text : samples)
        EXPECT_EQ(call(veve_tn_fst(text.c_str(), lang)), call(veve_tn_normalize_lang(as_the_classes_read(text).c_str(), lang))) << text;
}

}  // namespace veve::testing
