/*
 * Checks when ensureOllamaRunning probes, launches and gives up on a local model server, and when
 * it pulls a missing model. A small HTTP server on the loopback address plays the model server and
 * a shell script plays its executable. The request counters show what was asked, the file written
 * by the script shows whether it was launched, and the log shows which path was taken.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "app/controller/ControllerTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;

// A stand-in local model server: counts its probes and pulls and lists the given models.
struct FakeModelServer {
    // Only the routes are set here. Nothing listens until a test calls start, so a test can choose
    // the port or let the server come up late. The handlers keep a pointer to this object, which
    // must stay in place while the server runs.
    explicit FakeModelServer(std::string models, int tagsStatus = 200) {
        server.server().Get("/api/tags", [this, models, tagsStatus](const httplib::Request&, httplib::Response& response) {
            ++tags;
            response.status = tagsStatus;
            response.set_content(models, "application/json");
        });
        server.server().Post("/api/pull", [this](const httplib::Request& request, httplib::Response& response) {
            ++pulls;
            pullBody = request.body;
            response.set_content("{\"status\":\"success\"}", "application/json");
        });
    }
    testing::LoopbackServer server;
    // The handlers run on the server's side while the test reads the counts, hence the atomics.
    std::atomic<int> tags = 0;
    std::atomic<int> pulls = 0;
    std::string pullBody;
};

// A port nothing listens on: one the system handed out and that was let go again.
int freePort() {
    testing::LoopbackServer probe;
    probe.start();
    // The number is taken while the probe still holds the port, and stopping it frees the port for
    // the caller.
    const int port = probe.port();
    probe.stop();
    return port;
}

class ModelServer : public ::testing::Test {
protected:
    ModelServer() { testing::writeConfig(dir_ / "config.json", testing::testConfig(dir_ / "notes", dir_ / "ctx.json")); }

    // The defaults allow 200 probes with pauses of 10 ms, some two seconds for a launched server
    // to come up. A test that expects no answer passes a smaller number.
    std::unique_ptr<AppController> make(std::vector<fs::path> executables, int probes = 200) {
        auto options = testing::testOptions(dir_.path(), log_);
        options.modelServerExecutables = std::move(executables);
        options.modelServerPause = std::chrono::milliseconds(10);
        options.modelServerProbes = probes;
        return std::make_unique<AppController>(std::move(options));
    }

    AppConfig config(const std::string& url, const std::string& model = "gemma4:12b") {
        AppConfig config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
        config.llmProvider = LLMProvider::ollama;
        config.ollama.url = url;
        config.ollama.model = model;
        return config;
    }

    // A fake `ollama` executable that notes its arguments in `started`.
    fs::path fakeOllama() {
        const fs::path script = dir_ / "bin" / "ollama";
        fs::create_directories(script.parent_path());
        // The arguments are appended, so a second launch would add a second line and fail the
        // comparison with a single "serve".
        platform::foundation::FileIO::write(script, "#!/bin/sh\necho \"$@\" >> '" + started().string() + "'\n");
        ::chmod(script.c_str(), 0755);
        return script;
    }
    fs::path started() const { return dir_ / "started.txt"; }

    testing::TempDir dir_;
    testing::LogLines log_;
};

// The server is up and an executable is at hand, so it is the provider alone that keeps the probe
// and the launch from happening.
TEST_F(ModelServer, AnotherProviderAsksNothing) {
    FakeModelServer fake("{\"models\":[]}");
    fake.server.start();
    auto controller = make({fakeOllama()});
    auto cfg = config(fake.server.baseURL());
    cfg.llmProvider = LLMProvider::appleOnDevice;
    controller->ensureOllamaRunning(cfg);
    EXPECT_EQ(fake.tags, 0);
    EXPECT_FALSE(fs::exists(started()));
    EXPECT_TRUE(log_.lines().empty() || !log_.contains("ollama: "));
}

TEST_F(ModelServer, AServerThatAnswersIsProbedOnce) {
    for (const int status : {200, 500}) {  // an HTTP error still counts as up
        FakeModelServer fake("{\"models\":[]}", status);
        fake.server.start();
        auto controller = make({fakeOllama()});
        // The address ends in a slash on purpose: the count rises only when the request still
        // arrives at exactly /api/tags.
        controller->ensureOllamaRunning(config(fake.server.baseURL() + "/"));
        EXPECT_EQ(fake.tags, 1) << status;
        EXPECT_EQ(fake.pulls, 0);  // the model is not checked
        EXPECT_FALSE(fs::exists(started()));
        EXPECT_FALSE(log_.contains("ollama: "));
    }
}

// The listed text is the body the server answers with, the model is the one the settings ask for,
// and pulls is how many downloads that should cause.
struct LaunchCase {
    const char* name;
    std::string listed;
    std::string model;
    int pulls;
};

TEST_F(ModelServer, AServerStartedHereGetsItsMissingModelOnce) {
    // The entry without a name must be passed over without spoiling the list. A model given
    // without a tag matches its :latest entry, and a list that cannot be read causes no pull.
    const LaunchCase cases[] = {
        {"missing model", "{\"models\":[{\"name\":\"llama3:8b\"},{\"size\":1}]}", "gemma4:12b", 1},
        {"listed with :latest", "{\"models\":[{\"name\":\"gemma:latest\"}]}", "gemma", 0},
        {"listed as it is", "{\"models\":[{\"name\":\"gemma4:12b\"}]}", "gemma4:12b", 0},
        {"unreadable list", "{\"models\":\"none\"}", "gemma4:12b", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mark left from the previous round would let the server come up before anything was
        // launched.
        fs::remove(started());
        const int port = freePort();
        FakeModelServer fake(c.listed);
        // The fake executable marks its start; the server comes up on the port once it has.
        std::thread bringUp([&] {
            // Waits at most 500 * 10 ms = 5 seconds for the mark and then starts the server
            // regardless, so the join below always returns.
            for (int i = 0; i < 500 && !fs::exists(started()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fake.server.start(port);
        });
        // The first path does not exist, so the launch has to go on to the next one.
        auto controller = make({dir_ / "absent" / "ollama", fakeOllama()});
        // The log is shared by all rounds, so the lines of this round are counted from here.
        const int before = log_.count("ollama: ");
        controller->ensureOllamaRunning(config("http://127.0.0.1:" + std::to_string(port), c.model));
        bringUp.join();
        EXPECT_EQ(platform::foundation::FileIO::read(started()), "serve\n");
        EXPECT_TRUE(log_.contains("ollama: not responding — launching it"));
        EXPECT_TRUE(log_.contains("ollama: up"));
        if (c.pulls) {
            // The pull goes on in the background after the call has returned. Its last log line is
            // awaited before the request body is read.
            ASSERT_TRUE(testing::waitFor([&] { return log_.contains("ollama: model '" + c.model + "' pulled"); }));
            EXPECT_TRUE(log_.contains("ollama: model '" + c.model + "' not present — pulling in the background"));
            EXPECT_EQ(fake.pullBody, "{\"model\":\"" + c.model + "\",\"stream\":false}");
        } else {
            // Just the launch line and the up line: nothing is said about a model that needs no
            // pull.
            EXPECT_EQ(log_.count("ollama: ") - before, 2);
        }
        EXPECT_EQ(fake.pulls, c.pulls);
    }
}

// The launch is logged even though no executable is found, and after five probes the call returns
// so that the run can go on without the server.
TEST_F(ModelServer, AServerThatNeverAnswersIsGivenUp) {
    const int port = freePort();
    auto controller = make({dir_ / "absent" / "ollama"}, 5);
    controller->ensureOllamaRunning(config("http://127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(log_.contains("ollama: not responding — launching it"));
    EXPECT_TRUE(log_.contains("ollama: still not responding — this run falls back to the on-device/extractive chain"));
    EXPECT_FALSE(log_.contains("ollama: up"));
}

TEST_F(ModelServer, AnUnparsableAddressProbesTheDefaultEndpoint) {
    FakeModelServer fake("{\"models\":[]}");
    try {
        fake.server.start(11434);
    } catch (const std::exception&) {
        GTEST_SKIP() << "the default port is taken on this machine";
    }
    auto controller = make({fakeOllama()});
    controller->ensureOllamaRunning(config("not an address"));
    // The single request shows that the probe went to the default port, since the configured text
    // names no address at all.
    EXPECT_EQ(fake.tags, 1);
    EXPECT_FALSE(log_.contains("ollama: "));
}

}  // namespace
}  // namespace mirelo
