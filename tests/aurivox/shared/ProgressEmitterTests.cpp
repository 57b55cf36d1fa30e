/*
 * These tests follow progress values from an emitter through a stream to a watcher. ensureSession
 * opens a stream that starts with 0.0, report adds clamped values, and the session closes by
 * finishing with 1.0, by failing with an error, or by the emitter's destruction. Values are
 * buffered, so most tests report first and drain afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <variant>
#include <vector>

#include "aurivox/shared/ProgressEmitter.h"

using aurivox::ProgressEmitter;
using aurivox::ProgressStream;

namespace {

// Everything a watcher sees: the values, then "end" or the error's text.
struct Seen {
    std::vector<double> values;
    std::string ending;
};

// Blocks until the stream ends, so the session must be closed by then or by another thread. The
// loop tests whether a value is present, so a progress of 0.0 does not stop it.
Seen drain(ProgressStream& stream) {
    Seen seen;
    try {
        while (const auto value = stream.next()) seen.values.push_back(*value);
        seen.ending = "end";
    } catch (const std::exception& error) {
        seen.ending = error.what();
    }
    return seen;
}

TEST(ProgressEmitter, AFinishedSessionYieldsClampedValuesThenOne) {
    ProgressEmitter emitter;
    auto stream = emitter.ensureSession();
    emitter.report(0.5);
    emitter.report(1.7);
    emitter.report(-0.2);
    emitter.finishSession();
    const Seen seen = drain(*stream);
    // 1.7 is clamped to 1.0 and -0.2 to 0.0. Values are limited to the range but may go backwards;
    // the outer 0.0 and 1.0 come from opening and finishing.
    EXPECT_EQ(seen.values, (std::vector<double>{0.0, 0.5, 1.0, 0.0, 1.0}));
    EXPECT_EQ(seen.ending, "end");
    EXPECT_EQ(stream->next(), std::nullopt);  // an ended stream stays ended
}

TEST(ProgressEmitter, AFailedSessionEndsWithTheErrorAndNoOne) {
    ProgressEmitter emitter;
    auto stream = emitter.ensureSession();
    emitter.report(0.3);
    emitter.failSession(std::make_exception_ptr(std::runtime_error("decoder failed")));
    const Seen seen = drain(*stream);
    EXPECT_EQ(seen.values, (std::vector<double>{0.0, 0.3}));
    EXPECT_EQ(seen.ending, "decoder failed");
    EXPECT_EQ(stream->next(), std::nullopt);  // the error is thrown once
}

TEST(ProgressEmitter, WithoutASessionReportAndFinishDoNothing) {
    ProgressEmitter emitter;
    // Calls made with no session open are dropped, not queued: the session opened later shows
    // neither 0.4 nor the ignored error.
    emitter.report(0.4);
    emitter.finishSession();
    emitter.failSession(std::make_exception_ptr(std::runtime_error("ignored")));
    auto stream = emitter.ensureSession();
    emitter.finishSession();
    const Seen seen = drain(*stream);
    EXPECT_EQ(seen.values, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(seen.ending, "end");
}

TEST(ProgressEmitter, OneStreamPerSessionAndAFreshOneAfterwards) {
    ProgressEmitter emitter;
    auto first = emitter.ensureSession();
    EXPECT_EQ(emitter.ensureSession(), first);  // no second session, no second 0.0
    emitter.report(0.25);
    emitter.finishSession();
    auto second = emitter.ensureSession();
    EXPECT_NE(second, first);
    emitter.finishSession();
    // The first stream is read after the second session has come and gone, so each stream must own
    // its buffer.
    EXPECT_EQ(drain(*first).values, (std::vector<double>{0.0, 0.25, 1.0}));
    EXPECT_EQ(drain(*second).values, (std::vector<double>{0.0, 1.0}));
}

TEST(ProgressEmitter, AWatcherOnAnotherThreadSeesEveryValueInOrder) {
    ProgressEmitter emitter;
    auto stream = emitter.ensureSession();
    Seen seen;
    // The thread writes the result and the test reads it after join, which makes the
    // unsynchronised access valid.
    std::thread watcher([&] { seen = drain(*stream); });
    std::vector<double> expected{0.0};
    for (int step = 1; step < 1000; ++step) {
        emitter.report(step / 1000.0);
        expected.push_back(step / 1000.0);
    }
    // Finishing has to come before the join, since the watcher returns only when its stream ends.
    emitter.finishSession();
    expected.push_back(1.0);
    watcher.join();
    EXPECT_EQ(seen.values, expected);
    EXPECT_EQ(seen.ending, "end");
}

TEST(ProgressEmitter, DroppingTheEmitterEndsAnOpenStream) {
    std::shared_ptr<ProgressStream> stream;
    {
        ProgressEmitter emitter;
        stream = emitter.ensureSession();
        emitter.report(0.5);
    }
    // Destruction ends the stream without an error but also without a closing 1.0, so a watcher
    // can tell it from a finished session.
    const Seen seen = drain(*stream);
    EXPECT_EQ(seen.values, (std::vector<double>{0.0, 0.5}));
    EXPECT_EQ(seen.ending, "end");
}

TEST(ProgressStream, AWaitingWatcherCanBeStopped) {
    auto [stream, continuation] = ProgressStream::make();
    std::stop_source stop;
    // Starts with a value so that the nullopt below proves that the watcher's call returned and
    // stored its result.
    std::optional<double> got = 1.0;
    std::thread watcher([&, s = stream] { got = s->next(stop.get_token()); });
    // The request may come before or during the wait; either way next must return empty.
    stop.request_stop();
    watcher.join();
    EXPECT_EQ(got, std::nullopt);
    continuation.yield(0.5);
    EXPECT_EQ(stream->next(), 0.5);  // the stream itself is still open
}

}  // namespace
