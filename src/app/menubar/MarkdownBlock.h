#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Uuid.h"

namespace mirelo {

// One display block of the note viewer: a heading, a bullet, a paragraph or a timed transcript
// turn, read from one line of a note's body. The live overlay also uses the time formatter.
// Everything here is a pure function of its input and safe on any thread.
struct MarkdownBlock {
    enum class Kind { h1, h2, h3, bullet, paragraph, turn };

    platform::foundation::Uuid id;  // drawn afresh on every parse
    Kind kind = Kind::paragraph;
    std::string text;  // without heading hashes, bullet marker, speaker prefix or stamp
    std::optional<double> start;  // seconds into the recording; turns only, always set on them
    std::optional<std::string> speaker;  // turns read from a speaker line only

    // The body's blocks in text order, one line at a time (lines are trimmed of spaces and tabs;
    // blank ones give nothing; consecutive lines are never joined):
    //   "### ", "## ", "# " → h3, h2, h1; "- " or "* " → bullet (texts kept as written);
    //   a stamped speaker line ("**Name:** [m:ss] text") → turn with that speaker and time;
    //   a line beginning with a stamp ("[m:ss] text") → turn with that time and no speaker;
    //   anything else → paragraphs.
    // Turn and paragraph texts go through the transcript formatter; each paragraph it makes
    // after the first becomes a paragraph block of its own. A stamp with nothing after it gives
    // no block.
    static std::vector<MarkdownBlock> parse(std::string_view body);

    // Seconds as "m:ss" below an hour and "h:mm:ss" from an hour on, rounded to the nearest
    // whole second (halves away from zero). Negative times and NaN count as 0; a time too
    // large for a 64-bit count of seconds is written as the largest such count. Pure.
    static std::string clock(double seconds);
};

}  // namespace mirelo
