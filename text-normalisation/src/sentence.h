#pragma once

#include "NormalizeOptions.h"
#include "registry/ParserRegistry.h"

#include <cstddef>
#include <string>
#include <string_view>

// The sentence operations: the text is cut into tokens (pretokenize.h), and from each token on
// the longest run of at most the span limit of tokens that the language's chain changes is
// replaced (span_search.h); everything else is copied through. The span limit defaults to 16,
// and 0 acts as 1. Spoken to written (English, German, Spanish, French), a spoken number longer
// than a limit of 16 or more is asked whole (number_reach.h). White space only gives the empty
// string. Hindi, Japanese and Chinese inverse
// normalisation rewrite the whole text instead. Language codes as in normalize.h. Nothing fails,
// nothing is kept between calls, and every function may run on many threads at once.
namespace veve {

inline constexpr size_t DEFAULT_MAX_SPAN_TOKENS = 16;

// English spoken to written.
std::string normalize_sentence_inner(std::string_view text, size_t max_span_tokens, bool digit_reading,
                                     bool keep_second, const ParserRegistry& parsers = ParserRegistry::standard());
std::string normalize_sentence(std::string_view text, const ParserRegistry& parsers = ParserRegistry::standard());
std::string normalize_sentence_with_options(std::string_view text, const NormalizeOptions& options,
                                            const ParserRegistry& parsers = ParserRegistry::standard());

// Spoken to written by language; other codes are English.
std::string normalize_sentence_with_max_span_lang(std::string_view text, std::string_view lang,
                                                  size_t max_span_tokens,
                                                  const ParserRegistry& parsers = ParserRegistry::standard());
std::string normalize_sentence_lang(std::string_view text, std::string_view lang,
                                    const ParserRegistry& parsers = ParserRegistry::standard());

// English written to spoken. Two backquotes in a row stand for one double quote.
std::string tn_normalize_sentence_with_max_span(std::string_view text, size_t max_span_tokens,
                                                const ParserRegistry& parsers = ParserRegistry::standard());
std::string tn_normalize_sentence(std::string_view text, const ParserRegistry& parsers = ParserRegistry::standard());

// Written to spoken by language; other codes, and the empty one, are English.
std::string tn_normalize_sentence_with_max_span_lang(std::string_view text, std::string_view lang,
                                                     size_t max_span_tokens,
                                                     const ParserRegistry& parsers = ParserRegistry::standard());
std::string tn_normalize_sentence_lang(std::string_view text, std::string_view lang,
                                       const ParserRegistry& parsers = ParserRegistry::standard());

}  // namespace veve
