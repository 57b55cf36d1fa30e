/*
 * Checks how a stream ends and what its two halves still owe each other afterwards. The
 * continuation yields values and may finish with or without an error, the stream hands them out
 * through next, and a termination handler tells the producer that it is over. The cases cover the
 * handler's run count, delivery of what was queued before the end, and a consumer that drops the
 * stream while another thread is producing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "aurivox/shared/AsyncStream.h"

namespace aurivox {
namespace {

using Stream = AsyncStream<int>;

// Each way a stream can terminate runs the handler exactly once, whatever happens after.
TEST(AsyncStreamTest, TerminationHandlerRunsOnceForEveryWayOfEnding) {
    // Both halves are passed by reference so that an ending can destroy either one.
    const std::vector<std::pair<const char*, std::function<void(std::shared_ptr<Stream>&, Stream::Continuation&)>>>
        endings = {
            {"finish", [](auto&, auto& continuation) { continuation.finish(); }},
            {"finish with error",
             [](auto&, auto& continuation) { continuation.finish(std::make_exception_ptr(std::runtime_error("x"))); }},
            {"producer dropped", [](auto&, auto& continuation) { auto gone = std::move(continuation); }},
            {"consumer dropped", [](auto& stream, auto&) { stream.reset(); }},
        };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        auto [stream, continuation] = Stream::make();
        int runs = 0;
        continuation.setOnTermination([&runs] { ++runs; });
        continuation.yield(1);
        EXPECT_EQ(runs, 0);
        end(stream, continuation);
        EXPECT_EQ(runs, 1);
        // These late calls must change nothing. In the "producer dropped" case they go to a
        // continuation that has been moved from.
        continuation.finish();
        continuation.finish(std::make_exception_ptr(std::runtime_error("again")));
        stream.reset();
        EXPECT_EQ(runs, 1);
    }
}

TEST(AsyncStreamTest, ValuesBeforeTheEndStayDeliveredAndAHandlerSetLateRunsAtOnce) {
    auto [stream, continuation] = Stream::make();
    continuation.yield(7);
    continuation.finish(std::make_exception_ptr(std::runtime_error("failed")));
    int runs = 0;
    // The stream has already ended, so the handler runs inside this call instead of waiting for an
    // event that is past.
    continuation.setOnTermination([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    // The queue drains in order: the value first, then the error once, then a plain end.
    EXPECT_EQ(stream->next(), 7);
    EXPECT_THROW(stream->next(), std::runtime_error);
    EXPECT_EQ(stream->next(), std::nullopt);
}

// A consumer dropping the stream reaches a producer on another thread through the handler;
// the producer's later values are discarded.
TEST(AsyncStreamTest, ConsumerDropStopsAProducerThread) {
    auto [stream, continuation] = Stream::make();
    std::stop_source stop;
    // Copies of a stop_source share one state, so the handler's copy stops the token held by the
    // producer.
    continuation.setOnTermination([stop]() mutable { stop.request_stop(); });
    std::atomic<int> produced = 0;
    std::jthread producer([&, token = stop.get_token(), c = std::move(continuation)] {
        while (!token.stop_requested()) {
            c.yield(produced.fetch_add(1));
            std::this_thread::yield();
        }
        // Runs after the consumer is gone: both calls must be harmless on a dropped stream.
        c.yield(-1);
        c.finish();
    });
    EXPECT_EQ(stream->next(), 0);
    stream.reset();
    // Would hang if dropping the stream did not run the handler, as nothing else ends the
    // producer's loop.
    producer.join();
    EXPECT_TRUE(stop.stop_requested());
    EXPECT_GE(produced.load(), 1);
}

}  // namespace
}  // namespace aurivox
