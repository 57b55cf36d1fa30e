#pragma once

#include <string>

namespace mirelo {

// A display block of the note viewer. For now it holds the viewer's time formatter, which the
// live overlay also uses for its source lines.
struct MarkdownBlock {
    // Seconds as "m:ss" below an hour and "h:mm:ss" from an hour on, rounded to the nearest
    // whole second (halves away from zero). Negative times and NaN count as 0; a time too
    // large for a 64-bit count of seconds is written as the largest such count. Pure.
    static std::string clock(double seconds);
};

}  // namespace mirelo
