#include <gtest/gtest.h>

#include "platform/foundation/Url.h"
#include "platform/foundation/UrlComponents.h"

using platform::foundation::Url;
using platform::foundation::UrlComponents;

namespace {

struct Accepted {
    const char* text;
    UrlComponents parts;
};

TEST(UrlComponents, SplitsAbsoluteAndRelativeReferences) {
    const Accepted cases[] = {
        {"https://huggingface.co/Orvella/x/resolve/main/config.json",
         {"https", {}, {}, "huggingface.co", {}, "/Orvella/x/resolve/main/config.json", {}, {}}},
        {"http://user:p%40ss@proxy.example:3128",
         {"http", "user", "p%40ss", "proxy.example", 3128, "", {}, {}}},
        {"http://user@proxy:80/", {"http", "user", {}, "proxy", 80, "/", {}, {}}},
        {"http://[::1]:8080/a", {"http", {}, {}, "::1", 8080, "/a", {}, {}}},
        {"http://[v1.fe:x]/", {"http", {}, {}, "v1.fe:x", {}, "/", {}, {}}},
        {"http://host:/a", {"http", {}, {}, "host", {}, "/a", {}, {}}},
        {"https://h//Orvella//x", {"https", {}, {}, "h", {}, "//Orvella//x", {}, {}}},
        {"https://h/api?recursive=1&expand=a/b#top", {"https", {}, {}, "h", {}, "/api", "recursive=1&expand=a/b", "top"}},
        {"/Orvella/x/resolve/main/a.json", {{}, {}, {}, {}, {}, "/Orvella/x/resolve/main/a.json", {}, {}}},
        {"a/b:c", {{}, {}, {}, {}, {}, "a/b:c", {}, {}}},
        {"//host:9/p", {{}, {}, {}, "host", 9, "/p", {}, {}}},
        // A host and port without "//" read as a scheme and a path, so there is no host.
        {"proxy.example.com:8080", {"proxy.example.com", {}, {}, {}, {}, "8080", {}, {}}},
        {"http://", {"http", {}, {}, "", {}, "", {}, {}}},
    };
    for (const auto& c : cases) {
        const auto parsed = UrlComponents::parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.parts) << c.text;
        EXPECT_EQ(Url::fromString(c.text)->absoluteString(), c.text);
    }
}

TEST(UrlComponents, RejectsWhatTheGrammarDoesNotAllow) {
    for (const char* text : {"", "https://h/a b", "https://h/a\"b", "https://h/<a>", "https://h/a\\b", "https://h/a{b}",
                             "https://h/a|b", "https://h/a^b", "https://h/a`b", "https://h/\x01", "https://h/caf\xc3\xa9",
                             "https://h/%4", "https://h/%zz", "https://h/a%", "1http://h/", ":8080", "a:b/c d",
                             "http://h:80a/", "http://h:65536/", "http://[::1/", "http://[nothex]/", "http://[::1]x/",
                             "http://a@b@c/", "http://ho st/", "http://h/a#b#c", "https://h/?a b"}) {
        EXPECT_EQ(UrlComponents::parse(text), std::nullopt) << text;
        EXPECT_EQ(Url::fromString(text), std::nullopt) << text;
    }
}

TEST(UrlComponents, PortBoundsAndMissingDigits) {
    EXPECT_EQ(UrlComponents::parse("http://h:0")->port, 0);
    EXPECT_EQ(UrlComponents::parse("http://h:65535")->port, 65535);
    EXPECT_EQ(UrlComponents::parse("http://h:00080")->port, 80);
    EXPECT_EQ(UrlComponents::parse("http://h:")->port, std::nullopt);
    EXPECT_EQ(UrlComponents::parse("http://h")->port, std::nullopt);
}

}  // namespace
