#pragma once

#include "fst/EmbeddedGrammar.h"

#include <array>
#include <string>
#include <string_view>

// The grammar normalisers, one per language: classify, verbalize and (English, Hindi) post
// grammars run by fst::driver::normalize, with one space between spoken tokens (nothing for
// Japanese and Chinese), on each sentence of the text in turn (fst::driver::sentences); the
// spoken sentences are joined with one space where white space stood between them. Hindi,
// Japanese and Chinese hand each sentence's numbers, amounts, times, dates, percentages,
// measures, ordinals, telephone numbers, addresses and whitelist words to the language's
// rule-based classes first, through the sentence search (sentence.h), so both paths read them
// in the same words; their grammars then read names. Each grammar loads on its first use, in
// the order classify, verbalize, post, so a process that only speaks French loads the two
// French grammars alone. Never fail; any number of threads at once.
namespace veve::fst {

namespace de {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE;
std::string normalize(std::string_view text);
}  // namespace de

namespace en {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE, POST;
std::string normalize(std::string_view text);
}  // namespace en

namespace es {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE;
std::string normalize(std::string_view text);
}  // namespace es

namespace fr {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE;
std::string normalize(std::string_view text);
}  // namespace fr

namespace hi {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE, POST;
std::string normalize(std::string_view text);
}  // namespace hi

namespace ja {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE;
std::string normalize(std::string_view text);
}  // namespace ja

namespace zh {
extern const EmbeddedGrammar CLASSIFY, VERBALIZE;
std::string normalize(std::string_view text);
}  // namespace zh

// The sixteen grammars above, by language (de, en, es, fr, hi, ja, zh) and role.
std::array<const EmbeddedGrammar*, 16> all_embedded_grammars();

}  // namespace veve::fst
