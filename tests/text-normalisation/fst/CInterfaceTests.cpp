/*
 * Calls the exported C functions directly and checks what crosses the boundary: null and malformed
 * arguments, language codes, option defaults, custom rules and the version string. A table of
 * lambdas gives the text functions one signature, so a single loop puts them through the same
 * argument checks. Returned texts go through text_of, which copies and frees them and turns null
 * into nullopt. Custom rules outlive the call that adds them, so the rule test clears them before
 * it starts and leaves none behind.
 */
#include "veve.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Returned strings must go back through veve_free_string, so this replaces the default delete.
// unique_ptr does not call it for null.
struct Freed {
    void operator()(char* s) const { veve_free_string(s); }
};
using Result = std::unique_ptr<char, Freed>;

// Takes ownership of s, which is freed on return after the copy is made. Null becomes nullopt, so
// a refused call stays distinct from an empty result.
std::optional<std::string> text_of(char* s) {
    Result owned(s);
    if (!owned) return std::nullopt;
    return std::string(owned.get());
}

// The byte 0xFF never occurs in UTF-8, so this is a terminated C string that is not valid text.
const char* const INVALID = "ab\xFF";

struct TextFunction {
    const char* name;
    std::function<char*(const char* text, const char* lang)> call;
    // False where the lambda drops lang: a bad language could not make such a call fail, so those
    // checks are skipped.
    bool takes_lang;
};

std::vector<TextFunction> text_functions() {
    return {
        {"veve_tn_fst", [](const char* t, const char* l) { return veve_tn_fst(t, l); }, true},
        {"veve_tn_normalize", [](const char* t, const char*) { return veve_tn_normalize(t); }, false},
        {"veve_tn_normalize_lang", [](const char* t, const char* l) { return veve_tn_normalize_lang(t, l); }, true},
        {"veve_tn_normalize_sentence", [](const char* t, const char*) { return veve_tn_normalize_sentence(t); }, false},
        {"veve_tn_normalize_sentence_lang",
         [](const char* t, const char* l) { return veve_tn_normalize_sentence_lang(t, l); }, true},
        {"veve_tn_normalize_sentence_with_max_span",
         [](const char* t, const char*) { return veve_tn_normalize_sentence_with_max_span(t, 0); }, false},
        {"veve_tn_normalize_sentence_with_max_span_lang",
         [](const char* t, const char* l) { return veve_tn_normalize_sentence_with_max_span_lang(t, l, 3); }, true},
        {"veve_normalize", [](const char* t, const char*) { return veve_normalize(t); }, false},
        {"veve_normalize_with_options", [](const char* t, const char*) { return veve_normalize_with_options(t, 1, 1); },
         false},
        {"veve_normalize_sentence", [](const char* t, const char*) { return veve_normalize_sentence(t); }, false},
        {"veve_normalize_sentence_with_options",
         [](const char* t, const char*) { return veve_normalize_sentence_with_options(t, 0, 0, 0); }, false},
        {"veve_normalize_sentence_lang", [](const char* t, const char* l) { return veve_normalize_sentence_lang(t, l); },
         true},
    };
}

TEST(CInterface, TextFunctionsCheckTheirArgumentsAndOwnTheirResults) {
    for (const TextFunction& f : text_functions()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(text_of(f.call(nullptr, "en")), std::nullopt);
        EXPECT_EQ(text_of(f.call(INVALID, "en")), std::nullopt);
        // Empty text is valid input and must give an empty string, not null.
        EXPECT_EQ(text_of(f.call("", "en")), "");
        if (f.takes_lang) {
            EXPECT_EQ(text_of(f.call("hello", nullptr)), std::nullopt);
            EXPECT_EQ(text_of(f.call(nullptr, nullptr)), std::nullopt);
            EXPECT_EQ(text_of(f.call("hello", INVALID)), std::nullopt);
        }
        EXPECT_EQ(text_of(f.call("hello", "en")), "hello");
    }
}

TEST(CInterface, GrammarNormalisationTakesTheSevenCodesOnly) {
    for (const char* code : {"en", "zh", "ja", "fr", "es", "de", "hi"}) EXPECT_NE(text_of(veve_tn_fst("x", code)), std::nullopt) << code;
    // Codes must match exactly in case and length; others, the empty one included, give null.
    for (const char* code : {"EN", "eng", "", "e", "xx"}) EXPECT_EQ(text_of(veve_tn_fst("x", code)), std::nullopt) << code;
    EXPECT_EQ(text_of(veve_tn_fst("12 km", "en")), "twelve kilometers");
    // The other language-taking functions read any other code as English.
    EXPECT_EQ(text_of(veve_tn_normalize_lang("12", "EN")), text_of(veve_tn_normalize("12")));
}

TEST(CInterface, SentenceOptionsOfZeroAreTheDefaults) {
    const char* text = "I have twenty one apples and thirty two pears";
    EXPECT_EQ(text_of(veve_normalize_sentence_with_options(text, 0, 0, 0)), text_of(veve_normalize_sentence(text)));
    EXPECT_EQ(text_of(veve_tn_normalize_sentence_with_max_span("a 12 b", 16)), text_of(veve_tn_normalize_sentence("a 12 b")));
}

TEST(CInterface, RulesAreKeyedInLowerCase) {
    veve_clear_rules();
    veve_add_rule("Hello There", "first");
    // Both spellings fold to one key, so this replaces the first rule and the count stays at 1.
    veve_add_rule("hello there", "second");
    EXPECT_EQ(veve_rule_count(), 1u);
    EXPECT_EQ(text_of(veve_normalize("hello there")), "second");
    EXPECT_EQ(veve_remove_rule("HELLO THERE"), 1);
    EXPECT_EQ(veve_remove_rule("hello there"), 0);
    // Keys are lowercased but not trimmed, so the spaces are part of the key.
    veve_add_rule(" padded ", "x");
    EXPECT_EQ(veve_remove_rule("padded"), 0);
    EXPECT_EQ(veve_remove_rule(" padded "), 1);
    // A null or invalid argument on either side adds nothing, so the count below is 0.
    veve_add_rule(nullptr, "x");
    veve_add_rule("x", INVALID);
    EXPECT_EQ(veve_rule_count(), 0u);
    EXPECT_EQ(veve_remove_rule(nullptr), 0);
    EXPECT_EQ(veve_remove_rule(INVALID), 0);
    veve_add_rule("a", "b");
    veve_clear_rules();
    EXPECT_EQ(veve_rule_count(), 0u);
}

TEST(CInterface, VersionIsOneConstantString) {
    const char* version = veve_version();
    EXPECT_STREQ(version, "0.3.0");
    // On char pointers EXPECT_EQ compares addresses, so both calls must return the same pointer.
    EXPECT_EQ(veve_version(), version);
    veve_free_string(nullptr);
}

}  // namespace
