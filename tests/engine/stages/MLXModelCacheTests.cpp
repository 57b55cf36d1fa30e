/*
 * Pins down how the model cache shares a single load: the first request starts it, and later
 * requests receive its container or its failure, whatever identifier they give. FakeLoader takes
 * the place of the slow load and counts its calls, while Lines gathers the log under a lock. The
 * cache's callbacks point back into both, so each test declares them before the cache. A test that
 * sets waitsForGate has to open the gate, or the load never returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/stages/MLXModelCache.h"
#include "platform/foundation/CancellationError.h"
#include "platform/mlx/ModelFactory.h"

using namespace mirelo;
using namespace std::chrono_literals;
using platform::foundation::CancellationError;
using platform::mlx::ModelConfiguration;
using platform::mlx::ModelContainer;

namespace {

// A loader that counts its calls and, when asked, holds until the test lets it finish.
struct FakeLoader {
    // Atomic because the loader can run on another thread than the one that reads the count.
    std::atomic<int> calls{0};
    std::promise<void> gate;
    // A shared future stays ready once the gate is open and can be waited on repeatedly, so an
    // unwanted second load shows up in `calls` and not as an error from the future.
    std::shared_future<void> opened = gate.get_future().share();
    bool waitsForGate = false;
    bool fails = false;

    MLXModelCache::Loader loader() {
        return [this](const std::string& id) -> MLXModelCache::Container {
            // Counted before the wait, so that a second load is visible even while the first is
            // still held.
            ++calls;
            if (waitsForGate) opened.wait();
            if (fails) throw std::runtime_error("repository not found");
            return std::make_shared<ModelContainer>(ModelConfiguration{id, "main"});
        };
    }
};

struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
    MLXModelCache::LogSink sink() {
        return [this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
    }
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

const std::string loadingLine = "mlx: loading 'org/model-a' (first use downloads ~1.5 GB from Hugging Face)";

TEST(MLXModelCache, LoadsOnceAndKeepsTheFirstModel) {
    FakeLoader fake;
    Lines log;
    MLXModelCache cache(fake.loader(), log.sink());
    EXPECT_EQ(fake.calls, 0);  // nothing at creation
    const auto first = cache.container("org/model-a");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->configuration(), (ModelConfiguration{"org/model-a", "main"}));
    // Another identifier gets the model already loaded.
    EXPECT_EQ(cache.container("org/model-b"), first);
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{loadingLine, "mlx: model ready"}));
}

TEST(MLXModelCache, CallsThatStartTogetherShareOneLoad) {
    FakeLoader fake;
    fake.waitsForGate = true;
    Lines log;
    MLXModelCache cache(fake.loader(), log.sink());
    auto a = std::async(std::launch::async, [&] { return cache.container("org/model-a"); });
    auto b = std::async(std::launch::async, [&] { return cache.container("org/model-a"); });
    // If one caller starts later than this, it gets the finished model and the expectations below
    // still hold.
    std::this_thread::sleep_for(50ms);  // both are waiting on the one load now
    fake.gate.set_value();
    const auto modelA = a.get();
    EXPECT_EQ(modelA, b.get());
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{loadingLine, "mlx: model ready"}));
}

TEST(MLXModelCache, AFailedLoadStaysFailedAndIsLoggedOnce) {
    FakeLoader fake;
    fake.fails = true;
    Lines log;
    MLXModelCache cache(fake.loader(), log.sink());
    // The third identifier differs, yet it must get the stored failure as well: three requests,
    // one loader call.
    for (const char* id : {"org/model-a", "org/model-a", "org/other"}) {
        try {
            cache.container(id);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "repository not found");
        }
    }
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(log.snapshot(),
              (std::vector<std::string>{
                  loadingLine, "mlx: load failed (repository not found) \u2014 built-in model unavailable this session"}));
}

TEST(MLXModelCache, AStoppedCallerLeavesTheSharedLoadRunning) {
    FakeLoader fake;
    fake.waitsForGate = true;
    Lines log;
    MLXModelCache cache(fake.loader(), log.sink());
    std::stop_source caller;
    // Declared after `caller`, so the jthread joins before the stop source it refers to is
    // destroyed.
    std::jthread cancel([&] {
        std::this_thread::sleep_for(50ms);
        caller.request_stop();
    });
    EXPECT_THROW(cache.container("org/model-a", caller.get_token()), CancellationError);
    fake.gate.set_value();
    // Getting model-a for a request that names model-b shows that the stopped caller's load was
    // kept; a fresh load would carry model-b and raise the count to 2.
    const auto model = cache.container("org/model-b");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->configuration().id, "org/model-a");
    EXPECT_EQ(fake.calls, 1);
}

TEST(MLXModelCache, TheRuntimesOwnLoaderFailsOnLinux) {
    Lines log;
    MLXModelCache cache(
        [](const std::string& id) { return platform::mlx::ModelFactory::loadContainer({id, "main"}); }, log.sink());
    EXPECT_ANY_THROW(cache.container("mlx-community/Llama-3.2-3B-Instruct-4bit"));
    const auto lines = log.snapshot();
    // An ASSERT, because lines[1] below would be out of range if the failure had not been logged.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("mlx: load failed (")) << lines[1];
}

}  // namespace
