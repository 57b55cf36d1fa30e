#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// Names for the numbered speakers of a transcript, taken from the "Speakers:" list a summary
// may end with. A chat model readily guesses, so a proposed name counts only when it looks
// like a personal name and the transcript bears it out: the speaker introduces themself with
// it, or a neighbouring turn addresses them by it (a greeting or hand-over cue near the name,
// or the name among the first or last three words of a sentence).
//
// Pure functions, safe on any thread; nothing here fails.
class SpeakerNames {
public:
    // Label ("Speaker 2") to name. Nothing depends on its order.
    using Mapping = std::map<std::string, std::string>;

    // One turn line of the transcript: its speaker and its text without the stamp.
    struct Turn {
        std::string speaker;
        std::string text;

        bool operator==(const Turn&) const = default;
    };

    // The plausible names proposed under the summary's "Speakers:" heading (bold or not),
    // up to the first empty line or line starting with "**". A later line for the same label
    // replaces an earlier one.
    static Mapping mapping(std::string_view summary);

    // The pairs of the mapping with evidence in the transcript's turns.
    static Mapping validated(const Mapping& mapping, std::string_view transcript);

    // The text with every "**" + label + ":**" replaced by "**" + name + ":**".
    static std::string apply(const Mapping& mapping, std::string_view text);

    // At most 40 characters, one to three words of letters, apostrophes, hyphens and full
    // stops each starting with a letter, and not a word such as "unknown" or "n/a".
    static bool isPlausibleName(std::string_view name);

    // The turn lines of the transcript, in order; continuation and other lines are ignored.
    static std::vector<Turn> parseTurns(std::string_view transcript);

    // Whether the turns bear out `name` for the speaker `label`.
    static bool hasAddressEvidence(std::string_view label, std::string_view name, const std::vector<Turn>& turns);
};

}  // namespace mirelo
