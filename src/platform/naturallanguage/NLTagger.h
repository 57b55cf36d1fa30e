#pragma once

#include "platform/naturallanguage/NLTag.h"
#include "platform/naturallanguage/NLTagScheme.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::naturallanguage {

// Tags the words of one text with their lexical class. A word's tag comes from the clause around
// it: the words between the nearest clause marks (",", ";", ":", ".", "!", "?" ending a word)
// on either side, at most contextWords of them on each side, parsed on its own as one English
// sentence with Link Grammar when a tag of that clause is first asked. So a tag costs the
// same whatever the text's length, and no parse holds the parser long: a whole transcript
// parsed at once can take seconds, disfluent speech rarely parsing in full. The tag comes from
// the suffix the linkage gives the word (".n", ".s" and ".p" nouns, ".v" and ".g" verbs, ".a"
// adjectives, ".e" adverbs, anything else otherWord); a word the parse leaves unlinked, or a
// clause with no linkage at all, has no tag. Words are separated by white space; Link Grammar
// may split one further (a word and its comma). The English dictionary loads once per process,
// on first use; parses are serialised across taggers. A tagger is used by one thread at a time.
// Subclasses (scripted taggers in tests) override tag.
class NLTagger {
public:
    // The most words a clause takes on each side of the word asked about.
    static constexpr size_t contextWords = 3;

    explicit NLTagger(std::vector<NLTagScheme> tagSchemes);
    virtual ~NLTagger();
    NLTagger(const NLTagger&) = delete;
    NLTagger& operator=(const NLTagger&) = delete;

    const std::vector<NLTagScheme>& tagSchemes() const { return tagSchemes_; }

    void setString(std::string text);
    const std::string& string() const { return text_; }

    // The tag of the word that holds the UTF-8 byte offset; nothing for an offset outside every
    // word, an untagged word, or a scheme the tagger was not made for.
    virtual std::optional<NLTag> tag(size_t byteOffset, NLTagScheme scheme);

private:
    struct Span {
        size_t begin = 0;
        size_t end = 0;
    };
    struct Word {
        size_t begin = 0;
        size_t end = 0;
        std::optional<NLTag> tag;
    };
    // One parsed clause: its bytes in text_ and its words, at their offsets in text_.
    struct Clause {
        Span span;
        std::vector<Word> words;
    };

    // The clause around the white-space-separated piece at `index` of pieces_.
    Span clauseAround(size_t index) const;
    // Link Grammar's words of the clause, with their tags.
    std::vector<Word> parse(Span clause) const;

    std::vector<NLTagScheme> tagSchemes_;
    std::string text_;
    std::optional<std::vector<Span>> pieces_;  // text_'s white-space-separated pieces, made on first use
    std::vector<Clause> clauses_;              // the clauses parsed so far
};

}  // namespace platform::naturallanguage
