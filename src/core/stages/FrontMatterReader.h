#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// Reads a note's front matter, the one way every part of the app does, so that a value reads
// the same wherever it is looked at (the title, the recording id, the audio a note names).
//
// The block is the text between a first line "---" and the next line "---"; that closing line
// is looked for from the second line on and must end with a line feed, so "---" twice is no
// block. Each `key: value` line is one entry; a key is matched from the start of its line.
//
// A value is read as it was written: one double-quoted string comes back with the escaping
// `FrontMatterQuote` writes (`\\` and `\"`; other escapes stand as they are), one single-quoted
// string YAML-style (`''` is one quote), and anything else, trimmed, without the double quotes
// at its ends (as hand edits leave them). Pure functions, safe on any thread.
class FrontMatterReader {
public:
    struct Split {
        std::string_view block;  // the lines between the delimiters, without them
        std::string_view body;   // everything after the closing line
    };

    // The front matter and the rest of a note's text; none when the text has no block.
    static std::optional<Split> split(std::string_view text);

    // A value as written after a key's colon, read back (see above).
    static std::string unquoted(std::string_view raw);

    // The values of every line of `block` that begins with "<key>:", in order.
    static std::vector<std::string> values(std::string_view block, std::string_view key);
    // The first of them; none when no line has the key.
    static std::optional<std::string> value(std::string_view block, std::string_view key);
    // The same for a note's whole text; none when it has no front matter.
    static std::optional<std::string> noteValue(std::string_view text, std::string_view key);
};

}  // namespace mirelo
