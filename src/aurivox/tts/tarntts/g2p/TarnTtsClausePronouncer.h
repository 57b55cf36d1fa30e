#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2pItem.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconRow.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsPhraseEntry.h"

namespace aurivox {

class TarnTtsG2p;

// Chooses one pronunciation per word or phrase of a TarnTTS clause from the lexicon's context
// variants. Three passes: phrases are matched first (the longest acceptable one at each word);
// then, left to right, a few function words set expectations that pick homograph readings of the
// words after them (TarnTtsHomographCounters), and long stretches get a break before a pause
// word; then, right to left, each unit looks at the first phone of the unit after it, at whether
// a break follows and at whether a primary stress still follows in the clause.
//
// Holds a reference to the converter, which must outlive it; pure otherwise.
class TarnTtsClausePronouncer {
public:
    // The neighbourhood of one word in the right-to-left pass.
    struct Context {
        bool atEnd = false;
        bool atStart = false;
        std::optional<std::string> nextFirstPhone;
        bool nextIsBreak = false;
        bool stressedAfter = false;
    };

    // A word's form, and whether it is the unstressed one (which lets the words before it take
    // theirs again).
    struct Choice {
        std::string phonemes;
        bool unstressed = false;
    };

    explicit TarnTtsClausePronouncer(const TarnTtsG2p& g2p) : g2p_(g2p) {}

    // TarnTtsG2p::phonemizeClause.
    std::vector<std::string> phonemizeClause(const std::vector<TarnTtsG2pItem>& items, bool clauseInitial,
                                             const std::vector<bool>& breakBefore) const;

    // The first rule that applies: a word of letters in capitals (more than one, not listed in
    // "allcaps") is spelled; the homograph reading of the tag; a word outside the lexicon is read
    // by TarnTtsOovReader; then the row's final (at the clause end), unstr (no primary stress
    // and no break after it; before a vowel with the row's linking "ɹ" or "ɾ"), pause (a break
    // after it), rvar (before "ɹ"), vowel (before a vowel), start (at the clause start), mid.
    Choice selectWord(std::string_view word, const std::optional<std::string>& flag, const Context& context) const;

    // A compound the lexicon holds joined by "-" is that word (with the tag); otherwise its parts
    // run together, every part but the last by its mid (or read as outside the lexicon), the last
    // one by the word rules without homograph tag or start form.
    std::string selectHyph(const std::vector<std::string>& parts, const std::optional<std::string>& flag,
                           const Context& context) const;

    static std::optional<std::string> firstPhone(std::string_view phonemes);

private:
    enum class UnitKind { phrase, word, hyph, literal };
    struct Unit {
        UnitKind kind = UnitKind::word;
        const TarnTtsPhraseEntry* phrase = nullptr;
        std::size_t start = 0;
        std::size_t length = 1;
    };

    std::vector<Unit> units(const std::vector<TarnTtsG2pItem>& items, bool clauseInitial,
                            const std::vector<bool>& breakBefore) const;
    // Rules 4 to 10 of the word rules on a lexicon row; the start form only when `withStart`.
    static Choice rowForm(const TarnTtsLexiconRow& row, const Context& context, bool withStart);
    std::string phraseForm(const TarnTtsPhraseEntry& entry, const std::vector<TarnTtsG2pItem>& items,
                           const Unit& unit, const Context& context) const;

    const TarnTtsG2p& g2p_;
};

}  // namespace aurivox
