// Every text of the program, scanned in its sources: none that a user or the log can see names
// the desktop it was first written for, or claims its system, neural engine or frameworks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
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

// Claims of the other desktop's system: its versions and builds, its neural engine, and the
// frameworks that run models, sound and screens there. The model format keeps its name
// ("CoreML models"); only its runtime is the other desktop's.
const std::regex otherSystem(
    R"(\bOS (X\b|build|beta|version|\(?\d)|\b(watchOS|tvOS|visionOS)\b|\bANE\b|[Nn]eural [Ee]ngine|)"
    R"(\bCore ?ML (runtime|framework|compiler)|\b(Metal|MPS|MPSGraph|BNNS|Espresso|ScreenCaptureKit)\b|)"
    R"(\bCore ?Audio\b|\bvDSP\b|\bAccelerate\b)");

// Names that merely hold such a word: the model hub's folders named after the neural engine
// ("kokoro-82m-coreml/ANE-zh/assets") and the headers of our stand-ins ("platform/accelerate/vDSP.h").
const std::regex namesOnly(R"((^|/)ANE(-[a-z]{2})?(?=/|$)|^[\w/.-]+\.h$)");

bool claimsTheOtherDesktop(const std::string& text) {
    return std::regex_search(text, otherDesktop) ||
           std::regex_search(std::regex_replace(text, namesOnly, ""), otherSystem);
}

// Members of the class and their neighbours: what a text may say on Linux and what it may not.
TEST(DesktopTexts, ClaimsOfTheOtherSystemAreToldFromNames) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"This OS build (26.4 or 26.5) has a known bug", true},
        {"Replacing bundles without OS 27 flexible-shape metadata", true},
        {"seen on iOS 27 betas", true},
        {"needs OS X 10.15", true},
        {"a watchOS companion", true},
        {"Failed to allocate ANE-aligned memory.", true},
        {"Encoder ANE program failed", true},
        {"an ANE-friendly build", true},
        {"runs on the Neural Engine", true},
        {"the neural engine is busy", true},
        {"The Core ML runtime mis-executed the model", true},
        {"the CoreML compiler hung", true},
        {"Metal shaders failed", true},
        {"falls back to BNNS", true},
        {"trying ScreenCaptureKit", true},
        {"via Core Audio tap", true},
        {"vDSP.FFT setup failed", true},
        {"linked against Accelerate", true},
        {"kokoro-82m-coreml/ANE", false},
        {"Orvella/kokoro-82m-coreml/ANE-zh/assets/...", false},
        {"ANE-ja", false},
        {"ANE", false},
        {"platform/accelerate/vDSP.h", false},
        {"Loading Nemotron CoreML models from ", false},
        {"Failed to compile CoreML models.", false},
        {"cannot run on this hardware/OS; try a different precision", false},
        {"all-ane", false},
        {"neural-engine", false},
        {"PocketTTS `.aneState` placement", false},
        {"The model file or the model runtime is faulty", false},
        {"Metallic voice", false},
        {"POS tagger", false},
    };
    for (const auto& [text, claim] : cases) EXPECT_EQ(claimsTheOtherDesktop(text), claim) << text;
}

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

TEST(DesktopTexts, NoTextOfTheProgramNamesOrClaimsTheOtherDesktop) {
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
            if (!claimsTheOtherDesktop(literal.text)) continue;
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
