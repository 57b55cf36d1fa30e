/*
 * Drives the punctuation commit layer with partial texts, end-of-utterance and manual commits, and
 * checks how text moves from pending (ghost) to committed. Time comes from a clock the tests
 * advance by hand, so time-outs fire at exact moments without real waiting. Updates are both
 * returned by the calls and sent to a callback, which the fixture records under a lock because
 * time-outs report from another thread. A test must see a time-out asleep before it advances the
 * clock, or the deadline would be counted from the later time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "aurivox/asr/shared/PunctuationCommitLayer.h"

using namespace aurivox;
using namespace std::chrono_literals;

namespace {

// A clock that moves only when the test advances it; it counts the time-outs asleep on it.
class ManualClock final : public CommitLayerClock {
public:
    // Time starts at the system clock's epoch, so tests can compare timestamps exactly.
    std::chrono::system_clock::time_point now() const override {
        const std::lock_guard lock(mutex_);
        return std::chrono::system_clock::time_point{} + elapsed_;
    }
    // The deadline is fixed on entry, from the time elapsed so far. The sleep ends when an advance
    // reaches it or when a stop is requested, and the sleeper is counted out either way.
    void sleepFor(std::chrono::nanoseconds duration, std::stop_token stop) const override {
        std::unique_lock lock(mutex_);
        const auto deadline = elapsed_ + duration;
        ++sleepers_;
        ++started_;
        // Wakes a test waiting for this sleep to begin, as it shares the condition variable with
        // the sleepers.
        changed_.notify_all();
        changed_.wait(lock, stop, [&] { return elapsed_ >= deadline; });
        --sleepers_;
        changed_.notify_all();
    }
    void advance(std::chrono::nanoseconds by) {
        const std::lock_guard lock(mutex_);
        elapsed_ += by;
        changed_.notify_all();
    }
    // Waits (at most a generous bound) until exactly `count` time-outs sleep.
    bool awaitSleepers(int count) const {
        // Asks for an exact number, so waiting for 0 proves that the time-outs have left their
        // sleep.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return sleepers_ == count; });
    }

    // Waits (at most a generous bound) until `count` sleeps have begun since the clock was made.
    bool awaitStarted(int count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return started_ >= count; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    // Never goes down, unlike the count of current sleepers, so a test can tell a new sleep from
    // an old one that has not ended yet.
    mutable int started_ = 0;
    std::chrono::nanoseconds elapsed_{0};
    mutable int sleepers_ = 0;
};

// The lock guards the recorded updates, which both the test and the time-out's thread reach. The
// callback points back at the fixture, so a layer must not outlive it; the tests keep theirs in
// local variables.
class CommitLayerTest : public ::testing::Test {
protected:
    // The time-out is 1.0 second, the unit behind the advances in the tests below.
    std::shared_ptr<PunctuationCommitLayer> make(bool commitOnTimeout = true) {
        auto made = PunctuationCommitLayer::make(1.0, {".", "?", "!"}, commitOnTimeout, clock);
        made->setUpdateCallback([this](const CommitLayerUpdate& update) {
            const std::lock_guard lock(mutex);
            heard.push_back(update);
            arrived.notify_all();
        });
        return made;
    }
    // Waits (at most a generous bound) until the callback has heard `count` updates.
    bool awaitHeard(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 30s, [&] { return heard.size() >= count; });
    }
    // Returns a copy, so the caller can read it after the lock is released while updates still
    // arrive.
    std::vector<CommitLayerUpdate> heardSoFar() {
        const std::lock_guard lock(mutex);
        return heard;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<CommitLayerUpdate> heard;
};

void expectTexts(const CommitLayerUpdate& update, const std::string& committed, const std::string& ghost,
                 const std::string& total) {
    EXPECT_EQ(update.committedText, committed);
    EXPECT_EQ(update.ghostText, ghost);
    EXPECT_EQ(update.totalText, total);
}

TEST_F(CommitLayerTest, AMarklessPartialIsCommittedAfterTheTimeout) {
    auto layer = make();
    const auto first = layer->processPartialText("hello there");
    expectTexts(first, "", "hello there", "hello there");
    EXPECT_FALSE(first.lastCommitReason);
    // Advancing before the sleep began would put its deadline at 2s instead of 1s, and the commit
    // would never come.
    ASSERT_TRUE(clock->awaitSleepers(1));
    clock->advance(1s);
    ASSERT_TRUE(awaitHeard(2));
    // Index 0 is the update from the partial text itself, index 1 the one from the time-out.
    const auto timeout = heardSoFar()[1];
    expectTexts(timeout, "hello there", "", "hello there");
    EXPECT_EQ(timeout.lastCommitReason, CommitReason::debounceTimeout());
    EXPECT_EQ(timeout.timestamp, std::chrono::system_clock::time_point{} + 1s);
    EXPECT_EQ(layer->lastUpdateTime(), std::chrono::system_clock::time_point{}) << "the time-out is no input";
}

// Text up to the last mark is committed and the rest stays pending. A space is added when none
// follows the mark, as in "End.Next", while existing spaces are kept as they are: "Wait." keeps
// its three.
TEST_F(CommitLayerTest, PunctuationSplitsAtTheLastMark) {
    struct Case {
        // An empty mark means that no commit, and so no reason, is expected.
        std::string text, committed, ghost, mark;
    };
    const std::vector<Case> cases{
        {"One. Two? Thr", "One. Two? ", "Thr", "?"},
        {"Done!", "Done! ", "", "!"},
        {"End.Next", "End. ", "Next", "."},
        {"Wait.   more", "Wait.   ", "more", "."},
        // A mark inside a larger character is no mark.
        {"Why?\u0301 so", "", "Why?\u0301 so", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Committed text builds up within a layer, so each case needs a new one.
        auto layer = make();
        const auto update = layer->processPartialText(c.text);
        const std::string total = c.ghost.empty() ? c.committed : c.committed.empty() ? c.ghost : c.committed + c.ghost;
        expectTexts(update, c.committed, c.ghost, total);
        if (c.mark.empty())
            EXPECT_FALSE(update.lastCommitReason);
        else
            EXPECT_EQ(update.lastCommitReason, CommitReason::punctuation(c.mark));
    }
}

// The clock stands still throughout, so no time-out can add a commit or an update of its own.
TEST_F(CommitLayerTest, EndOfUtteranceAndManualCommits) {
    auto layer = make();
    const auto empty = layer->processEOU();
    expectTexts(empty, "", "", "");
    EXPECT_EQ(empty.lastCommitReason, CommitReason::endOfUtterance()) << "set even when nothing was committed";

    layer->processPartialText("first part");
    expectTexts(layer->processEOU(), "first part", "", "first part");
    const auto next = layer->processPartialText("second");
    // No separator in the total; the next commit inserts the space.
    expectTexts(next, "first part", "second", "first partsecond");
    const auto manual = layer->manualCommit();
    expectTexts(manual, "first part second", "", "first part second");
    EXPECT_EQ(manual.lastCommitReason, CommitReason::manualCommit());
    // Committed text is appended to, never compared: a repeat is committed again, and a
    // punctuation commit adds no space before its head.
    layer->processPartialText("second. ");
    EXPECT_EQ(layer->manualCommit().committedText, "first part secondsecond. ");
    // Two end-of-utterance calls, three partial texts and two manual commits make seven.
    EXPECT_EQ(heardSoFar().size(), 7u) << "every update also went to the callback";

    layer->reset();
    // The reset is reported as an update too, with its texts empty.
    const auto reset = heardSoFar().back();
    expectTexts(reset, "", "", "");
    EXPECT_FALSE(reset.lastCommitReason);
}

// The first deadline is 1s. The second input arrives at 0.5s and moves it to 1.5s. At 1.1s nothing
// may have been committed, and at 1.6s the newer text must be.
TEST_F(CommitLayerTest, NewerInputCancelsThePendingTimeout) {
    auto layer = make();
    layer->processPartialText("draft one");
    ASSERT_TRUE(clock->awaitSleepers(1));
    clock->advance(500ms);
    layer->processPartialText("draft two");
    // The first time-out has been woken by its cancellation and is gone; the second sleeps.
    ASSERT_TRUE(clock->awaitStarted(2));
    ASSERT_TRUE(clock->awaitSleepers(1));
    clock->advance(600ms);  // past the first deadline, before the second
    EXPECT_TRUE(clock->awaitSleepers(1));
    EXPECT_EQ(heardSoFar().size(), 2u);
    clock->advance(500ms);
    ASSERT_TRUE(awaitHeard(3));
    expectTexts(heardSoFar()[2], "draft two", "", "draft two");
    EXPECT_TRUE(clock->awaitSleepers(0));
}

// The time-out still sleeps and wakes with this setting off; the text merely stays pending until
// the end of the utterance commits it.
TEST_F(CommitLayerTest, WithTimeoutCommitsOffTheTimeoutCommitsNothing) {
    auto layer = make(false);
    layer->processPartialText("pending");
    ASSERT_TRUE(clock->awaitSleepers(1));
    clock->advance(2s);
    ASSERT_TRUE(clock->awaitSleepers(0)) << "the time-out woke and ended";
    EXPECT_EQ(heardSoFar().size(), 1u);
    EXPECT_EQ(layer->processEOU().committedText, "pending");
}

// A time-out that owned its layer would keep it alive until the deadline. The weak pointer shows
// that the test held the last reference.
TEST_F(CommitLayerTest, ALayerLetGoIsNotKeptAliveByItsTimeout) {
    auto layer = make();
    const std::weak_ptr<PunctuationCommitLayer> watched = layer;
    layer->processPartialText("left behind");
    ASSERT_TRUE(clock->awaitSleepers(1));
    // Drops the pointer and so destroys the layer; this is not the layer's own reset, which would
    // send an update.
    layer.reset();
    EXPECT_TRUE(watched.expired());
    // The clock has not moved, so the sleep can only have ended through a stop request.
    ASSERT_TRUE(clock->awaitSleepers(0));
    EXPECT_EQ(heardSoFar().size(), 1u);
}

}  // namespace
