#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// A compiled regular expression in ICU syntax (the syntax of the platform's regular
// expressions). Immutable after construction and safe to share between threads: every
// search makes its own matcher. Offsets are byte offsets into the UTF-8 subject as given, and
// a group's text is the subject's bytes between them. Invalid UTF-8 is searched as U+FFFD
// (one for each ill-formed sequence) and still maps back to its own bytes.
class Regex {
public:
    enum Options : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        dotMatchesLineSeparators = 1u << 1,
        anchorsMatchLines = 1u << 2,
    };

    struct Group {
        size_t begin = 0;
        size_t end = 0;
        std::string text;
    };

    struct Match {
        Group whole;
        std::vector<std::optional<Group>> groups;  // capture groups 1..n; no value when a group took no part
    };

    explicit Regex(std::string_view pattern, unsigned options = none);  // throws RegexError

    bool contains(std::string_view subject) const;
    bool matchesWhole(std::string_view subject) const;
    std::optional<Match> firstMatch(std::string_view subject) const;
    std::vector<Match> allMatches(std::string_view subject) const;
    // Replaces every match; "$1" in the template stands for a group, "\$" for a dollar sign.
    std::string replaceAll(std::string_view subject, std::string_view replacement) const;

    // The texts of one match: index 0 the whole match, then each capture group (empty for a
    // group that took no part).
    using MatchTexts = std::vector<std::string>;
    // Replaces every match by what `transform` makes of its texts; none leaves the match as it
    // is. All matches are found first, in the subject as given, and replaced from the last to
    // the first, so what a replacement writes is never searched again.
    std::string replaceMatches(std::string_view subject,
                               const std::function<std::optional<std::string>(const MatchTexts&)>& transform) const;

    static std::string escapedPattern(std::string_view literal);

private:
    struct Compiled;
    std::shared_ptr<const Compiled> compiled_;  // copies share the compiled pattern
};

}  // namespace platform::foundation
