// Every text of the program, scanned in its sources: none that a user or the log can see names
// the desktop it was first written for, or claims its system, neural engine or frameworks.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/SourceLiterals.h"

namespace mirelo {
namespace {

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
    const auto found = testing::SourceLiterals::of("sample.cpp",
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
    const auto literals = testing::SourceLiterals::below(MIRELO_SOURCE_PATH("src"));
    EXPECT_GT(literals.size(), 10000u);  // the whole tree was read
    std::string offending;
    for (const auto& literal : literals)
        if (claimsTheOtherDesktop(literal.text))
            offending += literal.file + ":" + std::to_string(literal.line) + ": \"" + literal.text + "\"\n";
    EXPECT_TRUE(offending.empty()) << offending;
}

}  // namespace
}  // namespace mirelo
