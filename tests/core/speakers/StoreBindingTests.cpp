// Owners binding to the process's voice and attribution stores one after another: the owner in
// force is told, an owner that has gone is never reached, and with none bound the store's own
// sink takes its lines.
#include "core/speakers/StoreBinding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;

// Lines counted from any thread.
struct Counted {
    std::atomic<int> lines{0};
    std::function<void(std::string)> sink() {
        return [this](std::string) { ++lines; };
    }
    StoreBinding::Listener listener() { return {.log = sink(), .keptAside = {}}; }
};

// A store of either kind, made with a sink of its own: how to bind it, and a call that logs one
// line (a voice refused, a speaker stored without its embedding: neither fails nor waits).
struct Opened {
    std::shared_ptr<void> store;
    std::function<StoreBinding(StoreBinding::Listener)> bind;
    std::function<void()> logOne;
};

struct StoreCase {
    const char* name;
    std::function<Opened(const fs::path& folder, std::function<void(std::string)> sink)> open;
};

const std::vector<float> notFinite{1.0f, std::nanf("")};

const StoreCase stores[] = {
    {"voices",
     [](const fs::path& folder, std::function<void(std::string)> sink) {
         auto store = std::make_shared<SpeakerProfileStore>(folder / "speakers.json", std::move(sink));
         return Opened{store, [store](StoreBinding::Listener l) { return store->bind(std::move(l)); },
                       [store] { store->enroll("Ana", notFinite); }};
     }},
    {"attributions",
     [](const fs::path& folder, std::function<void(std::string)> sink) {
         auto store = std::make_shared<AttributionStore>(folder / "attributions.json", std::move(sink));
         return Opened{store, [store](StoreBinding::Listener l) { return store->bind(std::move(l)); }, [store] {
                           MeetingAttribution record;
                           record.recordingID = "R-1";
                           record.speakers.push_back({"Speaker 1", notFinite, std::nullopt, false});
                           store->record(record);
                       }};
     }},
};

TEST(StoreBinding, TheLastOwnerBoundIsToldAndTheOneBeforeItOnceItGoes) {
    for (const auto& c : stores) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        Counted own, first, second;
        auto store = c.open(dir.path(), own.sink());
        const auto counts = [&] { return std::vector<int>{own.lines, first.lines, second.lines}; };

        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
        StoreBinding a = store.bind(first.listener());
        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0}));
        StoreBinding b = store.bind(second.listener());
        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));

        StoreBinding moved = std::move(b);  // the same binding, held elsewhere
        b.release();
        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{1, 1, 2}));
        moved.release();
        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{1, 2, 2}));
        a = StoreBinding();  // replaced by nothing: released
        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2}));

        // Bound in turn and going in the order bound: the later one stays told.
        StoreBinding c1 = store.bind(first.listener());
        StoreBinding c2 = store.bind(second.listener());
        c1.release();
        store.logOne();
        EXPECT_EQ(counts(), (std::vector<int>{2, 2, 3}));

        // A binding that outlives its store ends without a word.
        store = Opened{};
        c2.release();
    }
}

// Waits, without sleeping, until `condition` holds; false after a generous bound.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A store used from a worker while its owner unbinds: once the release has returned, the owner
// is not being called and is never called again; the store's lines go on to its own sink.
TEST(StoreBinding, AnOwnerThatHasUnboundIsNeitherCalledNorStillBeingCalled) {
    for (const auto& c : stores) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        Counted own;
        const auto store = c.open(dir.path(), own.sink());
        std::atomic<int> calls{0};
        std::atomic<bool> inCall{false};
        std::atomic<bool> released{false};
        std::atomic<int> lateCalls{0};
        StoreBinding binding = store.bind({.log =
                                               [&](std::string) {
                                                   inCall = true;
                                                   if (released) ++lateCalls;
                                                   ++calls;
                                                   inCall = false;
                                               },
                                           .keptAside = {}});
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            while (!stop) store.logOne();
        });
        ASSERT_TRUE(waitUntil([&] { return calls >= 50; }));
        binding.release();
        EXPECT_FALSE(inCall) << "called still after the release returned";
        released = true;
        const int atRelease = calls;
        const int ownAtRelease = own.lines;
        const bool goesOn = waitUntil([&] { return own.lines >= ownAtRelease + 50; });
        stop = true;
        worker.join();
        EXPECT_TRUE(goesOn);
        EXPECT_EQ(calls, atRelease);
        EXPECT_EQ(lateCalls, 0);
    }
}

}  // namespace
}  // namespace mirelo
