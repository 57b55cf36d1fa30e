/*
 * Turns the spoken turns of a call into overlay cards: answers to detected questions, plus
 * conclusions and facts read from the latest turns. The state is confined to one serial queue,
 * which the public methods enter synchronously, while model calls run on detached threads and
 * return their replies through the mailbox. A new turn is published at once and may start a pass,
 * which answers the waiting questions one after another and then reads the recent turns if the
 * interval has elapsed. Model output becomes a conclusion, fact or answer only when enough of its
 * words occur in the text it was drawn from. Destruction first cuts off the mailbox, then ends the
 * queue, then frees the state.
 */
#include "core/overlay/OverlayEngine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <unordered_set>

#include "core/audio/AttributedSegment.h"
#include "core/models/TitleSimilarity.h"
#include "core/overlay/QuestionDetector.h"
#include "core/overlay/TopicSegmenter.h"
#include "core/providers/ExtractiveChatModel.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::DetachedTask;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::SerialQueue;
using platform::foundation::Text;
using platform::foundation::Uuid;

namespace {

// The text from the first "{" to the last "}" as a JSON object.
std::optional<Json> jsonObject(std::string_view reply) {
    // Models may wrap the object in prose or a code fence, so everything outside the outermost
    // braces is ignored. Two separate objects in one reply span invalid JSON and give no value.
    const size_t open = reply.find('{');
    const size_t close = reply.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    auto json = JsonText::tryParse(reply.substr(open, close - open + 1));
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

// A member that may be missing or null; nullptr then. Throws for a member of another type.
const Json* optionalMember(const Json& object, const char* key, Json::value_t type) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    // The exception is the signal by which the reply parser gives up on the whole reply, so
    // callers need to catch it.
    if (found->type() != type) throw std::invalid_argument(key);
    return &*found;
}

std::optional<std::string> nonBlank(const std::string& text) {
    std::string trimmed = Text::trimmed(text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// A set counts a repeated word once, so repetition cannot raise or lower the grounding share.
std::unordered_set<std::string> contentWords(std::string_view text) {
    const auto tokens = ExtractiveChatModel::tokenize(text);
    return {tokens.begin(), tokens.end()};
}

// A passage as the model and the answer card see it: one line, trimmed and clipped.
std::string passageLine(std::string_view text) {
    // Line breaks become spaces because the prompt lists one numbered passage per line, and a
    // break inside a passage would blur where the next one begins.
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return OverlayEngine::clipped(Text::trimmed(line));
}

std::string normalized(std::string_view text) { return TitleSimilarity::normalized(text); }

// A detected question waiting for a pass; its time is the start of the turn it was asked in and
// becomes the time of its card.
struct PendingQuestion {
    std::string text;
    double at = 0;
};

// What is left of a model's reading once ungrounded conclusions and facts are removed. All parts
// are empty after a failed call or an unreadable reply.
struct Reading {
    std::optional<std::string> topic;
    std::optional<std::string> conclusion;
    std::vector<std::string> facts;
};

// A question that gets no answer still becomes a card, so the overlay shows that it was asked.
OverlayCard unansweredCard(const std::string& question, double at) {
    return OverlayCard(Uuid::random(), OverlayCard::Kind::question, question, std::nullopt, OverlaySource::unsourced(),
                       at);
}

}  // namespace

// The three member names asked for here are the ones the reply parser looks up, so both must
// change together. The parser also turns the requested "" and [] into no conclusion and no facts.
const std::string& OverlayEngine::readingInstruction() {
    static const std::string text =
        "Read this meeting excerpt and report only what it actually says.\n"
        "Reply with strict JSON and nothing else: {\"topic\": \"...\", \"conclusion\": \"...\", \"facts\": [\"...\", "
        "\"...\"]}\n"
        "`topic` names what this excerpt is about, as a noun phrase of at most five words. Name the subject, not the "
        "activity: \"Q3 pricing\", never \"a discussion\" or \"the meeting\". Small talk is a subject like any other "
        "\u2014 call it \"weather\" or \"weekend plans\" rather than reaching for a work topic that is not being "
        "discussed.\n"
        "`conclusion` is one short sentence saying where the discussion landed \u2014 a decision, an outcome, an "
        "agreement. Use \"\" if it did not land anywhere.\n"
        "`facts` are concrete figures and specifics: numbers, dates, names, owners, deadlines. Each at most ten words. "
        "Use [] if there are none.\n"
        "Omit opinions and anything you are inferring rather than reading. Small talk belongs in `topic`, never in "
        "`facts`.";
    return text;
}

// Passage 0 is the agreed way to say that nothing answers the question. It lies outside the
// numbering, which starts at 1, and is therefore rejected by the range check on the reply.
const std::string& OverlayEngine::answerInstruction() {
    static const std::string text =
        "You answer one question asked in a meeting, using ONLY the numbered passages given to you.\n"
        "Reply with strict JSON and nothing else: {\"passage\": <number>, \"answer\": \"<one sentence>\"}\n"
        "`passage` is the number of the single passage your answer comes from.\n"
        "If no passage answers the question, reply exactly {\"passage\": 0, \"answer\": \"\"}.\n"
        "Never use knowledge from outside the passages. Never guess. Never explain.";
    return text;
}

// The link between the engine's queue and the threads that wait for the model. Work posted
// through it runs on the queue only while the engine exists; once the engine is being
// destroyed nothing more is posted and what is queued does nothing.
struct OverlayEngine::Mailbox {
    // Guards the queue pointer, so that a thread posting a reply and the destructor clearing the
    // pointer cannot overlap.
    std::mutex mutex;
    SerialQueue* queue = nullptr;
    std::atomic<bool> alive{true};
    std::stop_source stop;

    // The lock is held across the enqueue as well as the check; otherwise the queue could be
    // destroyed between the two. The job holds the mailbox itself and tests the alive flag when it
    // runs, because it may have been queued before destruction began and its work refers to the
    // engine's state.
    static void post(const std::shared_ptr<Mailbox>& mailbox, std::function<void()> work) {
        std::lock_guard guard(mailbox->mutex);
        if (!mailbox->queue) return;
        mailbox->queue->async([mailbox, work = std::move(work)] {
            if (mailbox->alive) work();
        });
    }
};

// Everything the engine knows; touched only on the engine's queue.
class OverlayEngine::State {
public:
    // An empty clock falls back to the system's current time; passing one in lets the caller
    // control when a reading is due.
    State(std::shared_ptr<const ChatModel> model, std::shared_ptr<PassageIndex> vault, Options options,
          UpdateHandler onUpdate, Clock now, std::shared_ptr<Mailbox> mailbox)
        : model_(std::move(model)), vault_(std::move(vault)), options_(options), onUpdate_(std::move(onUpdate)),
          now_(now ? std::move(now) : Clock(&Date::now)), mailbox_(std::move(mailbox)) {}

    // Blank turns leave no trace. The turn enters the history, the topics and the call's index
    // before anything is published or scheduled, so the digest and the following pass already see
    // it. Publishing does not wait for the model, which makes the spoken text appear immediately.
    void ingest(const std::string& speaker, double start, const std::string& text) {
        std::string trimmed = Text::trimmed(text);
        if (trimmed.empty()) return;
        turns_.push_back(AttributedSegment{speaker, start, trimmed});
        segmenter_.begin(start);
        callIndex_.add(Passage{trimmed, OverlaySource::thisCall(start)});
        if (auto question = QuestionDetector::question(trimmed)) pendingQuestions_.push_back({*question, start});
        publish();
        schedulePass();
    }

    void schedulePass() {
        // Questions that arrive during a pass stay in the waiting list. The end of a pass starts
        // no new one, so they are picked up by the next turn or tick.
        if (passRunning_) return;
        if (pendingQuestions_.empty() && !readingDue()) return;
        // The flag is set before posting, so a second request made before the pass begins does not
        // queue another one.
        passRunning_ = true;
        // A pass of its own on the queue, after the operation that asked for it.
        Mailbox::post(mailbox_, [this] { runPass([this] { passRunning_ = false; }); });
    }

    void attach(std::shared_ptr<PassageIndex> vault) { vault_ = std::move(vault); }

    const std::vector<OverlayCard>& cards() const { return cards_; }

    // One pass: the waiting questions in order, then the reading when it is due. `done` runs
    // on the queue once the pass is over.
    void runPass(std::function<void()> done) {
        // The list is taken over into shared storage because the answers arrive in later queue
        // jobs. The member is cleared so that questions detected meanwhile collect for the
        // following pass.
        auto questions = std::make_shared<std::vector<PendingQuestion>>(std::move(pendingQuestions_));
        pendingQuestions_.clear();
        answerQuestions(questions, 0, [this, done = std::move(done)]() mutable { readIfDue(std::move(done)); });
    }

    OverlayDigest digest() const {
        const std::string lastSpoken = turns_.empty() ? std::string() : turns_.back().text;
        const auto& segments = segmenter_.segments();
        // Without topics the digest draws on all cards of the call and reports no current index.
        if (segments.empty()) {
            return OverlayDigest(lastSpoken, lastOfKind(cards_, OverlayCard::Kind::conclusion), newestFacts(cards_),
                                 lastOfKind(cards_, OverlayCard::Kind::question), {}, std::nullopt);
        }

        // Cards are sorted into one group per topic by their time, not by when they were made, so
        // a late answer lands in the topic where its question was asked. Within a group the order
        // of creation is kept.
        std::vector<std::vector<OverlayCard>> groups(segments.size());
        for (const auto& card : cards_) {
            const auto segment = segmenter_.segmentContaining(card.at);
            for (size_t i = 0; i < segments.size(); ++i)
                if (segments[i].id == segment->id) {
                    groups[i].push_back(card);
                    break;
                }
        }

        std::vector<TopicDigest> topics;
        for (size_t i = 0; i < segments.size(); ++i) {
            const auto& segment = segments[i];
            topics.emplace_back(segment.id, segment.displayTitle(), segment.startedAt(), segment.endedAt(),
                                lastOfKind(groups[i], OverlayCard::Kind::conclusion), newestFacts(groups[i]),
                                lastOfKind(groups[i], OverlayCard::Kind::question),
                                segment.id == segmenter_.currentID());
        }
        // The last topic is the fallback when none is marked as current.
        int current = static_cast<int>(topics.size()) - 1;
        for (size_t i = 0; i < topics.size(); ++i)
            if (topics[i].isCurrent) {
                current = static_cast<int>(i);
                break;
            }
        const TopicDigest& shown = topics[static_cast<size_t>(current)];
        return OverlayDigest(lastSpoken, shown.conclusion, shown.facts, shown.lastQuestion, topics, current);
    }

private:
    // Cards are stored oldest first, so walking backwards finds the one added most recently.
    static std::optional<OverlayCard> lastOfKind(const std::vector<OverlayCard>& cards, OverlayCard::Kind kind) {
        for (auto it = cards.rbegin(); it != cards.rend(); ++it)
            if (it->kind == kind) return *it;
        return std::nullopt;
    }

    // Stops as soon as the digest's fact limit is reached, so older facts stay in the card list
    // but are not shown.
    static std::vector<OverlayCard> newestFacts(const std::vector<OverlayCard>& cards) {
        std::vector<OverlayCard> facts;
        for (auto it = cards.rbegin(); it != cards.rend() && facts.size() < digestFacts; ++it)
            if (it->kind == OverlayCard::Kind::fact) facts.push_back(*it);
        return facts;
    }

    void publish() {
        if (onUpdate_) onUpdate_(digest());
    }

    // The first reading is due at once; later ones are due when the interval has passed since the
    // start of the previous reading, not since its reply.
    bool readingDue() const {
        return !lastFactPass_ || now_().secondsSince(*lastFactPass_) >= options_.factInterval;
    }

    // Asks the model on a thread of its own; `then` gets the reply (none when the call threw)
    // back on the queue, unless the engine has gone by then.
    void askModel(const std::string& system, std::string user, int maxTokens,
                  std::function<void(std::optional<std::string>)> then) {
        // The thread captures the model and the mailbox by shared pointer, so both outlive the
        // engine if the call is still running. The continuation may refer to the state and must
        // therefore run through the mailbox, never directly on this thread.
        DetachedTask::start(std::nullopt, [model = model_, mailbox = mailbox_, stop = mailbox_->stop.get_token(),
                                           system, user = std::move(user), maxTokens, then = std::move(then)] {
            std::optional<std::string> reply;
            // An exception must not leave the detached thread. It becomes an empty reply, which
            // the callers treat like an unreadable one, so the pass still reaches its end.
            try {
                reply = model->chat(system, user, true, maxTokens, stop);
            } catch (...) {
            }
            if (stop.stop_requested()) return;
            Mailbox::post(mailbox, [then, reply = std::move(reply)] { then(reply); });
        });
    }

    // Handles one question, then calls itself for the next from the continuation, so at most one
    // answer is requested at a time within a pass and the cards appear in the order asked. The
    // index running past the end finishes the chain.
    void answerQuestions(std::shared_ptr<std::vector<PendingQuestion>> questions, size_t next,
                         std::function<void()> done) {
        if (next >= questions->size()) return done();
        const PendingQuestion& question = (*questions)[next];
        answer(question.text, question.at,
               [this, questions, next, done = std::move(done)](OverlayCard card) mutable {
                   append(std::move(card));
                   answerQuestions(std::move(questions), next + 1, std::move(done));
               });
    }

    std::vector<ScoredPassage> retrieve(const std::string& question, double at) const {
        std::vector<ScoredPassage> candidates;
        for (auto& hit : callIndex_.search(question, options_.candidateCount)) {
            // The question's own turn is already in the call index and would match itself best.
            // Hits from shortly before the question onwards are therefore skipped; a passage
            // without a call time is kept.
            const auto time = hit.passage.source.callTime();
            if (time && *time >= at - ownTurnMargin) continue;
            candidates.push_back(std::move(hit));
        }
        if (vault_)
            for (auto& hit : vault_->search(question, options_.candidateCount)) candidates.push_back(std::move(hit));
        // With equal scores the stable sort keeps passages from the call ahead of those from the
        // vault, because they were added first.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const ScoredPassage& a, const ScoredPassage& b) { return a.score > b.score; });
        // Both sources may deliver a full set, so the merged list is cut again to the candidate
        // count. A negative count is raised to 0 before the conversion to an unsigned size.
        const size_t kept = std::min(candidates.size(), static_cast<size_t>(std::max(options_.candidateCount, 0)));
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end());
        return candidates;
    }

    // Calls the continuation exactly once on each path, either immediately or after the model's
    // reply. With no candidates the model is not asked at all.
    void answer(const std::string& question, double at, std::function<void(OverlayCard)> then) {
        const auto candidates = retrieve(question, at);
        if (candidates.empty()) return then(unansweredCard(question, at));
        // Without the model the best passage itself, clipped to one line, serves as the answer.
        if (options_.retrievalOnly) {
            const auto& best = candidates.front().passage;
            return then(OverlayCard(Uuid::random(), OverlayCard::Kind::question, question,
                                    passageLine(best.text), best.source, at));
        }

        // The order of this copy fixes the passage numbers in the prompt. The same list travels
        // with the continuation so that the number in the reply can be resolved, even if the index
        // has changed since.
        std::vector<Passage> passages;
        for (const auto& candidate : candidates) passages.push_back(candidate.passage);
        std::string prompt = answerPrompt(question, passages);
        askModel(answerInstruction(), std::move(prompt), answerMaxTokens,
                 [question, at, passages = std::move(passages), then = std::move(then)](
                     std::optional<std::string> reply) {
                     const auto parsed = reply ? parseAnswer(*reply) : std::nullopt;
                     // With three passages, 1 to 3 are accepted, and 2 means index 1. The values 0
                     // and 4, an empty answer, an unreadable reply and a failed call all lead to
                     // an unanswered card.
                     if (!parsed || parsed->passage < 1 || parsed->passage > static_cast<std::int64_t>(passages.size()) ||
                         parsed->answer.empty())
                         return then(unansweredCard(question, at));
                     const Passage& source = passages[static_cast<size_t>(parsed->passage - 1)];
                     // The answer is checked against the passage it names, not against all of
                     // them, since the card will show that passage as its source.
                     if (!isGrounded(parsed->answer, source.text)) return then(unansweredCard(question, at));
                     then(OverlayCard(Uuid::random(), OverlayCard::Kind::question, question, parsed->answer,
                                      source.source, at));
                 });
    }

    void readIfDue(std::function<void()> done) {
        if (!readingDue() || options_.retrievalOnly || turns_.empty()) return done();
        // Recorded before the model is asked, so a failed or slow reading also uses up its
        // interval and is not retried at once.
        lastFactPass_ = now_();
        // The time is fixed before the call. Turns that arrive while the model reads do not move
        // the resulting cards to a later moment.
        const double at = turns_.back().start;
        readWindow([this, at, done = std::move(done)](Reading reading) {
            // The topic is reported first because the duplicate checks and appends below look up
            // the topic that holds this time; in the other order they could use the previous
            // topic.
            if (reading.topic) segmenter_.observe(*reading.topic, at);
            if (reading.conclusion && normalized(*reading.conclusion).size() >= minimumCardCharacters &&
                !restatesConclusion(*reading.conclusion, at))
                append(readCard(OverlayCard::Kind::conclusion, *reading.conclusion, at));
            for (const auto& fact : reading.facts) {
                const std::string form = normalized(fact);
                if (form.size() < minimumCardCharacters) continue;
                // Looked up again for each fact, so a fact repeated within the same reply is also
                // found, the first copy having been appended already. Comparing normalised forms
                // ignores case and punctuation. The same fact may still appear once in another
                // topic.
                const auto topic = sameTopic(at);
                const bool known = std::any_of(topic.begin(), topic.end(), [&](const OverlayCard& card) {
                    return card.kind == OverlayCard::Kind::fact && normalized(card.headline) == form;
                });
                if (!known) append(readCard(OverlayCard::Kind::fact, fact, at));
            }
            done();
        });
    }

    static OverlayCard readCard(OverlayCard::Kind kind, const std::string& headline, double at) {
        return OverlayCard(Uuid::random(), kind, headline, std::nullopt, OverlaySource::thisCall(at), at);
    }

    void readWindow(std::function<void(Reading)> then) {
        // Takes the last turns up to the window: with 10 turns and a window of 4 the loop covers
        // indexes 6 to 9. The cast relies on the constructor having refused a negative window.
        const size_t window = std::min(turns_.size(), static_cast<size_t>(options_.factWindowTurns));
        std::string text;
        for (size_t i = turns_.size() - window; i < turns_.size(); ++i) {
            if (!text.empty()) text.push_back('\n');
            text += turns_[i].speaker + ": " + turns_[i].text;
        }
        // The excerpt is kept with the continuation because the grounding check has to use the
        // very text the model was shown, not the turns as they are by then.
        askModel(readingInstruction(), text, readingMaxTokens,
                 [text, then = std::move(then)](std::optional<std::string> reply) {
                     const auto parsed = reply ? parseRead(*reply) : std::nullopt;
                     if (!parsed) return then(Reading{});
                     // The topic is taken without a grounding check: it is a label the model
                     // coins, such as "weather", and its words need not occur in the excerpt.
                     Reading reading{parsed->topic, std::nullopt, {}};
                     if (parsed->conclusion && isGrounded(*parsed->conclusion, text))
                         reading.conclusion = parsed->conclusion;
                     for (const auto& fact : parsed->facts)
                         if (isGrounded(fact, text)) reading.facts.push_back(fact);
                     then(std::move(reading));
                 });
    }

    // The cards of the topic that holds `at` (all cards before there is any topic).
    std::vector<OverlayCard> sameTopic(double at) const {
        const auto segment = segmenter_.segmentContaining(at);
        if (!segment) return cards_;
        std::vector<OverlayCard> cards;
        for (const auto& card : cards_)
            if (segment->contains(card.at)) cards.push_back(card);
        return cards;
    }

    // The text says what the topic's latest conclusion already says.
    bool restatesConclusion(const std::string& text, double at) const {
        // Only the latest conclusion of the topic counts, so an earlier one can return after a
        // different one has come between.
        const auto last = lastOfKind(sameTopic(at), OverlayCard::Kind::conclusion);
        return last && normalized(text) == normalized(last->headline);
    }

    void append(OverlayCard card) {
        cards_.push_back(std::move(card));
        const size_t cap = static_cast<size_t>(options_.maxCards);
        // Drops the oldest cards beyond the limit: 52 cards with a limit of 50 lose the first two.
        // A limit of 0 keeps none.
        if (cards_.size() > cap) cards_.erase(cards_.begin(), cards_.end() - static_cast<std::ptrdiff_t>(cap));
        publish();
    }

    std::shared_ptr<const ChatModel> model_;
    // May be null, in which case answers draw on the call alone; attaching another index replaces
    // it for later searches.
    std::shared_ptr<PassageIndex> vault_;
    Options options_;
    UpdateHandler onUpdate_;
    PassageIndex callIndex_;
    std::vector<AttributedSegment> turns_;
    std::vector<PendingQuestion> pendingQuestions_;
    std::vector<OverlayCard> cards_;
    TopicSegmenter segmenter_;
    bool passRunning_ = false;
    // Start of the latest reading; no value until the first one.
    std::optional<Date> lastFactPass_;
    Clock now_;
    std::shared_ptr<Mailbox> mailbox_;
};

OverlayEngine::OverlayEngine(std::shared_ptr<const ChatModel> model, std::shared_ptr<PassageIndex> vault,
                             Options options, UpdateHandler onUpdate, Clock now) {
    // Both limits are later cast to an unsigned size, where a negative number would become a huge
    // one, so they are refused here.
    if (options.factWindowTurns < 0) throw std::invalid_argument("factWindowTurns must not be negative");
    if (options.maxCards < 0) throw std::invalid_argument("maxCards must not be negative");
    if (!model) throw std::invalid_argument("the overlay engine needs a chat model");
    mailbox_ = std::make_shared<Mailbox>();
    queue_ = std::make_unique<SerialQueue>("org.mirelo.overlay-engine");
    mailbox_->queue = queue_.get();
    state_ = std::make_unique<State>(std::move(model), std::move(vault), options, std::move(onUpdate), std::move(now),
                                     mailbox_);
}

OverlayEngine::~OverlayEngine() {
    // Stopping comes first so that waiting model threads can end early and discard their replies.
    mailbox_->stop.request_stop();
    {
        // Once the pointer is cleared under the lock, no thread can post to the queue that is
        // about to be destroyed.
        std::lock_guard guard(mailbox_->mutex);
        mailbox_->queue = nullptr;
    }
    mailbox_->alive = false;
    queue_.reset();  // runs what is queued (which now does nothing) and stops the thread
    // The state goes last because a job that was already running when the flag was cleared may use
    // it until the queue has stopped.
    state_.reset();
}

void OverlayEngine::ingest(const std::string& speaker, double start, const std::string& text) {
    queue_->sync([&] { state_->ingest(speaker, start, text); });
}

void OverlayEngine::tick() {
    queue_->sync([&] { state_->schedulePass(); });
}

void OverlayEngine::attach(std::shared_ptr<PassageIndex> vault) {
    queue_->sync([&] { state_->attach(std::move(vault)); });
}

// Blocks until a whole pass, including its model calls, is over. It must not be called from the
// engine's queue, for instance from the update handler: the queue would wait for a job that it
// cannot start.
void OverlayEngine::runPassNow() {
    std::promise<void> over;
    auto finished = over.get_future();
    queue_->async([this, &over] { state_->runPass([&over] { over.set_value(); }); });
    finished.wait();
}

std::vector<OverlayCard> OverlayEngine::snapshot() {
    std::vector<OverlayCard> cards;
    queue_->sync([&] { cards = state_->cards(); });
    return cards;
}

OverlayDigest OverlayEngine::digest() {
    // An optional is used because a digest has no default constructor; the synchronous job fills
    // it before it is read.
    std::optional<OverlayDigest> digest;
    queue_->sync([&] { digest = state_->digest(); });
    return *digest;
}

// A missing, null or blank member simply gives no value, but a member of the wrong type, or one
// fact that is not a string, voids the whole reply.
std::optional<OverlayEngine::ParsedRead> OverlayEngine::parseRead(std::string_view reply) {
    const auto object = jsonObject(reply);
    if (!object) return std::nullopt;
    try {
        ParsedRead read;
        if (const Json* topic = optionalMember(*object, "topic", Json::value_t::string))
            read.topic = nonBlank(topic->get<std::string>());
        if (const Json* conclusion = optionalMember(*object, "conclusion", Json::value_t::string))
            read.conclusion = nonBlank(conclusion->get<std::string>());
        if (const Json* facts = optionalMember(*object, "facts", Json::value_t::array)) {
            for (const auto& fact : *facts) {
                if (!fact.is_string()) return std::nullopt;
                if (auto text = nonBlank(fact.get<std::string>())) read.facts.push_back(std::move(*text));
            }
        }
        return read;
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::optional<OverlayEngine::ParsedAnswer> OverlayEngine::parseAnswer(std::string_view reply) {
    const auto object = jsonObject(reply);
    if (!object) return std::nullopt;
    ParsedAnswer parsed;
    const auto passage = object->find("passage");
    if (passage != object->end() && !passage->is_null()) {
        // The integer test also holds for unsigned values, so the second condition leaves those to
        // the next branch, which can check their larger range.
        if (passage->is_number_integer() && !passage->is_number_unsigned()) {
            parsed.passage = passage->get<std::int64_t>();
        } else if (passage->is_number_unsigned()) {
            const auto value = passage->get<std::uint64_t>();
            // A number too large for the signed type is refused rather than wrapped into a
            // negative one.
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            parsed.passage = static_cast<std::int64_t>(value);
        } else if (passage->is_number_float()) {
            // A whole number written with a fraction (2.0) still names a passage.
            const double value = passage->get<double>();
            // 2.5 is refused. The size limit stays below 2^53, up to which a double holds whole
            // numbers exactly, and also keeps the cast in range.
            if (std::floor(value) != value || std::abs(value) > 9.0e15) return std::nullopt;
            parsed.passage = static_cast<std::int64_t>(value);
        } else {
            return std::nullopt;
        }
    }
    const auto answer = object->find("answer");
    if (answer != object->end() && !answer->is_null()) {
        if (!answer->is_string()) return std::nullopt;
        parsed.answer = Text::trimmed(answer->get<std::string>());
    }
    return parsed;
}

// Measures which share of the candidate's distinct words also occur in the source: 3 of 4 gives
// 0.75, which is compared with the required share. A candidate without content words is refused,
// which also avoids a division by zero.
bool OverlayEngine::isGrounded(std::string_view candidate, std::string_view source) {
    const auto words = contentWords(candidate);
    if (words.empty()) return false;
    const auto sourceWords = contentWords(source);
    size_t shared = 0;
    for (const auto& word : words) shared += sourceWords.contains(word) ? 1 : 0;
    return static_cast<double>(shared) / static_cast<double>(words.size()) >= groundingShare;
}

std::string OverlayEngine::answerPrompt(std::string_view question, const std::vector<Passage>& passages) {
    std::string prompt = "QUESTION: ";
    prompt += question;
    prompt += "\n\nPASSAGES:\n";
    for (size_t i = 0; i < passages.size(); ++i) {
        if (i > 0) prompt.push_back('\n');
        prompt += '[';
        // Numbering starts at 1, leaving 0 free to mean that no passage answers; whoever resolves
        // the reply subtracts 1.
        prompt += std::to_string(i + 1);
        prompt += "] ";
        prompt += passageLine(passages[i].text);
    }
    prompt += "\n\nReturn the JSON now.";
    return prompt;
}

std::string OverlayEngine::clipped(std::string_view text) {
    // A character takes at least one byte, so text within the limit in bytes is also within it in
    // characters, and the costlier split can be skipped.
    if (text.size() <= clipCharacters) return std::string(text);  // bytes bound characters
    const auto characters = Text::characters(text);
    if (characters.size() <= clipCharacters) return std::string(text);
    std::string head;
    std::optional<size_t> cut;  // bytes of `head` through the last period at position 201 or later
    for (size_t position = 0; position < clipCharacters; ++position) {
        head += characters[position];
        // Each period replaces the previous mark, so the last one inside the limit wins. One that
        // comes too early leaves no mark, because cutting there would throw away most of the text.
        if (characters[position] == ".") cut = position >= lastPeriodFrom ? std::optional(head.size()) : std::nullopt;
    }
    // A cut at a sentence end needs no ellipsis. Otherwise the full head is kept and the ellipsis
    // added, making the result one character longer than the limit.
    if (cut) return head.substr(0, *cut);
    return head + "\u2026";
}

}  // namespace mirelo
