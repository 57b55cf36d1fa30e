// A meeting long enough to be summarised in parts, through every engine that can summarise it
// (the model-free summariser, a local model server answering in many ways, the cascade of the
// two): its title, description and summary come from what was said, as a short meeting's do,
// and none of the text the program frames the parts with ever reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/OllamaClient.h"
#include "core/providers/SummaryRequest.h"
#include "core/stages/FrontMatterReader.h"
#include "core/stages/SummarizeStage.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/HttpClient.h"
#include "support/LongMeeting.h"
#include "support/SmallModelServer.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::FileIO;
using platform::foundation::Url;

using testing::LongMeeting;
using testing::SmallModelServer;

// Gives the client a limit of 30 seconds and the shared HTTP client.
std::shared_ptr<const ChatModel> longMeetingClient(const std::string& url) {
    return std::make_shared<OllamaClient>(OllamaConfig{url, "llama3.2:3b"}, platform::foundation::HttpClient::shared(),
                                          std::chrono::seconds(30));
}

// The name only labels failures in the trace; the shared pointer lets one model serve both as an
// engine and inside a cascade.
struct LongMeetingEngine {
    std::string name;
    std::shared_ptr<const ChatModel> model;
};

// What the note says of the meeting once summarised.
struct LongMeetingSummary {
    // Stays empty when the note has no such key, and the checks then skip it.
    std::optional<std::string> title;
    std::optional<std::string> description;
    // Stays an empty string when either heading is missing or they stand in the wrong order. When
    // filled it starts with the "## Summary" heading itself.
    std::string summary;
    std::optional<std::string> summaryTitle;
};

// Writes the meeting as a note, runs the summarising stage on it and reads the results back from
// the file on disk, so the checks see what the note really holds. Only summaryTitle comes from the
// context. The folder must exist and should be fresh, as the note's name is fixed.
LongMeetingSummary longMeetingSummarised(const std::filesystem::path& folder, const LongMeeting& meeting,
                                         const ChatModel& model) {
    const std::filesystem::path notePath = folder / "2025-03-04-0905-zoom.md";
    FileIO::write(notePath, meeting.note("Zoom call"));
    PipelineContext context;
    context.scratchDir = Url::fileURL(folder, true);
    context.transcriptURL = Url::fileURL(notePath);
    // The deleter does nothing because the caller owns the model. The stage lives only inside this
    // function, so the borrowed pointer cannot outlast the reference it was made from.
    SummarizeStage stage(std::shared_ptr<const ChatModel>(&model, [](const ChatModel*) {}));
    stage.run(context, {});
    const std::string note = FileIO::read(notePath);
    LongMeetingSummary out;
    out.title = FrontMatterReader::noteValue(note, "title");
    out.description = FrontMatterReader::noteValue(note, "description");
    const std::size_t from = note.find("## Summary\n\n");
    const std::size_t to = note.find("## Transcript");
    // The order check matters as well as the two searches: with unsigned positions, to - from
    // would wrap to a huge length if the transcript came first, and the slice would run to the end
    // of the note.
    if (from != std::string::npos && to != std::string::npos && to > from) out.summary = note.substr(from, to - from);
    if (const auto it = context.userInfo.find("summaryTitle"); it != context.userInfo.end()) out.summaryTitle = it->second;
    return out;
}

// The words a summary may hold besides what was said: the shape's own headings and marks.
bool longMeetingShapeWord(const std::string& word) {
    static const std::set<std::string> shape = {"summary", "tl",      "dr",       "key",      "points",
                                                "action",  "items",   "n",        "a",        "extract",
                                                "manually", "generated", "without", "language", "model"};
    return shape.contains(word);
}

// Applies two checks: no framing text in any of the four fields, and no word in titles or summary
// that was not said. The description is checked for framing only.
void expectFromTheMeeting(const LongMeetingSummary& summary, const LongMeeting& meeting) {
    for (const auto& [what, text] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"title", summary.title}, {"description", summary.description}, {"summary", summary.summary},
             {"summaryTitle", summary.summaryTitle}}) {
        if (!text) continue;
        for (const std::string& framing : LongMeeting::framing())
            EXPECT_EQ(text->find(framing), std::string::npos) << what << " holds \"" << framing << "\": " << *text;
    }
    for (const auto& title : {summary.title, summary.summaryTitle}) {
        if (!title || *title == "Zoom call") continue;  // no title found: the note keeps its own
        // Titles must hold whole spoken words; the allowance for cut words below is for the
        // summary alone.
        for (const std::string& word : LongMeeting::wordsOf(*title))
            EXPECT_TRUE(meeting.words.contains(word)) << "title word \"" << word << "\" was not said: " << *title;
    }
    // A word may be cut where the joined notes are cut to one request's length.
    const auto saidOrCut = [&](const std::string& word) {
        // A prefix of a spoken word counts as said: "budg" passes when "budget" was spoken. Very
        // short words therefore pass easily, so this check is weaker than the one on titles.
        return meeting.words.contains(word) || std::any_of(meeting.words.begin(), meeting.words.end(), [&](const std::string& said) {
                   return said.starts_with(word);
               });
    };
    for (const std::string& word : LongMeeting::wordsOf(summary.summary))
        EXPECT_TRUE(saidOrCut(word) || longMeetingShapeWord(word))
            << "summary word \"" << word << "\" was not said:\n" << summary.summary;
}

TEST(LongMeetingSummary, NoFramingReachesTheNoteWhateverEngineSummarises) {
    // The lengths go up and down with the seed: seed 2 asks for 12500 + 1994 = 14494, seed 5 for
    // 50000 + 4985 = 54985, and seed 6 falls back to 5982 because (6 - 1) % 5 is 0.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // From within one request to five parts, with and without punctuation.
        const std::size_t length = seed == 1 ? 6000 : 12500 * ((seed - 1) % 5) + 997 * seed;
        // Seeds 3 and 6 give the meetings without punctuation, one long and one short.
        const bool punctuated = seed % 3 != 0;
        const LongMeeting meeting = LongMeeting::of(seed, length, punctuated);
        // The remainder keeps the cast within the range of manners. The shift by two gives the
        // flaky server a different manner from this one whenever there are more than two.
        const auto manner = static_cast<SmallModelServer::Manner>(seed % SmallModelServer::mannerCount);
        const auto flakyManner = static_cast<SmallModelServer::Manner>((seed + 2) % SmallModelServer::mannerCount);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(meeting.transcript.size()) +
                     " characters" + (punctuated ? "" : " unpunctuated") + ", the server " +
                     SmallModelServer::name(manner) + ", the flaky one " +
                     SmallModelServer::name(flakyManner));
        // Both servers are declared before the engines that hold their addresses, so they are
        // still there while every engine of this seed runs.
        SmallModelServer server(manner);
        SmallModelServer flaky(flakyManner, 2);
        const auto extractive = std::make_shared<ExtractiveChatModel>();
        // In both cascades the server comes first and the built-in summariser second, so a failed
        // request still has somewhere to go.
        const std::vector<LongMeetingEngine> engines = {
            {"the built-in summariser", extractive},
            {"the local model server", longMeetingClient(server.baseURL())},
            {"the cascade, its server gone",
             std::make_shared<CascadingChatModel>(CascadingChatModel::Models{
                 std::make_shared<OllamaClient>(OllamaConfig{"http://127.0.0.1:9", "llama3.2:3b"}), extractive})},
            {"the cascade, its server failing every other request",
             std::make_shared<CascadingChatModel>(CascadingChatModel::Models{longMeetingClient(flaky.baseURL()), extractive})},
        };
        for (const LongMeetingEngine& engine : engines) {
            SCOPED_TRACE(engine.name);
            // A folder for each engine, since all of them write the same note name and a leftover
            // note could hide an engine that wrote nothing.
            testing::TempDir dir;
            const LongMeetingSummary summary = longMeetingSummarised(dir.path(), meeting, *engine.model);
            expectFromTheMeeting(summary, meeting);
            // Compares pointers, so only the first engine matches. The cascades are objects of
            // their own although they hold the same summariser.
            if (engine.model == extractive) {
                // The built-in summariser always finds a title in what was said.
                ASSERT_TRUE(summary.title);
                EXPECT_FALSE(LongMeeting::wordsOf(*summary.title).empty());
            }
        }
    }
}

// The built-in summariser asked for one part condenses it to its own key sentences, and asked
// for the notes of all the parts summarises them as it summarises a transcript.
TEST(LongMeetingSummary, TheBuiltInSummariserReadsOnlyWhatWasSaid) {
    const ExtractiveChatModel model;
    const std::string part = "We should move the budget review to friday. The vendor contract is signed. "
                             "Ana will draft the report after the audit.";
    // The part number line and the closing instruction are framing; the expected bullets hold the
    // three spoken sentences and neither of those.
    const std::string bullets = model.chat(SummarizeStage::condensePrompt(),
                                           "TRANSCRIPT PART 2 OF 3:\n\n" + part + "\n\nWrite the bullets now.", false);
    EXPECT_EQ(bullets,
              "- We should move the budget review to friday.\n- The vendor contract is signed.\n"
              "- Ana will draft the report after the audit.");
    const std::string summary =
        model.chat(SummarizeStage::summaryPrompt(),
                   "CONDENSED NOTES FROM A MEETING (in chronological order):\n\n" + bullets +
                       "\n- Bram closes the migration backlog\n\nWrite the summary now.",
                   false);
    // The expected text comes from summarising the plain sentences directly. Equality shows that
    // the heading, the bullet marks and the closing instruction were dropped, and that the last
    // bullet, which has no full stop, was read as a sentence with one.
    EXPECT_EQ(summary, ExtractiveChatModel::summarize("We should move the budget review to friday.\n"
                                                      "The vendor contract is signed.\n"
                                                      "Ana will draft the report after the audit.\n"
                                                      "Bram closes the migration backlog."));
    EXPECT_EQ(summary.find("CONDENSED"), std::string::npos);
}

TEST(LongMeetingSummary, FramingEchoedInAReplyIsTakenOut) {
    // The first reply has no framing and must come back unchanged. A title line left with nothing
    // but framing goes as a whole, while framing inside a line is cut out and the gap closed to
    // one space: "Plan  TRANSCRIPT:  review" becomes "Plan review".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TITLE: Budget review\n\n**TL;DR:** Fine.", "TITLE: Budget review\n\n**TL;DR:** Fine."},
        {"TRANSCRIPT PART 3 OF 7:\n\n- the budget\n\nWrite the bullets now.", "- the budget"},
        {"TITLE: CONDENSED NOTES FROM A MEETING (in chronological order):\n\n**TL;DR:** Fine.", "**TL;DR:** Fine."},
        {"**Title:** TRANSCRIPT PART 1 OF 2\n- notes for TRANSCRIPT PART 1 OF 2 here", "- notes for here"},
        {SummarizeStage::condensePrompt() + "\n\nTRANSCRIPT:\n\nWe met.\n\nWrite the summary now.", "We met."},
        {"TITLE: Plan  TRANSCRIPT:  review", "TITLE: Plan review"},
    };
    for (const auto& [reply, expected] : cases) EXPECT_EQ(SummaryRequest::withoutFraming(reply), expected) << reply;
}

}  // namespace
}  // namespace mirelo
