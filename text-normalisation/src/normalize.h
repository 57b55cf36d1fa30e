#pragma once

#include "NormalizeOptions.h"
#include "registry/ParserRegistry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The operations that read a whole input as one span, in both directions: inverse
// normalisation (normalize..., spoken words to their written form) and normalisation for speech
// (tn_normalize..., written text to spoken words). Each asks its language's chain of parsers and
// returns the first answer; without one it returns the input trimmed of white space at both ends.
// Language codes are "en", "de", "es", "fr", "hi", "ja" and "zh", byte for byte; any other code
// selects English. Nothing fails and nothing is kept; every function may run on many threads at
// once. The registry is the set of parsers asked: the library's own unless a caller passes
// another.
namespace veve {

// English spoken to written, keep_second off.
std::string normalize(std::string_view text, const ParserRegistry& parsers = ParserRegistry::standard());
std::string normalize_inner(std::string_view text, bool keep_second,
                            const ParserRegistry& parsers = ParserRegistry::standard());
// With digit_reading on, the digit-group reading of numbers is asked before the other classes.
// max_span_tokens plays no part here.
std::string normalize_with_options(std::string_view text, const NormalizeOptions& options,
                                   const ParserRegistry& parsers = ParserRegistry::standard());
// Spoken to written in any of the seven languages. German, Spanish and French retry a span that
// no parser reads without its last punctuation mark (the answer, a space and the mark); French
// also reads a first word that is a number of ten or more before one other word.
std::string normalize_with_lang(std::string_view text, std::string_view lang,
                                const ParserRegistry& parsers = ParserRegistry::standard());

// English written to spoken.
std::string tn_normalize(std::string_view text, const ParserRegistry& parsers = ParserRegistry::standard());
std::string tn_normalize_lang(std::string_view text, std::string_view lang,
                              const ParserRegistry& parsers = ParserRegistry::standard());
// The English written-to-spoken chain of the sentence search: the span as given (not trimmed);
// nothing for the empty span.
std::optional<std::string> tn_parse_span(std::string_view span,
                                         const ParserRegistry& parsers = ParserRegistry::standard());

// The German, Spanish and French spoken-to-written chains on the span as given (not trimmed).
std::optional<std::string> try_de_taggers(std::string_view span,
                                          const ParserRegistry& parsers = ParserRegistry::standard());
std::optional<std::string> try_es_taggers(std::string_view span,
                                          const ParserRegistry& parsers = ParserRegistry::standard());
std::optional<std::string> try_fr_taggers(std::string_view span,
                                          const ParserRegistry& parsers = ParserRegistry::standard());

// The Hindi and Japanese written-to-spoken chains, with the trimmed span as the fallback.
std::string tn_normalize_lang_hi(std::string_view span, const ParserRegistry& parsers = ParserRegistry::standard());
std::string tn_normalize_lang_ja(std::string_view span, const ParserRegistry& parsers = ParserRegistry::standard());

// The Japanese and Chinese spoken-to-written passes over the text as given (not trimmed).
std::string normalize_lang_ja(std::string_view text, const ParserRegistry& parsers = ParserRegistry::standard());
std::string normalize_lang_zh(std::string_view text, const ParserRegistry& parsers = ParserRegistry::standard());

// Splits one final punctuation mark ("!", "?", ".", ",", ";", ":" or "…", tried in that order)
// off the trimmed text: the rest, trimmed again, and the mark. Nothing when no mark leaves a
// rest that is not empty.
std::optional<std::pair<std::string, std::string>> strip_trailing_punctuation(std::string_view text);

}  // namespace veve
