/*
 * Checks the text forms of Uuid and Url by sending values through parse or a factory and comparing
 * what comes back. Malformed text must come back as an empty optional.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"

using namespace platform::foundation;

namespace {

TEST(Uuid, WritesUpperCaseAndReadsEitherCase) {
    auto id = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(Uuid::parse(id->string()), id);
    // In order: empty, no hyphens, one digit short, a non-hex letter, and a hyphen moved one place
    // to the right.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8-C36C-495A-93FC0-C247A3E6E5F"})
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
}

TEST(Uuid, RandomIdsAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string text = Uuid::random().string();
        // Index 14 opens the third group (8 digits, hyphen, 4 digits, hyphen), where the version
        // digit stands.
        EXPECT_EQ(text[14], '4');
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Url, FileUrlsPercentEncodeAndDecode) {
    const Url url = Url::fileURL("/tmp/My Notes/caf\u00e9 #1.md");
    EXPECT_EQ(url.absoluteString(), "file:///tmp/My%20Notes/caf%C3%A9%20%231.md");
    EXPECT_EQ(url.path(), "/tmp/My Notes/caf\u00e9 #1.md");
    EXPECT_EQ(url.lastPathComponent(), "caf\u00e9 #1.md");
    EXPECT_EQ(url.pathExtension(), "md");
    EXPECT_TRUE(url.isFileURL());
    // The second argument adds the trailing slash, which appending must not double.
    EXPECT_EQ(Url::fileURL("/tmp/run", true).absoluteString(), "file:///tmp/run/");
    EXPECT_EQ(Url::fileURL("/tmp/run", true).appending("note.md").path(), "/tmp/run/note.md");
    EXPECT_EQ(url.deletingLastPathComponent().absoluteString(), "file:///tmp/My%20Notes/");
}

TEST(Url, ParsesSchemesAndAbsolutePaths) {
    EXPECT_EQ(Url::parse("http://127.0.0.1:11434/api/chat")->scheme(), "http");
    EXPECT_EQ(Url::parse("/var/a b.caf")->absoluteString(), "file:///var/a%20b.caf");
    EXPECT_EQ(Url::parse("file:///var/a%20b.caf")->path(), "/var/a b.caf");
    EXPECT_FALSE(Url::parse(""));
    EXPECT_FALSE(Url::parse("relative/path"));
}

}  // namespace
