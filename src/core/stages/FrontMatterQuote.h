#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// Double-quoted values in a note's front matter. A user-visible text must never break the
// YAML of the block, so `\` and `"` are escaped YAML-style and line feeds become spaces.
// Everything that writes such a value uses `quoted`; a whole value is read back by
// FrontMatterReader, the values inside a line (a list of speakers being renamed) are found with
// `quotedStrings`, so both sides agree on the escaping. Pure functions, safe on any thread.
class FrontMatterQuote {
public:
    // One double-quoted value found in a line.
    struct Quoted {
        size_t begin = 0;   // byte offset of the opening quote
        size_t end = 0;     // byte offset just past the closing quote
        std::string value;  // the text between the quotes with `\\` and `\"` read back

        bool operator==(const Quoted&) const = default;
    };

    // The text as it stands in the front matter: enclosed in double quotes, `\` written `\\`,
    // `"` written `\"`, every line feed written as a space.
    static std::string quoted(std::string_view text);

    // The text with line feeds as spaces: what `quoted` stores of it, once read back.
    static std::string stored(std::string_view text);

    // Every complete double-quoted value of the line, left to right. A backslash escapes the
    // character after it; escapes other than `\\` and `\"` are kept as they stand. A quote
    // that is never closed opens no value.
    static std::vector<Quoted> quotedStrings(std::string_view line);
};

}  // namespace mirelo
