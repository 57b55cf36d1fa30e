/*
 * Pins down a chat model that works by word counting alone. A JSON request gets one constant
 * reply; any other request has its transcript cut out of the prompt, split into sentences, scored
 * by word frequency and laid out as title, TL;DR, key points and action items. The helpers for
 * these steps are static and are tested one by one first, then summarize() is tested on whole
 * transcripts. The expected texts are exact, so a changed limit, word list or blank line shows up
 * here.
 */
#include <gtest/gtest.h>

#include "core/providers/ExtractiveChatModel.h"

using namespace mirelo;

namespace {

using Strings = std::vector<std::string>;

// Closes each summary that has at least one usable sentence. It starts with the blank line, so it
// can be appended straight after the last key point.
const std::string actionItems = "\n\n**Action Items:**\n- (extract manually \u2014 generated without a language model)";

// Builds numbered words without a closing mark: words(3) gives "word1 word2 word3". The numbers
// make every word distinct, so a clipped text shows exactly where it was cut.
std::string words(size_t count, const std::string& stem = "word") {
    std::string out;
    for (size_t i = 1; i <= count; ++i) out += (i > 1 ? " " : "") + stem + std::to_string(i);
    return out;
}

TEST(ExtractiveChatModel, AnyJSONRequestGetsTheFixedRoutingReply) {
    const ExtractiveChatModel model;
    const std::string expected = R"({"destination":"","confidence":0,"note":"routed without a language model"})";
    EXPECT_EQ(model.chat("Route this note.", "TRANSCRIPT: we talked about the budget.", true), expected);
    // Empty prompts, a token limit and a stop token make no difference to the reply.
    EXPECT_EQ(model.chat("", "", true, 5, {}), expected);
}

TEST(ExtractiveChatModel, APlainRequestIsSummarisedFromItsTranscriptPart) {
    const ExtractiveChatModel model;
    // The instructions on both sides of the transcript must not reach the summary. The one
    // sentence left has no closing mark but still counts, and it serves as both TL;DR and key
    // point. Its title drops "we", "should" and "the".
    const std::string prompt =
        "Summarise this meeting.\n\nTRANSCRIPT:\n  we should migrate the billing database before the quarterly audit\n"
        "\n\nWrite the summary in Markdown.";
    const std::string expected =
        "TITLE: migrate billing database before quarterly audit\n\n"
        "**TL;DR:** we should migrate the billing database before the quarterly audit\n\n"
        "**Key Points:**\n- we should migrate the billing database before the quarterly audit" +
        actionItems;
    EXPECT_EQ(model.chat("ignored", prompt, false), expected);
}

TEST(ExtractiveChatModel, TranscriptPartOfAPrompt) {
    // Without the marker the prompt comes back untouched, blanks included; with it, the body is
    // trimmed. The first marker opens the body and the first closing instruction after it ends the
    // body, so a second marker is ordinary text and a repeated instruction is cut off with the
    // first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  no marker here \n", "  no marker here \n"},
        {"Intro TRANSCRIPT:  body text \n\nWrite the summary now", "body text"},
        {"TRANSCRIPT: a TRANSCRIPT: b", "a TRANSCRIPT: b"},
        {"transcript: lower case is not the marker", "transcript: lower case is not the marker"},
        {"TRANSCRIPT:\n\nWrite the summary", ""},
        {"TRANSCRIPT: one\n\nWrite the summary\n\nWrite the summary", "one"},
    };
    for (const auto& [user, expected] : cases) EXPECT_EQ(ExtractiveChatModel::transcript(user), expected) << user;
}

TEST(ExtractiveChatModel, SplitSentences) {
    // A sentence keeps its closing mark and loses the blanks around it, and text after the last
    // mark is a sentence too. The length is tested on each piece after the split, so "Short!" is
    // dropped without being joined to a neighbour.
    const std::vector<std::pair<std::string, Strings>> cases = {
        {"This is long enough. Short! And this one is long too?",
         {"This is long enough.", "And this one is long too?"}},
        {"Yes. No. Maybe.", {}},
        {"What?! Really... that is it", {}},                                   // every remainder is short
        {"The price rose to 3.5 percent today", {"The price rose to 3.", "5 percent today"}},  // decimals split
        {"  no closing mark but long enough  ", {"no closing mark but long enough"}},
        {"Twelve char. Exactly 13 c.", {"Exactly 13 c."}},  // 12 characters are too few, 13 enough
        {"\u00c9t\u00e9 \u00e0 Paris, oui!", {"\u00c9t\u00e9 \u00e0 Paris, oui!"}},  // characters, not bytes
        {"", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ExtractiveChatModel::splitSentences(text), expected) << text;
    // 12 characters that are 24 bytes stay below the limit.
    EXPECT_EQ(ExtractiveChatModel::splitSentences("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9."),
              Strings{});
}

TEST(ExtractiveChatModel, Tokenize) {
    // Words are lower-cased, split at anything that is not a letter or digit, and dropped if they
    // are stopwords or shorter than three characters. So "Don't" gives "don" and a discarded "t",
    // and "it's" leaves nothing. Repeats stay, because the frequencies are counted from this list.
    const std::vector<std::pair<std::string, Strings>> cases = {
        {"Don't STOP the Budget-review, it's 2024!", {"don", "stop", "budget", "review", "2024"}},
        {"budget budget BUDGET", {"budget", "budget", "budget"}},
        {"The and for are but not you your with", {}},
        {"Caf\u00e9 \u00dcn\u00efcode na\u00efve", {"caf\u00e9", "\u00fcn\u00efcode", "na\u00efve"}},
        {"cafe\u0301", {"caf\u00e9"}},  // canonically equal spellings give the same word
        {"ab cd efg", {"efg"}},
        {"alpha\r\nbeta\tgamma\r\n", {"alpha", "beta", "gamma"}},
        {"\u0395\u039b\u039b\u0391\u0394\u0391", {"\u03b5\u03bb\u03bb\u03b1\u03b4\u03b1"}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ExtractiveChatModel::tokenize(text), expected) << text;
}

TEST(ExtractiveChatModel, WordFrequenciesAndKeywords) {
    // Each count is divided by the highest one: thanks occurs 3 times and gets 1.0, budget 2 times
    // and gets 2/3, the other three words once and get 1/3.
    const auto frequencies = ExtractiveChatModel::wordFrequencies("budget plan budget thanks thanks thanks zeta alpha");
    EXPECT_DOUBLE_EQ(frequencies.at("thanks"), 1.0);
    EXPECT_DOUBLE_EQ(frequencies.at("budget"), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(frequencies.at("plan"), 1.0 / 3.0);
    EXPECT_EQ(frequencies.size(), 5u);
    // Text without countable words has no highest count to divide by, so the result must be an
    // empty map.
    EXPECT_TRUE(ExtractiveChatModel::wordFrequencies("").empty());
    EXPECT_TRUE(ExtractiveChatModel::wordFrequencies("the and for").empty());

    // "thanks" is a filler word; equal frequencies go by word.
    EXPECT_EQ(ExtractiveChatModel::topKeywords(frequencies, 4), (Strings{"budget", "alpha", "plan", "zeta"}));
    // The order among equals matters once the limit cuts through a tie: alpha, plan and zeta all
    // have 1/3, and only alpha still fits.
    EXPECT_EQ(ExtractiveChatModel::topKeywords(frequencies, 2), (Strings{"budget", "alpha"}));
    EXPECT_EQ(ExtractiveChatModel::topKeywords(frequencies, 0), Strings{});
}

TEST(ExtractiveChatModel, Clip) {
    // The limit counts words, not characters. A text that is cut is joined again with single
    // spaces, so the double blank disappears, while a text within the limit keeps it.
    EXPECT_EQ(ExtractiveChatModel::clip("a b  c d", 3), "a b c\u2026");
    EXPECT_EQ(ExtractiveChatModel::clip("a b  c d", 4), "a b  c d");  // within the limit: unchanged
    EXPECT_EQ(ExtractiveChatModel::clip("", 2), "");
}

TEST(ExtractiveChatModel, DeriveTitle) {
    struct Case {
        std::string sentence;
        Strings keywords;
        std::string expected;
    };
    // The title is taken from the sentence without its filler words, at most seven of them, and
    // the keywords are ignored if three or more words remain. Otherwise the keywords are
    // capitalised and joined by commas. Without keywords the sentence itself is used, fillers
    // included, again up to seven words: the last case has nine and loses "now then". If not even
    // that leaves a word, the title is "Recording".
    const std::vector<Case> cases = {
        {"We can\u2019t ship Tom\u2019s parser before Friday.", {"x"}, "ship Tom\u2019s parser before Friday"},
        {"Um so the new pricing page launches next week with three tiers and a trial.", {},
         "new pricing page launches next week three"},
        {"Thanks everyone, that was great.", {"budget", "\u00e9t\u00e9", "stra\u00dfe"},
         "Budget, \u00c9t\u00e9, Stra\u00dfe"},
        {"Budget review done", {"ignored"}, "Budget review done"},
        {"Okay, so, well.", {}, "Okay, so, well"},
        {" ... !? ", {}, "Recording"},
        {"ok so yeah well right sure fine now then.", {}, "ok so yeah well right sure fine"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractiveChatModel::deriveTitle(c.sentence, c.keywords), c.expected) << c.sentence;
    // Only the first character is upper-cased, with the full mapping.
    EXPECT_EQ(ExtractiveChatModel::deriveTitle("ok.", {"\u00dfig", "iPhone"}), "SSig, IPhone");
}

TEST(ExtractiveChatModel, ShortSentencesOnlyGiveTheFixedText) {
    // Each of the three sentences is below the length limit, so none is left to score and every
    // section gets its placeholder. The action items read N/A here, unlike in a summary with
    // content.
    EXPECT_EQ(ExtractiveChatModel::summarize("Yes. No. Maybe."),
              "TITLE: Recording\n\n**TL;DR:** (no transcript content)\n\n**Key Points:**\n- N/A\n\n"
              "**Action Items:**\n- N/A");
    EXPECT_EQ(ExtractiveChatModel::summarize(""), ExtractiveChatModel::summarize("Yes. No. Maybe."));
}

TEST(ExtractiveChatModel, SpeakerLabelsAndTimeStampsGo) {
    // Label and stamp must go before the words are counted, or "speaker" and the digits would
    // enter the scores, the title and the key points.
    const std::string transcript = "**Speaker 1:** [00:01:05] The migration plan needs a second review.";
    EXPECT_EQ(ExtractiveChatModel::summarize(transcript),
              "TITLE: migration plan needs second review\n\n"
              "**TL;DR:** The migration plan needs a second review.\n\n"
              "**Key Points:**\n- The migration plan needs a second review." +
                  actionItems);
    // A label over 32 characters, or one with an asterisk, is not a speaker label.
    const std::string longLabel = "**" + std::string(33, 'x') + ":** the rest of this turn.";
    // The label has 33 characters, one over the limit, so it stays in the text and turns up at the
    // head of the key point.
    EXPECT_NE(ExtractiveChatModel::summarize(longLabel).find("- **" + std::string(33, 'x') + ":**"),
              std::string::npos);
}

// A recording without speakers is transcribed as stamped paragraphs, and a sentence may run on
// into the next one: the title and every key point hold only words, each key point on one line.
TEST(ExtractiveChatModel, AStampedPlainTranscriptGivesWordsOnlyAndOneLinePerKeyPoint) {
    const std::string transcript =
        "[0:01] Knew joining the weekly planning to decide the roadmap.\n\n"
        "[0:40] The team agreed the launch moves to May because\n\n"
        "[1:02:10] testing needs more time than planned.";
    const std::string summary = ExtractiveChatModel::summarize(transcript);
    const std::string title = summary.substr(0, summary.find('\n'));
    // The spoken text has no digits, so a digit in the title could only come from a time stamp.
    EXPECT_EQ(title.find_first_of("0123456789"), std::string::npos) << title;
    EXPECT_EQ(summary.find("[0:"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("[1:"), std::string::npos) << summary;
    const std::string points = summary.substr(summary.find("**Key Points:**\n"));
    // Cutting at the first blank line also proves that no key point contains one: a paragraph
    // break kept inside the second sentence would end the list early and fail the comparison.
    const std::string list = points.substr(0, points.find("\n\n"));
    EXPECT_EQ(list,
              "**Key Points:**\n"
              "- Knew joining the weekly planning to decide the roadmap.\n"
              "- The team agreed the launch moves to May because testing needs more time than planned.");
}

TEST(ExtractiveChatModel, AFillerBestSentenceTakesItsTitleFromTheKeywords) {
    // "great" occurs three times and is the most frequent word, so the first sentence wins
    // although it is all filler: such words count for the score but not for a title. The title
    // then falls back to the keywords, Budget with two occurrences before Review with one.
    EXPECT_EQ(ExtractiveChatModel::summarize("Thanks everyone, great great great. The budget budget review."),
              "TITLE: Budget, Review\n\n**TL;DR:** Thanks everyone, great great great.\n\n"
              "**Key Points:**\n- Thanks everyone, great great great.\n- The budget budget review." +
                  actionItems);
}

TEST(ExtractiveChatModel, SixSentencesGiveFiveKeyPointsInSpokenOrder) {
    // "launch" occurs six times and every other counted word once. The first sentence holds it
    // twice and leads; the one about zebras lacks it and is the one left out. The five that remain
    // are listed as spoken, not by score.
    const std::string transcript =
        "**Ana:** The launch launch date moves.\n\n"
        "**Ben:** Marketing wants the launch video first.\n\n"
        "**Ana:** Zebras graze quietly somewhere far.\n\n"
        "**Cy:** Sales confirmed the launch budget.\n\n"
        "**Ben:** Support needs launch notes soon.\n\n"
        "**Ana:** Legal reviews launch terms today.";
    EXPECT_EQ(ExtractiveChatModel::summarize(transcript),
              "TITLE: launch launch date moves\n\n"
              "**TL;DR:** The launch launch date moves.\n\n"
              "**Key Points:**\n"
              "- The launch launch date moves.\n"
              "- Marketing wants the launch video first.\n"
              "- Sales confirmed the launch budget.\n"
              "- Support needs launch notes soon.\n"
              "- Legal reviews launch terms today." +
                  actionItems);
}

TEST(ExtractiveChatModel, LongSentencesAreClipped) {
    // 26 words stay whole; 27 lose the last and gain an ellipsis.
    const std::string of26 = words(26, "alpha") + ".";
    const std::string of27 = words(27, "beta") + ".";
    const std::string summary = ExtractiveChatModel::summarize(of26 + " " + of27);
    // The line break on both sides makes the match cover the whole key point, so text left over
    // after the last word would be noticed.
    EXPECT_NE(summary.find("\n- " + of26 + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\n- " + words(26, "beta") + "\u2026\n"), std::string::npos) << summary;

    // One sentence without a closing mark: the TL;DR stops at 40 words, the key point at 26.
    const std::string of45 = words(45);
    // With a single sentence, all three limits apply to the same 45 words: 7 for the title, 40 for
    // the TL;DR and 26 for the key point. The title gets no ellipsis.
    const std::string single = ExtractiveChatModel::summarize(of45);
    EXPECT_EQ(single, "TITLE: " + words(7) + "\n\n**TL;DR:** " + words(40) + "\u2026\n\n**Key Points:**\n- " +
                          words(26) + "\u2026" + actionItems);
}

TEST(ExtractiveChatModel, WordSets) {
    // The filler words include all stopwords, so the sizes are tied: 63 + 107 - 1 = 169. Adding a
    // word to either list means changing these numbers.
    EXPECT_EQ(ExtractiveChatModel::stopwords().size(), 63u);
    // 107 further words, one of which ("its") is already a stopword.
    EXPECT_EQ(ExtractiveChatModel::fillerWords().size(), 169u);
    // Both apostrophes are needed because titles are checked word by word with the apostrophe
    // kept, whereas tokenize() would split there.
    EXPECT_TRUE(ExtractiveChatModel::fillerWords().contains("don\u2019t"));
    EXPECT_TRUE(ExtractiveChatModel::fillerWords().contains("don't"));
}

}  // namespace
