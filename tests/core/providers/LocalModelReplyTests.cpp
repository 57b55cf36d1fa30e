/*
 * Covers the text work around a local model: the JSON wish is added to the prompt in words, and a
 * reply is trimmed and, for JSON only, freed of a surrounding code fence.
 */
#include <gtest/gtest.h>

#include "core/providers/LocalModelReply.h"

using namespace mirelo;

namespace {

TEST(LocalModelReply, AJSONRequestAsksForJSONInWords) {
    EXPECT_EQ(LocalModelReply::prompt("Route this.", true),
              "Route this.\n\nRespond with a single valid JSON object and nothing else.");
    EXPECT_EQ(LocalModelReply::prompt("Summarise this.", false), "Summarise this.");
}

TEST(LocalModelReply, Finished) {
    struct Case {
        const char* name;
        std::string reply;
        bool jsonFormat;
        std::string expected;
    };
    // The reply is trimmed first, so a fence after blank lines still counts as the beginning. The
    // opening line goes as a whole, tag included, which leaves an empty text when nothing follows
    // it. A missing closing fence is tolerated, so a reply that was cut short keeps its JSON.
    const std::vector<Case> cases = {
        {"a fenced JSON reply with a tag", "```json\n{\"a\": 1}\n```", true, "{\"a\": 1}"},
        {"a fenced JSON reply amid blanks", "\n  ```\n  {\"a\": 1}  \n```\n\n", true, "{\"a\": 1}"},
        {"a plain reply keeps its fence", "  ```\nsome code\n```  \n", false, "```\nsome code\n```"},
        {"only an opening fence", "```json", true, ""},
        {"only an opening fence and blanks", "```json\n   \n", true, ""},
        {"no fence", "\t{\"a\": 1}\n", true, "{\"a\": 1}"},
        {"a fence inside is kept", "Here:\n```json\n{}\n```", true, "Here:\n```json\n{}\n```"},
        {"no closing fence", "```json\n{\"a\": 1}", true, "{\"a\": 1}"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalModelReply::finished(c.reply, c.jsonFormat), c.expected) << c.name;
}

TEST(LocalModelReply, UnwrapCodeFence) {
    EXPECT_EQ(LocalModelReply::unwrapCodeFence("```json\n{}\n```  \t"), "{}");  // spaces after the closing fence
    // Words after the last fence mean it does not close the reply, so it stays, though the opening
    // line is still removed.
    EXPECT_EQ(LocalModelReply::unwrapCodeFence("```json\n{}\n``` done"), "{}\n``` done");
    EXPECT_EQ(LocalModelReply::unwrapCodeFence("```\n```"), "");
    EXPECT_EQ(LocalModelReply::unwrapCodeFence(" ```json\n{}\n```"), " ```json\n{}\n```");  // must begin with it
    // Only the outer blank lines go; the indentation inside the object is kept.
    EXPECT_EQ(LocalModelReply::unwrapCodeFence("```json\n\n  {\n  \"a\": 1\n}\n\n```"), "{\n  \"a\": 1\n}");
}

}  // namespace
