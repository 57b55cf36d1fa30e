/* The text-normalisation library's C interface: the only way into the library from outside.
 *
 * Strings in: NUL-terminated UTF-8. A NULL pointer, or bytes that are not valid UTF-8, make a
 * text function return NULL at once (every pointer is checked for NULL first, then the text,
 * then the language code). No argument is kept after the call.
 *
 * Strings out: each text function returns NULL or a new NUL-terminated UTF-8 string that the
 * caller owns and must release with veve_free_string, and with nothing else. A result that would
 * hold a NUL byte is released inside and NULL returned. Text that nothing rewrites still comes
 * back as a string (trimmed, or unchanged for veve_tn_fst).
 *
 * Language codes: "en", "de", "es", "fr", "hi", "ja", "zh", byte for byte ("EN" is none).
 * veve_tn_fst returns NULL for any other code; the other functions read any other code as
 * English.
 *
 * Threads: every function may be called from any thread at any time; the library starts none.
 * Tables and grammars are built once, on first use (the first veve_tn_fst call for a language
 * also unpacks its grammars, which takes noticeably longer). The custom rules are the only state
 * shared between calls: they live until removed or the process ends, and nothing saves them.
 * No function lets an exception out; an internal defect stops the process. */
#ifndef VEVE_H
#define VEVE_H

#include <stdint.h>

#ifdef __cplusplus
#define VEVE_NOEXCEPT noexcept
extern "C" {
#else
#define VEVE_NOEXCEPT
#endif

/* Written to spoken with the language's grammars (the speech-synthesis front ends' path). */
char* veve_tn_fst(const char* text, const char* lang) VEVE_NOEXCEPT;

/* Written to spoken with the rule-based parsers: the whole text as one span, or sentences in
 * which every span of at most max_span_tokens tokens (16 where not given; 0 acts as 1) is tried. */
char* veve_tn_normalize(const char* text) VEVE_NOEXCEPT;
char* veve_tn_normalize_lang(const char* text, const char* lang) VEVE_NOEXCEPT;
char* veve_tn_normalize_sentence(const char* text) VEVE_NOEXCEPT;
char* veve_tn_normalize_sentence_lang(const char* text, const char* lang) VEVE_NOEXCEPT;
char* veve_tn_normalize_sentence_with_max_span(const char* text, uint32_t max_span_tokens) VEVE_NOEXCEPT;
char* veve_tn_normalize_sentence_with_max_span_lang(const char* text, const char* lang,
                                                    uint32_t max_span_tokens) VEVE_NOEXCEPT;

/* Spoken to written (English unless a language is given). digit_reading (non-zero: on) also
 * tries the digit-group reading of numbers ("seven forty seven" is 747); keep_second (non-zero:
 * on) never reads the word "second" as an ordinal. In veve_normalize_sentence_with_options a
 * max_span_tokens of 0 means 16; with a limit of 16 or more (and in the other sentence calls) a
 * spoken number of more words than the limit is still read as one number. */
char* veve_normalize(const char* text) VEVE_NOEXCEPT;
char* veve_normalize_with_options(const char* text, int32_t digit_reading, int32_t keep_second) VEVE_NOEXCEPT;
char* veve_normalize_sentence(const char* text) VEVE_NOEXCEPT;
char* veve_normalize_sentence_with_options(const char* text, int32_t digit_reading, uint32_t max_span_tokens,
                                           int32_t keep_second) VEVE_NOEXCEPT;
char* veve_normalize_sentence_lang(const char* text, const char* lang) VEVE_NOEXCEPT;

/* Releases a string a text function returned; NULL does nothing. */
void veve_free_string(char* string) VEVE_NOEXCEPT;

/* Custom rules of the spoken-to-written direction, asked before any other class: the spoken
 * form is lower-cased (not trimmed); adding a form already held replaces its written form. NULL
 * or invalid UTF-8 does nothing (add) or returns 0 (remove). veve_remove_rule returns 1 when a
 * rule went. */
void veve_add_rule(const char* spoken, const char* written) VEVE_NOEXCEPT;
int veve_remove_rule(const char* spoken) VEVE_NOEXCEPT;
void veve_clear_rules(void) VEVE_NOEXCEPT;
uint32_t veve_rule_count(void) VEVE_NOEXCEPT;

/* "0.3.0": a constant string in the program image, the same pointer on every call; never
 * release it. */
const char* veve_version(void) VEVE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
