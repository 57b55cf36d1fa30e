#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo::testing {

// A made-up meeting of a given length, as a transcript note's turns hold it: "**Speaker N:**
// [m:ss]" turns of one to three sentences of lower-case topic words and a few names, the same
// for the same seed. For tests of what a summary, a title or a list row says of a meeting.
struct LongMeeting {
    std::string transcript;       // the turns, one paragraph each
    std::set<std::string> words;  // every word said, lower-cased ("speaker" of the labels too)

    // At least `characters` characters of turns; without punctuation, as a recogniser that
    // writes none gives them, when `punctuated` is false.
    static LongMeeting of(unsigned seed, std::size_t characters, bool punctuated = true);
    // The note the transcribe stage would write of it, titled `title`.
    std::string note(std::string_view title) const;

    // The words of a text: runs of ASCII letters, lower-cased.
    static std::vector<std::string> wordsOf(std::string_view text);
    // Pieces of the text the program frames a transcript with for a model (headings, closing
    // instructions, the prompts' words); none of it is ever what a meeting said.
    static const std::vector<std::string>& framing();
};

}  // namespace mirelo::testing
