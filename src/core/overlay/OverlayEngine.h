#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/overlay/OverlayCard.h"
#include "core/overlay/OverlayDigest.h"
#include "core/overlay/Passage.h"
#include "core/overlay/PassageIndex.h"
#include "core/providers/ChatModel.h"
#include "platform/foundation/Date.h"

namespace platform::foundation {
class SerialQueue;
}

namespace mirelo {

// The live overlay's model of a call while it is recorded. It keeps the final turns, indexes
// them as passages, follows the call's topics, and runs passes that answer the questions
// asked in the call (from the call and the user's notes) and, at most once per
// `factInterval`, ask the chat model to read the latest turns for the topic, the conclusion
// and the facts. What is grounded in the text becomes cards; after every change the engine
// hands a fresh digest to its update callback.
//
// Threads: all state lives on one serial queue of the engine's own; every public operation
// runs there and the caller waits for it (so none may be called from the update callback).
// A pass asks the model on a thread of its own and comes back to the queue with the reply,
// so ingest(), tick(), attach() and digest() go on while the model thinks; at most one
// scheduled pass runs at a time. `onUpdate` is called on the engine's queue and must be quick.
// Destroying the engine asks an outstanding model call to stop; its reply adds nothing.
class OverlayEngine {
public:
    struct Options {
        double factInterval;   // seconds between the starts of two reading passes
        int factWindowTurns;   // latest turns a reading shows the model; not negative
        int candidateCount;    // passages retrieved per question
        bool retrievalOnly;    // no model: questions get the best passage, and nothing is read
        int maxCards;          // cards kept, oldest dropped first; not negative
    };

    struct ParsedRead {
        std::optional<std::string> topic;
        std::optional<std::string> conclusion;
        std::vector<std::string> facts;
        bool operator==(const ParsedRead&) const = default;
    };

    struct ParsedAnswer {
        std::int64_t passage = 0;  // counted from 1; 0 when the reply names none
        std::string answer;        // trimmed; "" when the reply has none
        bool operator==(const ParsedAnswer&) const = default;
    };

    using UpdateHandler = std::function<void(const OverlayDigest&)>;
    using Clock = std::function<platform::foundation::Date()>;

    // The system text of a reading request (885 bytes) and of an answer request (406 bytes).
    static const std::string& readingInstruction();
    static const std::string& answerInstruction();

    static constexpr int readingMaxTokens = 300;
    static constexpr int answerMaxTokens = 200;
    static constexpr size_t clipCharacters = 400;
    static constexpr size_t lastPeriodFrom = 201;  // a clip ends at a period only from this position on
    static constexpr double groundingShare = 0.5;
    static constexpr double ownTurnMargin = 0.5;  // seconds before a question that a call passage must precede
    static constexpr size_t digestFacts = 3;
    static constexpr size_t minimumCardCharacters = 9;

    // Throws std::invalid_argument for a negative factWindowTurns or maxCards. `now` is the
    // clock of the reading rhythm (the system clock when empty). Sends no update.
    OverlayEngine(std::shared_ptr<const ChatModel> model, std::shared_ptr<PassageIndex> vault, Options options,
                  UpdateHandler onUpdate, Clock now = {});
    ~OverlayEngine();
    OverlayEngine(const OverlayEngine&) = delete;
    OverlayEngine& operator=(const OverlayEngine&) = delete;

    // Adds one final turn (`start` in seconds from the start of the recording). A blank text
    // is ignored; otherwise one update is sent and a pass is asked for.
    void ingest(const std::string& speaker, double start, const std::string& text);
    // Asks for a pass: one starts when none is running and a question waits or a reading is due.
    void tick();
    // Sets or replaces the notes index later questions search. Sends no update.
    void attach(std::shared_ptr<PassageIndex> vault);
    // Runs one pass at once, ignoring whether a scheduled one runs, and returns when it is over.
    void runPassNow();
    // The cards so far, oldest first.
    std::vector<OverlayCard> snapshot();
    OverlayDigest digest();

    // The reply's text from its first "{" to its last "}" read as JSON; none when there is no
    // such object or a member has the wrong type. Blank members count as missing.
    static std::optional<ParsedRead> parseRead(std::string_view reply);
    static std::optional<ParsedAnswer> parseAnswer(std::string_view reply);
    // At least half of the candidate's distinct content words occur in the source text; never
    // for a candidate without content words.
    static bool isGrounded(std::string_view candidate, std::string_view source);
    // The user text of an answer request: the question and the numbered, clipped passages.
    static std::string answerPrompt(std::string_view question, const std::vector<Passage>& passages);
    // At most 400 user-perceived characters: cut after the last period when it stands at
    // position 201 or later, else the 400 characters and "…".
    static std::string clipped(std::string_view text);

private:
    class State;
    struct Mailbox;

    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<platform::foundation::SerialQueue> queue_;
    std::unique_ptr<State> state_;
};

}  // namespace mirelo
