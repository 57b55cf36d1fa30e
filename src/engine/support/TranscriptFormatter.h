#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// Breaks one long run of transcript text (a speaker turn or a plain transcript) into
// paragraphs of whole sentences, for the transcript note and the note viewer. Short text,
// and text that begins with a bracketed marker such as "[no speech detected]", passes through
// trimmed. Lengths are user-perceived characters. Pure; safe on any thread.
class TranscriptFormatter {
public:
    // Text up to this many characters is never split.
    static constexpr size_t unsplitCharacters = 240;
    // A paragraph closes once it reaches this many characters.
    static constexpr size_t paragraphCharacters = 360;
    // A remainder up to this many characters joins the last paragraph.
    static constexpr size_t joinedRemainderCharacters = 119;

    // Paragraphs of whole sentences joined by "\n\n"; see the class comment for what passes
    // through unsplit.
    static std::string format(std::string_view text);

    // The sentences of the text, each trimmed and not empty. A sentence ends at ".", "!" or
    // "?" followed by a space, a line break or the end of the text, except after a full stop
    // followed by a digit (3.5) or after an abbreviation such as "Dr." or "e.g.".
    static std::vector<std::string> splitSentences(std::string_view text);
};

}  // namespace mirelo
