/*
 * Checks what the model check prints and returns, once with no model passed in, which makes it use
 * the built-in one and fail, and otherwise with a canned model whose reply must appear unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CheckLines.h"
#include "app/diagnostics/MLXCheck.h"

using namespace mirelo;
using namespace mirelo::testing;

namespace {

// A chat model that answers one text and remembers what it was asked.
class CannedModel final : public ChatModel {
public:
    explicit CannedModel(std::string reply) : reply_(std::move(reply)) {}
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token) const override {
        // Joins the arguments of the latest call into one string, so a test can compare the whole
        // request at once. chat() is const, hence the mutable member.
        asked = system + "|" + user + "|" + (jsonFormat ? "json" : "text") + "|" + std::to_string(maxTokens);
        return reply_;
    }
    mutable std::string asked;

private:
    std::string reply_;
};

const std::vector<std::string> opening{"Mirelo mlx-check — mlx-community/Llama-3.2-3B-Instruct-4bit",
                                       "• loading (first run downloads ~1.5 GB from Hugging Face) …"};

TEST(MLXCheck, TheBuiltInModelCannotRunHereSoTheCheckFailsWithStatusThree) {
    std::ostringstream out;
    EXPECT_EQ(MLXCheck::perform({&out, nullptr}), 3);
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 3u) << out.str();
    // The opening lines are printed before the model is tried, so they appear even on failure.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), opening);
    EXPECT_TRUE(lines[2].starts_with("✗ failed: ")) << lines[2];
    EXPECT_GT(lines[2].size(), std::string("✗ failed: ").size()) << "the error's own text";
}

TEST(MLXCheck, AnyReplyCountsAsReadyEvenAnEmptyOne) {
    for (const std::string reply : {"OK", "", "Sure.\nOK"}) {
        std::ostringstream out;
        const auto model = std::make_shared<CannedModel>(reply);
        EXPECT_EQ(MLXCheck::perform({&out, model}), 0);
        // The raw text is compared and not its lines, since a reply may be empty or contain a line
        // break of its own, as "Sure.\nOK" does.
        EXPECT_EQ(out.str(), opening[0] + "\n" + opening[1] + "\n✓ model ready — reply: " + reply + "\n");
        EXPECT_EQ(model->asked, "You are terse.|Say OK.|text|16");
    }
}

}  // namespace
