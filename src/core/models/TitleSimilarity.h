#pragma once

#include <set>
#include <string>
#include <string_view>

namespace mirelo {

// Significant terms of a title and how much two titles overlap; used to tell whether
// recordings (or live topics) are about the same thing. Pure; any thread may call.
class TitleSimilarity {
public:
    // The 32 lower-case words that count as terms only when a title has nothing else.
    static const std::set<std::string>& stopwords();

    // Lower-cased; the words (runs of letters and numbers) joined by single spaces.
    static std::string normalized(std::string_view text);
    // The words that are not stop words and longer than one character; when there are none,
    // all the words.
    static std::set<std::string> terms(std::string_view text);
    // The overlap coefficient of the two term sets (shared terms over the smaller set's
    // size), 0 to 1; 0 when either has no terms.
    static double score(std::string_view a, std::string_view b);
};

}  // namespace mirelo
