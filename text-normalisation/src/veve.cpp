/*
 * Puts a C boundary around the C++ normalisers. A text call turns its pointers into checked views,
 * hands them to one function of namespace veve, and copies the std::string that comes back into
 * malloc memory for the caller. The helpers with_text and with_text_and_lang hold that path, so
 * most entry points only choose the function and its settings; veve_tn_fst walks it by hand
 * because it also picks a normaliser by language. The rule functions pass straight to
 * veve::custom_rules, with no string to hand back. Every entry point is noexcept, so an exception
 * thrown below it ends the process through std::terminate.
 */
#include "veve.h"

#include "NormalizeOptions.h"
#include "custom_rules.h"
#include "fst/languages.h"
#include "normalize.h"
#include "platform/foundation/Text.h"
#include "sentence.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace {

using platform::foundation::Text;

constexpr char VERSION[] = "0.3.0";

// The arguments as views, when every pointer is set and every text is UTF-8; checked in order,
// every pointer first.
std::optional<std::string_view> view(const char* text) {
    // Must come first: building a string_view from a pointer scans for the terminator, which is
    // undefined for a null pointer. The view borrows the caller's bytes.
    if (!text) return std::nullopt;
    const std::string_view bytes(text);
    if (!Text::isValidUtf8(bytes)) return std::nullopt;
    return bytes;
}

// Lets functions with two arguments test both pointers before view() scans the bytes of either.
bool all_set(std::initializer_list<const char*> pointers) {
    for (const char* p : pointers)
        if (!p) return false;
    return true;
}

// A caller-owned copy with its terminator, or NULL when the result holds a NUL byte.
char* to_c(const std::string& result) {
    // A C caller would take an inner NUL for the end and see a shortened answer. An empty result
    // passes this test and becomes a one-byte allocation holding just the terminator, so it stays
    // distinct from NULL.
    if (result.find('\0') != std::string::npos) return nullptr;
    auto* out = static_cast<char*>(std::malloc(result.size() + 1));
    // Running out of memory stops the process, so a NULL from here has one meaning: the result
    // held a NUL byte.
    if (!out) std::abort();
    std::memcpy(out, result.data(), result.size());
    out[result.size()] = '\0';
    return out;
}

// Runs work before returning, while the caller's text is still there to view; that is why the
// lambdas below may capture their parameters by reference.
template <class Work>
char* with_text(const char* text, Work&& work) {
    const auto t = view(text);
    if (!t) return nullptr;
    return to_c(work(*t));
}

template <class Work>
char* with_text_and_lang(const char* text, const char* lang, Work&& work) {
    if (!all_set({text, lang})) return nullptr;
    const auto t = view(text);
    if (!t) return nullptr;
    const auto l = view(lang);
    if (!l) return nullptr;
    return to_c(work(*t, *l));
}

}  // namespace

extern "C" {

char* veve_tn_fst(const char* text, const char* lang) noexcept {
    if (!all_set({text, lang})) return nullptr;
    const auto t = view(text);
    if (!t) return nullptr;
    const auto l = view(lang);
    // Every code in CHOICES is two bytes long, so "eng" or "" is turned away here; a longer code
    // added to the table would also need this test changed.
    if (!l || l->size() != 2) return nullptr;
    using Normalizer = std::string (*)(std::string_view);
    struct Choice {
        std::string_view code;
        Normalizer normalize;
    };
    static constexpr Choice CHOICES[] = {
        {"en", &veve::fst::en::normalize}, {"zh", &veve::fst::zh::normalize}, {"ja", &veve::fst::ja::normalize},
        {"fr", &veve::fst::fr::normalize}, {"es", &veve::fst::es::normalize}, {"de", &veve::fst::de::normalize},
        {"hi", &veve::fst::hi::normalize},
    };
    // The comparison is on exact bytes: "EN" passes the length test, matches no entry and falls
    // through to the NULL below.
    for (const Choice& choice : CHOICES)
        if (choice.code == *l) return to_c(choice.normalize(*t));
    return nullptr;
}

char* veve_tn_normalize(const char* text) noexcept {
    return with_text(text, [](std::string_view t) { return veve::tn_normalize(t); });
}

char* veve_tn_normalize_lang(const char* text, const char* lang) noexcept {
    return with_text_and_lang(text, lang, [](std::string_view t, std::string_view l) { return veve::tn_normalize_lang(t, l); });
}

char* veve_tn_normalize_sentence(const char* text) noexcept {
    return with_text(text, [](std::string_view t) {
        return veve::tn_normalize_sentence_with_max_span(t, veve::DEFAULT_MAX_SPAN_TOKENS);
    });
}

char* veve_tn_normalize_sentence_lang(const char* text, const char* lang) noexcept {
    return with_text_and_lang(text, lang, [](std::string_view t, std::string_view l) {
        return veve::tn_normalize_sentence_with_max_span_lang(t, l, veve::DEFAULT_MAX_SPAN_TOKENS);
    });
}

// The limit is passed on as given, zero included; zero is not replaced by the default here, unlike
// in veve_normalize_sentence_with_options.
char* veve_tn_normalize_sentence_with_max_span(const char* text, uint32_t max_span_tokens) noexcept {
    return with_text(text, [&](std::string_view t) { return veve::tn_normalize_sentence_with_max_span(t, max_span_tokens); });
}

char* veve_tn_normalize_sentence_with_max_span_lang(const char* text, const char* lang,
                                                    uint32_t max_span_tokens) noexcept {
    return with_text_and_lang(text, lang, [&](std::string_view t, std::string_view l) {
        return veve::tn_normalize_sentence_with_max_span_lang(t, l, max_span_tokens);
    });
}

char* veve_normalize(const char* text) noexcept {
    return with_text(text, [](std::string_view t) { return veve::normalize_inner(t, false); });
}

char* veve_normalize_with_options(const char* text, int32_t digit_reading, int32_t keep_second) noexcept {
    return with_text(text, [&](std::string_view t) {
        // Starts from the struct's own defaults and sets just these two switches. Any non-zero
        // integer turns one on, so -1 counts the same as 1.
        veve::NormalizeOptions options;
        options.digit_reading = digit_reading != 0;
        options.keep_second = keep_second != 0;
        return veve::normalize_with_options(t, options);
    });
}

char* veve_normalize_sentence(const char* text) noexcept {
    return with_text(text, [](std::string_view t) {
        // The two flags are digit_reading and keep_second, in that order, both off.
        return veve::normalize_sentence_inner(t, veve::DEFAULT_MAX_SPAN_TOKENS, false, false);
    });
}

char* veve_normalize_sentence_with_options(const char* text, int32_t digit_reading, uint32_t max_span_tokens,
                                           int32_t keep_second) noexcept {
    return with_text(text, [&](std::string_view t) {
        // Zero selects the default span, while 1 stays 1.
        const size_t limit = max_span_tokens == 0 ? veve::DEFAULT_MAX_SPAN_TOKENS : max_span_tokens;
        return veve::normalize_sentence_inner(t, limit, digit_reading != 0, keep_second != 0);
    });
}

char* veve_normalize_sentence_lang(const char* text, const char* lang) noexcept {
    return with_text_and_lang(text, lang, [](std::string_view t, std::string_view l) {
        return veve::normalize_sentence_with_max_span_lang(t, l, veve::DEFAULT_MAX_SPAN_TOKENS);
    });
}

// Counterpart of the malloc in to_c: it takes the exact pointer a text function returned, once.
// The null test is needed because the first byte is written before free is reached.
void veve_free_string(char* string) noexcept {
    if (!string) return;
    // Cleared before release, so a stale copy of the pointer reads an empty string.
    string[0] = '\0';
    std::free(string);
}

void veve_add_rule(const char* spoken, const char* written) noexcept {
    if (!all_set({spoken, written})) return;
    const auto s = view(spoken);
    const auto w = view(written);
    // Both halves must be valid before the rules are touched, so a good spoken form with a bad
    // written form leaves an existing rule as it was.
    if (!s || !w) return;
    veve::custom_rules::add_rule(*s, *w);
}

int veve_remove_rule(const char* spoken) noexcept {
    const auto s = view(spoken);
    if (!s) return 0;
    // The 0 for "no such rule" is the same value as the 0 for an unusable argument above; callers
    // can't tell them apart.
    return veve::custom_rules::remove_rule(*s) ? 1 : 0;
}

void veve_clear_rules(void) noexcept { veve::custom_rules::clear_rules(); }

uint32_t veve_rule_count(void) noexcept { return static_cast<uint32_t>(veve::custom_rules::rule_count()); }

// Points at a constant array, not at malloc memory, so it must not go to veve_free_string, which
// writes to its argument and then frees it.
const char* veve_version(void) noexcept { return VERSION; }

}  // extern "C"
