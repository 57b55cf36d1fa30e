/*
 * Scans C++ source text in one pass and collects its string literals, without a real parser. At
 * each position the scanner tries comments, then character literals, then strings, and jumps past
 * whatever it recognises, so a quote inside one construct cannot open another. The folder walk
 * feeds each matching file through the same scanner and joins the results.
 */
#include "support/SourceLiterals.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace mirelo::testing {

namespace {

// The cast matters for bytes above 127, such as UTF-8 text: a negative char passed to isalnum is
// undefined behaviour.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::vector<SourceLiterals::Literal> SourceLiterals::of(const std::string& file, const std::string& text) {
    std::vector<Literal> found;
    int line = 1;
    // Branches that jump over a range bypass the newline count at the bottom of the loop, so they
    // count the range's newlines through this.
    const auto advance = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < text.size(); ++k)
            if (text[k] == '\n') ++line;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            // Stops on the newline instead of after it, so the main loop still counts that line.
            i = end == std::string::npos ? text.size() : end;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t next = end == std::string::npos ? text.size() : end + 2;
            advance(i, next);
            i = next;
            continue;
        }
        if (c == '\'') {
            // In 1'000 the quote follows a digit and is stepped over alone. In u'a' it follows a
            // letter, so the digit test fails and the character literal is skipped as a whole.
            if (i > 0 && identifierChar(text[i - 1]) && i + 1 < text.size() && identifierChar(text[i + 1]) &&
                std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
                ++i;  // a digit separator
                continue;
            }
            std::size_t k = i + 1;
            while (k < text.size() && text[k] != '\'') k += text[k] == '\\' ? 2 : 1;
            advance(i, k);
            i = k + 1;
            continue;
        }
        if (c == '"') {
            std::size_t start = i;
            while (start > 0 && identifierChar(text[start - 1])) --start;
            // The whole identifier before the quote is compared, so a longer name that merely ends
            // in R does not make the string raw.
            const std::string prefix = text.substr(start, i - start);
            const bool raw = prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
            const int at = line;
            if (raw) {
                const std::size_t open = text.find('(', i);
                // The delimiter between quote and parenthesis is part of the terminator: for
                // R"x(a)x" `close` is )x" and the recorded text is a.
                const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
                const std::size_t end = text.find(close, open);
                found.push_back({file, at, text.substr(open + 1, end - open - 1)});
                const std::size_t next = end == std::string::npos ? text.size() : end + close.size();
                advance(i, next);
                i = next;
            } else {
                // A backslash takes the next character with it, so \" does not end the literal.
                // Adjacent literals such as "a" "b" are recorded as two entries.
                std::size_t k = i + 1;
                while (k < text.size() && text[k] != '"' && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
                found.push_back({file, at, text.substr(i + 1, k - i - 1)});
                i = k + 1;
            }
            continue;
        }
        if (c == '\n') ++line;
        ++i;
    }
    return found;
}

std::vector<SourceLiterals::Literal> SourceLiterals::below(const std::filesystem::path& folder) {
    std::vector<Literal> found;
    // The iteration order is unspecified, so only the literals within one file come in a
    // dependable order.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        for (auto& literal : of(std::filesystem::relative(entry.path(), folder).string(), bytes.str()))
            found.push_back(std::move(literal));
    }
    return found;
}

}  // namespace mirelo::testing
