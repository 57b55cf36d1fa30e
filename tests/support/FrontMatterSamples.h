#pragma once

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/stages/FrontMatterQuote.h"

namespace mirelo::testing {

// Front-matter values for generators: texts made of the characters quoting has to survive
// (quotes, backslashes, colons, dashes, line feeds, non-ASCII letters), each written in one of
// the forms a note may hold it, and the text every reader of note front matter must give back.
struct FrontMatterSample {
    std::string form;      // "double" (as the app writes it), "single" (YAML) or "plain"
    std::string written;   // the value as it stands after "key: "
    std::string expected;  // what reading it gives
};

inline std::string frontMatterText(std::mt19937& random) {
    static const std::vector<std::string> pieces = {"a",  "Z",  "0",  " ",  "  ", "\t", "\"", "\\", "'",   ":",
                                                    "# ", "-",  "---", "\\\"", "\\\\", "\\n", "\u00e9", "\u2014",
                                                    "\n", "{",  "[",  "]",  ",",  "%",  "plan", "Q3"};
    std::string text;
    const int count = static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
}

// One value in a form drawn at random; a form that cannot hold the text takes a text it can.
inline FrontMatterSample frontMatterSample(std::mt19937& random) {
    std::string text = frontMatterText(random);
    switch (random() % 3) {
        case 0:
            return {"double", FrontMatterQuote::quoted(text), FrontMatterQuote::stored(text)};
        case 1: {
            std::erase(text, '\n');
            std::string written = "'";
            for (const char c : text) written += c == '\'' ? std::string("''") : std::string(1, c);
            return {"single", written + "'", text};
        }
        default: {
            // A plain value: one line, no white space or quotes at its ends.
            std::erase(text, '\n');
            const auto first = text.find_first_not_of(" \t\"'");
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\"'") - first + 1);
            return {"plain", text, text};
        }
    }
}

// A note whose front matter holds `key: <sample>` among lines a reader must pass over: other
// keys that begin like it, the same key in capitals, quoted neighbours and, with `nested`, the
// same key indented under another.
inline std::string noteWithFrontMatter(std::mt19937& random, std::string_view key, const FrontMatterSample& sample,
                                       bool nested = true) {
    const std::string name(key);
    std::vector<std::string> neighbours = {name + "_old: \"not this\"", "x" + name + ": not this",
                                           "date: 2026-01-05T10:00:00Z", "speakers: [\"Ana\", \"B \\\"b\\\"\"]"};
    if (nested) neighbours.push_back("meta:\n  " + name + ": nested, not this");
    std::vector<std::string> lines;
    for (const auto& line : neighbours)
        if (random() % 2) lines.push_back(line);
    if (random() % 2) lines.push_back(std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1) + ": no");
    std::shuffle(lines.begin(), lines.end(), random);
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(random() % (lines.size() + 1));
    lines.insert(at, name + ":" + (random() % 4 ? " " : "\t ") + sample.written + (random() % 3 ? "" : "  "));
    std::string note = "---\n";
    for (const auto& line : lines) note += line + "\n";
    return note + "---\n\n## Transcript\n\n" + name + ": in the body, not this\n";
}

}  // namespace mirelo::testing
