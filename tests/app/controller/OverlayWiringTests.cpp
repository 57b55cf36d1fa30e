/*
 * Drives an AppController's overlay from start to stop, checking what it logs, shows, saves and
 * asks of a chat model. A test edits the fixture's settings, optionally starts a local model
 * server, then builds the controller, which works from the settings file written at that moment.
 * Turns and partial words go in through the controller, and results are read from the panel's
 * digest, the log lines, the count of model requests or the saved settings. Much of this arrives
 * later, so tests wait for a condition, or let the event loop run for a fixed time to show that
 * nothing more happens. Time moves when a test advances the fixture's clock.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <fstream>
#include <mutex>

#include "app/controller/ControllerTestSupport.h"
#include "core/config/ConfigStore.h"
#include "platform/foundation/Json.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Json;
using platform::foundation::JsonText;
using testing::waitFor;

constexpr const char* retrievalSuffix = " \u2014 retrieval only, no conclusion/facts lanes";

// A controller whose overlay is switched on, on a clock the test moves, with a short reading
// rhythm and move settle.
class OverlayWiring : public ::testing::Test {
protected:
    // Note search starts off, so a test that wants the index has to switch it on before calling
    // make().
    OverlayWiring() {
        config_ = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
        config_.overlay.enabled = true;
        config_.overlay.searchNotes = false;
    }

    // Writes config_ to disk before building the controller, so changes to config_ after this call
    // do not reach it. The default tick of one hour keeps the timer from firing during a test;
    // tests about the timer pass a short one. The clock callback captures the fixture, which
    // therefore has to outlive the controller.
    AppController& make(std::chrono::milliseconds tick = std::chrono::hours(1)) {
        testing::writeConfig(dir_ / "config.json", config_);
        auto options = testing::testOptions(dir_.path(), log_);
        options.clock = [this] { return Date::fromReferenceSeconds(clockSeconds_.load()); };
        options.overlayTickInterval = tick;
        options.overlayMoveSettle = std::chrono::milliseconds(20);
        controller_ = std::make_unique<AppController>(std::move(options));
        return *controller_;
    }
    // Stops the overlay while the server, log and clock are still alive. The check covers a test
    // that ends with no controller built.
    void TearDown() override {
        if (controller_) controller_->stopOverlay();
    }

    // The chat model: a model server on 127.0.0.1 that answers every reading with `reply`.
    void serveModel(std::string reply) {
        // The handler runs on a server thread, so the request list is guarded by the mutex. The
        // reply is captured by value because the parameter is gone by the time a request comes in.
        // Call serveModel() before make(): it also changes the provider in config_, which make()
        // writes out.
        server_.server().Post("/api/chat", [this, reply](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                bodies_.push_back(JsonText::parse(request.body));
            }
            response.set_content(JsonText::write(Json{{"message", {{"role", "assistant"}, {"content", reply}}}}),
                                 "application/json");
        });
        server_.start();
        config_.llmProvider = LLMProvider::ollama;
        config_.ollama = OllamaConfig{server_.baseURL(), "llama3.2:3b"};
    }
    // Counts the readings asked for so far, under the same lock the server's handler takes.
    std::size_t modelCalls() {
        std::lock_guard lock(mutex_);
        return bodies_.size();
    }
    // Loads the settings file afresh, so a test sees what was really written and not what the
    // controller holds in memory.
    AppConfig savedConfig() const { return ConfigStore(dir_ / "config.json").load(); }

    testing::TempDir dir_;
    testing::LogLines log_;
    AppConfig config_;
    // Atomic because the clock callback may be read off the test's thread. Tests advance it with a
    // separate load and store, which is sound as long as the test is the sole writer.
    std::atomic<double> clockSeconds_{800000000.0};
    testing::LoopbackServer server_;
    std::mutex mutex_;
    std::vector<Json> bodies_;
    // Declared last so that it is destroyed first, while the clock, log and server it uses still
    // exist.
    std::unique_ptr<AppController> controller_;
};

TEST_F(OverlayWiring, SwitchedOffNothingIsBuiltLoggedOrToggled) {
    config_.overlay.enabled = false;
    auto& controller = make();
    controller.startOverlay();
    EXPECT_FALSE(controller.overlayEngine());
    EXPECT_FALSE(controller.overlayVisible());
    EXPECT_FALSE(controller.overlayTimerRunning());
    EXPECT_FALSE(log_.contains("overlay: "));
    controller.toggleOverlay();
    EXPECT_FALSE(controller.overlayVisible());
    EXPECT_FALSE(controller.overlayPanel().panel());
}

struct ModelCase {
    bool model;
    std::string line;
};

class OverlayModelLine : public OverlayWiring, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(OverlayModelLine, NamesTheChatModelAndSaysWhenOnlyRetrievalIsLeft) {
    if (GetParam().model) serveModel("{}");
    auto& controller = make();
    controller.startOverlay();
    ASSERT_TRUE(controller.overlayEngine());
    EXPECT_TRUE(controller.overlayVisible());
    EXPECT_TRUE(controller.overlayPanel().panel());
    EXPECT_TRUE(controller.overlayTimerRunning());
    std::vector<std::string> overlayLines;
    // Keeps just the overlay's own lines. Comparing them with a one-element list also fails if the
    // line is logged twice or an extra one appears.
    for (const auto& line : log_.lines())
        if (line.starts_with("overlay: ")) overlayLines.push_back(line);
    EXPECT_EQ(overlayLines, std::vector<std::string>{GetParam().line});

    // Only a model reads: without one the turn is kept and nothing is asked.
    controller.appendLiveTurn("Others", 4, "We agreed the launch budget is four million dollars.");
    ASSERT_TRUE(waitFor([&] { return controller.overlayPanel().model().digest().lastSpoken.size() > 0; }));
    if (GetParam().model) {
        EXPECT_TRUE(waitFor([&] { return modelCalls() == 1; }));
    }
    // Gives a surplus request time to show up: the wait above ends at the first call, and without
    // a model there is no event to wait for.
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(modelCalls(), GetParam().model ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Models, OverlayModelLine,
    ::testing::Values(ModelCase{true, "overlay: Ollama (llama3.2:3b)"},
                      ModelCase{false,
                                std::string("overlay: Built-in summarizer (rough titles; the built-in language "
                                            "model does not run on Linux)") +
                                    retrievalSuffix}));

TEST_F(OverlayWiring, TheNotesIndexIsBuiltAsideLoggedAndAnswersQuestions) {
    const auto notes = dir_ / "notes";
    std::filesystem::create_directories(notes / "Projects");
    // The temporary stream closes at the end of the statement, so the note is complete on disk
    // before the controller starts to index.
    std::ofstream(notes / "Projects" / "launch.md")
        << "# Launch\n\nThe launch budget for the spring campaign is four million dollars, approved in March.\n";
    std::ofstream(notes / "Projects" / "party.md")
        << "# Party\n\nThe office party will be held on Friday evening in the main hall downstairs.\n";
    config_.overlay.searchNotes = true;
    auto& controller = make();
    controller.startOverlay();
    // The index is built apart from startOverlay(), so its log line has to be waited for. That
    // wait also guarantees indexOf() finds a line to use below.
    ASSERT_TRUE(waitFor([&] { return log_.contains("overlay: indexed "); }));
    const auto line = log_.lines()[static_cast<std::size_t>(log_.indexOf("overlay: indexed "))];
    EXPECT_TRUE(line.ends_with(" passages from " + notes.string())) << line;
    // The ending checked above would match a count of zero too, so an empty index is ruled out
    // separately.
    EXPECT_NE(line, "overlay: indexed 0 passages from " + notes.string());

    controller.appendLiveTurn("Others", 12, "What is the launch budget for the spring campaign?");
    ASSERT_TRUE(waitFor([&] { return controller.overlayPanel().model().digest().lastQuestion.has_value(); }));
    const auto question = *controller.overlayPanel().model().digest().lastQuestion;
    ASSERT_TRUE(question.answer);
    EXPECT_NE(question.answer->find("four million dollars"), std::string::npos) << *question.answer;
}

TEST_F(OverlayWiring, WithoutNoteSearchNoIndexIsBuilt) {
    auto& controller = make();
    controller.startOverlay();
    // An absent log line cannot be waited for, so the event loop runs for a while to give an index
    // build the chance to report itself.
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_FALSE(log_.contains("overlay: indexed"));
}

TEST_F(OverlayWiring, DigestsReachThePanelAndReplaceThePartialWords) {
    auto& controller = make();
    controller.startOverlay();
    auto& model = controller.overlayPanel().model();
    controller.showLivePartial("Others", "so the budget is");
    EXPECT_EQ(model.partial(), "so the budget is");

    controller.appendLiveTurn("Others", 3, "So the budget is settled now.");
    ASSERT_TRUE(waitFor([&] { return model.digest().lastSpoken == "So the budget is settled now."; }));
    EXPECT_EQ(model.partial(), "");

    // Hidden, the overlay takes no partial words.
    controller.hideOverlay();
    controller.showLivePartial("Me", "one more thing");
    EXPECT_EQ(model.partial(), "");
}

TEST_F(OverlayWiring, CloseHidesAndTheToggleBringsBackTheCurrentDigest) {
    auto& controller = make();
    controller.startOverlay();
    controller.appendLiveTurn("Me", 1, "First we look at the roadmap.");
    auto& panel = controller.overlayPanel();
    ASSERT_TRUE(waitFor([&] { return panel.model().digest().lastSpoken == "First we look at the roadmap."; }));

    panel.onClose();
    EXPECT_FALSE(controller.overlayVisible());
    EXPECT_FALSE(panel.panel());
    EXPECT_TRUE(controller.overlayEngine());  // the engine keeps listening

    // Spoken while the panel is hidden, so the digest seen after the toggle proves that the engine
    // took the turn in without a panel.
    controller.appendLiveTurn("Me", 5, "Then the hiring plan.");
    controller.toggleOverlay();
    EXPECT_TRUE(controller.overlayVisible());
    EXPECT_TRUE(panel.panel());
    // Shown, it gets the engine's current digest (the show itself starts from an empty one).
    EXPECT_TRUE(waitFor([&] { return panel.model().digest().lastSpoken == "Then the hiring plan."; }));

    controller.toggleOverlay();
    EXPECT_FALSE(controller.overlayVisible());

    // Stopping goes further than hiding: the engine and timer go too, and a later toggle no longer
    // brings the panel back.
    controller.stopOverlay();
    EXPECT_FALSE(controller.overlayEngine());
    EXPECT_FALSE(controller.overlayTimerRunning());
    controller.toggleOverlay();
    EXPECT_FALSE(controller.overlayVisible());
    EXPECT_FALSE(panel.panel());
}

struct OriginCase {
    std::string name;
    std::optional<double> x;
    std::optional<double> y;
    bool saves;  // whether hiding writes the settings
};

class OverlayOrigin : public OverlayWiring, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(OverlayOrigin, HidingSavesBothCoordinatesOnlyWhenTheyChanged) {
    config_.overlay.originX = GetParam().x;
    config_.overlay.originY = GetParam().y;
    auto& controller = make();
    controller.startOverlay();
    auto& panel = controller.overlayPanel();
    const auto anchor = panel.anchor();
    if (GetParam().x && GetParam().y) {
        EXPECT_EQ(anchor.x, *GetParam().x);
        EXPECT_EQ(anchor.y, *GetParam().y);
    }
    // With the file removed, its existence after hiding tells whether hiding wrote the settings.
    // For a saved 200, 600 the anchor is unchanged and no file appears; with just x = 200 there is
    // no saved y to match, so both coordinates are written.
    std::filesystem::remove(dir_ / "config.json");
    controller.hideOverlay();
    EXPECT_EQ(std::filesystem::exists(dir_ / "config.json"), GetParam().saves);
    // An empty optional never equals a number, so these checks also prove that both coordinates
    // are set.
    EXPECT_EQ(controller.config().overlay.originX, anchor.x);
    EXPECT_EQ(controller.config().overlay.originY, anchor.y);
}

INSTANTIATE_TEST_SUITE_P(Origins, OverlayOrigin,
                         ::testing::Values(OriginCase{"Unchanged", 200, 600, false},
                                           OriginCase{"OnlyX", 200, std::nullopt, true},
                                           OriginCase{"None", std::nullopt, std::nullopt, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(OverlayWiring, OnlyAnXLeavesThePanelAtItsOwnPlace) {
    config_.overlay.originX = 200;
    auto& first = make();
    first.startOverlay();
    const auto placed = first.overlayPanel().anchor();
    first.stopOverlay();
    // Destroys the first controller before make() builds the next; otherwise the new one would be
    // constructed while the old one still existed.
    controller_.reset();

    config_.overlay.originX.reset();
    auto& second = make();
    second.startOverlay();
    // The second start has no saved origin at all. Equal anchors mean that the lone x = 200 was
    // ignored, not combined with a default y.
    EXPECT_EQ(second.overlayPanel().anchor(), placed);
}

TEST_F(OverlayWiring, AMovedPanelIsRememberedForTheNextShow) {
    auto& controller = make();
    controller.startOverlay();
    auto& panel = controller.overlayPanel();
    const QPoint from = panel.panel()->pos();
    panel.panel()->move(from + QPoint(-120, 90));
    // No origin was saved at the start, so a value for y shows that the move has settled and been
    // recorded. The settle time is 20 ms here.
    ASSERT_TRUE(waitFor([&] { return controller.config().overlay.originY.has_value(); }));
    const auto moved = panel.anchor();
    EXPECT_EQ(controller.config().overlay.originX, moved.x);
    EXPECT_EQ(controller.config().overlay.originY, moved.y);
    EXPECT_EQ(savedConfig().overlay.originX, moved.x);
    EXPECT_EQ(savedConfig().overlay.originY, moved.y);

    controller.stopOverlay();
    controller.startOverlay();
    EXPECT_EQ(controller.overlayPanel().anchor(), moved);
}

TEST_F(OverlayWiring, TheTimerAsksForAReadingOnceOneIsDue) {
    serveModel(R"({"topic": "Budget", "conclusion": "The launch budget is four million dollars."})");
    auto& controller = make(std::chrono::milliseconds(20));
    controller.startOverlay();
    controller.appendLiveTurn("Others", 2, "The launch budget is four million dollars.");
    ASSERT_TRUE(waitFor([&] { return modelCalls() == 1; }));  // the turn's own pass reads at once
    // Long enough for several 20 ms ticks, while the test's clock stands still and no further
    // reading falls due.
    testing::spin(std::chrono::milliseconds(150));
    EXPECT_EQ(modelCalls(), 1u);  // ticks before the next reading is due ask nothing

    // Moves the clock 20 seconds on, which makes the next reading due; the request then comes from
    // a timer tick, as no new turn is added.
    clockSeconds_ = clockSeconds_ + 20.0;
    EXPECT_TRUE(waitFor([&] { return modelCalls() == 2; }));
    EXPECT_TRUE(waitFor([&] { return controller.overlayPanel().model().digest().conclusion.has_value(); }));

    controller.stopOverlay();
    // A reading would be due again by the clock, so an unchanged count shows that the stopped
    // overlay no longer ticks.
    clockSeconds_ = clockSeconds_ + 20.0;
    testing::spin(std::chrono::milliseconds(150));
    EXPECT_EQ(modelCalls(), 2u);
}

// A timer that fires on every turn of the event loop leaves a tick queued whenever the test
// stops the overlay; that tick must find the engine gone.
TEST_F(OverlayWiring, ATickQueuedWhenTheOverlayStopsAsksNothing) {
    serveModel(R"({"topic": "Budget", "conclusion": "The launch budget is four million dollars."})");
    auto& controller = make(std::chrono::milliseconds(0));
    controller.startOverlay();
    controller.appendLiveTurn("Others", 2, "The launch budget is four million dollars.");
    ASSERT_TRUE(waitFor([&] { return modelCalls() == 1; }));
    // Waits until the first reading has reached the panel, so that no reading still under way
    // could hold back the next one and hide a stray request.
    ASSERT_TRUE(waitFor([&] { return controller.overlayPanel().model().digest().conclusion.has_value(); }));

    // The clock moves before the stop and without running the event loop in between, so a tick
    // still queued would find a reading due if the engine were there.
    clockSeconds_ = clockSeconds_ + 20.0;
    controller.stopOverlay();
    testing::spin(std::chrono::milliseconds(150));
    EXPECT_EQ(modelCalls(), 1u);
}

}  // namespace
}  // namespace mirelo
