/*
 * Exercises the connection and the record stream against a test sound daemon whose devices are
 * known in advance. Events and audio arrive through callbacks while the test thread polls, so the
 * counters they share are atomic. The failure tests look at the error's code or text as well as
 * its type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"
#include "platform/coreaudio/PulseRecordStream.h"
#include "platform/foundation/ChildProcess.h"
#include "support/PulseDaemon.h"
#include "support/ScopedEnv.h"

namespace platform::coreaudio {
namespace {

using mirelo::testing::PulseDaemon;

TEST(PulseConnection, WithoutAServerConnectingFails) {
    mirelo::testing::ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/mirelo-test/native");
    try {
        PulseConnection::connect("test");
        FAIL() << "connected";
    } catch (const PulseError& error) {
        EXPECT_NE(error.code(), 0);
        EXPECT_NE(std::string(error.what()).find("could not connect to the audio server"), std::string::npos);
    }
}

TEST(PulseConnection, ReadsTheServersDevicesAndStreams) {
    PulseDaemon daemon;
    auto connection = PulseConnection::connect("test");
    EXPECT_EQ(connection->serverInfo().defaultSourceName, "mic");
    EXPECT_EQ(connection->serverInfo().defaultSinkName, "speakers");
    const auto sources = connection->sources();
    // The microphone and the two monitor sources counted below make up the three.
    ASSERT_EQ(sources.size(), 3u);
    // Looked up by name, so the test does not depend on the order in which the server lists its
    // sources.
    const auto mic = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.name == "mic"; });
    ASSERT_NE(mic, sources.end());
    EXPECT_EQ(mic->description, "Test Microphone");
    EXPECT_FALSE(mic->isMonitor);
    EXPECT_EQ(mic->rate, 48000u);
    EXPECT_EQ(mic->channels, 1u);
    EXPECT_EQ(std::count_if(sources.begin(), sources.end(), [](const auto& s) { return s.isMonitor; }), 2);

    // Keeps another process recording while the outputs are listed; its stream must show that
    // process's id and the microphone's index.
    auto held = daemon.holdStream("zoom");
    bool seen = false;
    for (const auto& output : connection->sourceOutputs())
        if (output.processBinary == "zoom") {
            seen = true;
            EXPECT_EQ(output.sourceIndex, mic->index);
            EXPECT_FALSE(output.corked);
            EXPECT_EQ(output.processId, held->processIdentifier());
        }
    EXPECT_TRUE(seen);
}

TEST(PulseConnection, OneSubscriptionHowOftenItIsAsked) {
    PulseDaemon daemon;
    auto connection = PulseConnection::connect("test");
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    connection->subscribe([&](const PulseEvent& e) {
        if (e.facility == PulseEvent::Facility::server) ++first;
    });
    connection->subscribe([&](const PulseEvent& e) {
        if (e.facility == PulseEvent::Facility::server) ++second;
    });
    // The new default source is a change to the server itself, which is the facility both
    // callbacks count.
    daemon.addMicrophone("other", "Other");
    daemon.setDefaultSource("other");
    // Waiting for the second callback first proves that the event was delivered, so a zero in the
    // first means it was replaced and not merely late.
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return second > 0; }));
    EXPECT_EQ(first, 0);  // replaced, not added
}

TEST(PulseRecordStream, DeliversFramesAndReportsAMissingSource) {
    PulseDaemon daemon;
    auto connection = PulseConnection::connect("test");
    std::atomic<std::size_t> frames{0};
    PulseRecordStream::Options options;
    options.rate = 48000;
    options.channels = 1;
    options.fragmentFrames = 1024;
    PulseRecordStream stream(*connection, "test", options, [&](const float*, std::size_t n, auto) { frames += n; });
    stream.connect();
    EXPECT_TRUE(stream.isConnected());
    // 4800 frames at 48000 per second are a tenth of a second of audio.
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return frames.load() >= 4800; }));
    stream.setCorked(true);
    stream.disconnect();
    EXPECT_FALSE(stream.isConnected());

    // The other options stay as they were in the stream that worked, so the source name alone
    // causes the failure.
    options.sourceName = "no-such-source";
    PulseRecordStream missing(*connection, "test", options, [](const float*, std::size_t, auto) {});
    try {
        missing.connect();
        FAIL() << "connected";
    } catch (const PulseError& error) {
        // A missing source has its own code, so callers can tell it from other failures.
        EXPECT_EQ(error.code(), PulseError::noSuchEntity);
    }
    EXPECT_FALSE(missing.isConnected());
}

}  // namespace
}  // namespace platform::coreaudio
