// Every text of the program, scanned in its sources: none that a user or the log can see names
// the desktop it was first written for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace mirelo {
namespace {

namespace fs = std::filesystem;

struct Literal {
    std::string file;
    int line = 0;
    std::string text;  // as written between the quotes, escapes included
};

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals of a C++ source (plain, prefixed and raw), without those inside comments
// or character literals; a digit separator (1'000) is not taken for a character literal.
std::vector<Literal> literalsOf(const std::string& file, const std::string& text) {
    std::vector<Literal> found;
    int line = 1;
    const auto advance = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < text.size(); ++k)
            if (text[k] == '\n') ++line;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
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
            const std::string prefix = text.substr(start, i - start);
            const bool raw = prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
            const int at = line;
            if (raw) {
                const std::size_t open = text.find('(', i);
                const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
                const std::size_t end = text.find(close, open);
                found.push_back({file, at, text.substr(open + 1, end - open - 1)});
                const std::size_t next = end == std::string::npos ? text.size() : end + close.size();
                advance(i, next);
                i = next;
            } else {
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

// Names of the other desktop, its machines and its settings.
const std::regex otherDesktop(R"(\bmacOS\b|\bMac\b|\bMac's\b|\bFinder\b|System Settings|System Preferences|\bApple\b|\biOS\b|\biPadOS\b)");

TEST(DesktopTexts, TheLexerFindsLiteralsButNotCommentsOrCharacters) {
    const auto found = literalsOf("sample.cpp",
                                  "// \"macOS in a comment\"\n"
                                  "/* \"Mac\" in a block\n comment */ int n = 1'000; char q = '\"';\n"
                                  "auto a = \"one \\\"quoted\\\" Finder\"; auto b = u8\"two\";\n"
                                  "auto c = R\"x(raw \"Apple\" text)x\";\n");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].text, "one \\\"quoted\\\" Finder");
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[1].text, "two");
    EXPECT_EQ(found[2].text, "raw \"Apple\" text");
    EXPECT_EQ(found[2].line, 5);
}

TEST(DesktopTexts, NoTextOfTheProgramNamesTheOtherDesktop) {
    const fs::path sources = MIRELO_SOURCE_PATH("src");
    std::vector<std::string> offending;
    std::size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        for (const Literal& literal : literalsOf(fs::relative(entry.path(), sources).string(), bytes.str())) {
            ++scanned;
            if (!std::regex_search(literal.text, otherDesktop)) continue;
            offending.push_back(literal.file + ":" + std::to_string(literal.line) + ": \"" + literal.text + "\"");
        }
    }
    EXPECT_GT(scanned, 10000u);  // the whole tree was read
    std::string list;
    for (const auto& text : offending) list += text + "\n";
    EXPECT_TRUE(offending.empty()) << list;
}

}  // namespace
}  // namespace mirelo
