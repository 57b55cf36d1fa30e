#pragma once

#include "platform/naturallanguage/NLTag.h"
#include "platform/naturallanguage/NLTagScheme.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::naturallanguage {

// Tags the words of one text with their lexical class. The text is parsed as one English
// sentence with Link Grammar on the first tag asked after setString; a word's tag comes from the
// suffix its linkage gives it (".n", ".s" and ".p" nouns, ".v" and ".g" verbs, ".a" adjectives,
// ".e" adverbs, anything else otherWord). A word the parse leaves unlinked, or a text with no
// linkage at all, has no tag. The English dictionary loads once per process, on first use; parses
// are serialised across taggers. A tagger is used by one thread at a time. Subclasses (scripted
// taggers in tests) override tag.
class NLTagger {
public:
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
    struct Word {
        size_t begin = 0;
        size_t end = 0;
        std::optional<NLTag> tag;
    };

    void parse();

    std::vector<NLTagScheme> tagSchemes_;
    std::string text_;
    std::optional<std::vector<Word>> words_;  // the parse of text_, made on first use
};

}  // namespace platform::naturallanguage
