/*
 * Writes text as a double-quoted front matter value and finds such values again in a line. quoted
 * and quotedStrings must keep to the same two escapes, while stored applies just the line feed
 * change, so its result can be compared with a value read back.
 */
#include "core/stages/FrontMatterQuote.h"

namespace mirelo {

std::string FrontMatterQuote::quoted(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

std::string FrontMatterQuote::stored(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

std::vector<FrontMatterQuote::Quoted> FrontMatterQuote::quotedStrings(std::string_view line) {
    std::vector<Quoted> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '"') {
            ++i;
            continue;
        }
        Quoted q;
        q.begin = i;
        // In the line a "x\"y" b the value begins at 2 and ends at 8, and reads x"y.
        size_t j = i + 1;
        bool closed = false;
        while (j < line.size()) {
            const char c = line[j];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\' && j + 1 < line.size()) {
                const char next = line[j + 1];
                if (next == '\\' || next == '"') {
                    q.value.push_back(next);
                } else {
                    q.value.push_back(c);
                    q.value.push_back(next);
                }
                // Both characters are consumed together, so an escaped quote cannot close the
                // value.
                j += 2;
                continue;
            }
            q.value.push_back(c);
            ++j;
        }
        // The scan has already reached the end of the line, so nothing further can be found.
        if (!closed) break;
        q.end = j + 1;
        out.push_back(std::move(q));
        i = j + 1;
    }
    return out;
}

}  // namespace mirelo
