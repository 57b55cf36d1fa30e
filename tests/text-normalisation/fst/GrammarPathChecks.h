#pragma once

#include "veve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the grammar-path property tests share: taking a string the C interface hands over, and
// checking that the grammars speak each sample as the rule-based classes of the language do.
namespace veve::testing {

inline std::string call(char* s) {
    std::string out = s ? s : "<null>";
    veve_free_string(s);
    return out;
}

inline void expect_grammars_speak_as_classes(const std::vector<std::string>& samples, const char* lang) {
    for (const std::string& text : samples)
        EXPECT_EQ(call(veve_tn_fst(text.c_str(), lang)), call(veve_tn_normalize_lang(text.c_str(), lang))) << text;
}

}  // namespace veve::testing
