#pragma once

#include "fst/Grammar.h"
#include "tn/Piece.h"
#include "tn/Stretch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Written text to spoken text with one language's grammars.
namespace veve::fst::driver {

// The classify grammar tags the text; each token is verbalised on its own, under the first of
// its renderings (permute.h) that the verbalize grammar reads (a token none reads vanishes); the
// spoken pieces are joined with the joiner, runs of spaces collapsed, the ends trimmed of white
// space, the post grammar (when given) applied, the space before . , ! ? ; : removed, and the
// spacing around punctuation matched to the input (post_process_punct). A text the classify
// grammar cannot read comes back byte for byte. Never fails; any number of threads at once.
std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner);

// What a language adds to its grammars' reading of a sentence.
struct LanguageReaders {
    // The rules the spoken tokens are handed to before they are joined: each token as a piece of
    // its class (a name token as a word, written as it stands; a number token written as the
    // digits of its fields).
    tn::ContextRules context = nullptr;
    // The stretches read first: they stand as pieces of their own, and the grammars read only
    // the text between them, each stretch of it on its own.
    tn::FirstReadings first = nullptr;
    // The reading of a name token the grammars leave as written, with its full stop when one
    // follows it ("Dr.", "D9"), or nothing: the sentence search's own reading of such a word.
    std::optional<std::string> (*name)(std::string_view word) = nullptr;
    // The first readings of many sentences at once, the same as `first` gives each.
    tn::FirstReadingsOfEach first_of_each = nullptr;
};

// The same, with the language's readers (the context rules are asked last).
std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner, const LanguageReaders& readers);

// The same, with the first readings' stretches of the text already read.
std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner, const LanguageReaders& readers, const std::vector<tn::Stretch>& stretches);

// Puts back, or takes away, the spaces around each ASCII punctuation mark of text so that they
// are as around the same mark in input (where ASCII white space of any kind counts as a space),
// where the marks' counts or neighbours show which mark is which. Two backquotes in the input count as one double quote when text has no such pair.
// Runs of spaces are collapsed at the end; nothing is trimmed.
std::string post_process_punct(std::string_view input, std::string_view text);

}  // namespace veve::fst::driver
