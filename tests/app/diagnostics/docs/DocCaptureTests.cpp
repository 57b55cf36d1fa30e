/*
 * Runs the documentation capture on a launched controller and inspects the pictures, messages and
 * exit status it leaves. A test usually prepares a history, launches the controller and then calls
 * capture(), in that order, because the controller has to exist before its shots are listed.
 * capture() supplies the test's streams, environment and short waits, while a test may replace the
 * list of shots or the view inside one. Some tests render a single shot directly to look into its
 * widgets. Further tests cover refusals, the choice of output folder and folders that cannot be
 * made.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/controller/StartupFixture.h"
#include "app/diagnostics/CheckLines.h"
#include "app/diagnostics/DocCapture.h"
#include "app/diagnostics/detail/FauxWindow.h"
#include "app/menubar/library/LibraryView.h"
#include "app/menubar/library/MarkdownBlockRow.h"
#include "app/menubar/library/MarkdownViewerView.h"
#include "app/menubar/popover/MenuBarView.h"
#include "app/settings/SettingsView.h"
#include "platform/foundation/FileIO.h"
#include "support/qt/TestArtefacts.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::FixedEnvironment;
namespace fs = std::filesystem;

namespace {

// In the order in which the shots are listed and taken. Tests rely on the positions: 5 to 7 are
// the popover, 9 is the transcript, and the last two are live-edge and overlay.
const std::vector<std::string> everyShot{"settings-general", "settings-voices", "settings-sorting", "settings-pipeline",
                                         "settings-about",   "menu-idle",       "menu-recording",   "remember-voice",
                                         "document-summary", "document-transcript", "live-edge",   "overlay"};

// A widget showing random grey pixels: far from blank, whatever it is drawn for.
QWidget* noise() {
    QImage picture(300, 200, QImage::Format_RGB32);
    // A fixed seed, so each run draws the same picture. Random greys hardly compress, which keeps
    // the PNG well above the size of a blank one.
    std::mt19937 random(7);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int grey = static_cast<int>(random() % 256);
            picture.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    auto* widget = new QWidget;
    // The same size as the picture, so the brush covers the widget exactly once instead of
    // repeating.
    widget->setFixedSize(picture.size());
    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(picture));
    widget->setPalette(palette);
    // Makes Qt paint the background brush also when the widget is a child inside another one.
    widget->setAutoFillBackground(true);
    // It has no parent, so whoever receives it owns it.
    return widget;
}

// A launched controller on a prepared settings file and support folder, whose history holds
// an older recording without a note and a newer one with its note filed.
class DocCaptureRun : public LaunchFixture {
protected:
    // Settings, support folder and output all point into the test's own folder before anything is
    // launched. The first two are also what the capture demands before it agrees to run.
    DocCaptureRun() {
        env_.set("MIRELO_CONFIG", (dir_ / "config.json").string());
        env_.set("MIRELO_SUPPORT_DIR", support().string());
        env_.set("MIRELO_CAPTURE_DOCS", output().string());
    }

    fs::path output() const { return dir_ / "pictures"; }

    // The two recordings; `withNote` files a note of `turns` turns for the newer one.
    void prepareHistory(bool withNote = true, int turns = 60, int summaryLines = 1) {
        // Two hours old against one hour for the next record, so the order by time is unambiguous.
        RecordingRecord older = row(RecordingRecord::Status::failed, now_.adding(-7200));
        older.title = "Standup";
        older.errorText = "interrupted before audio was saved";
        store(older);
        RecordingRecord newer = row(RecordingRecord::Status::completed, now_.adding(-3600), 4096);
        newer.title = "Onboarding flow review";
        if (withNote) {
            const fs::path note = dir_ / "notes" / "2025-12-15-1100-onboarding-flow-review.md";
            fs::create_directories(note.parent_path());
            std::string body = "---\ntitle: \"Onboarding flow review\"\nspeakers: \"Me, Dana\"\n---\n\n# Summary\n\n";
            for (int i = 0; i < summaryLines; ++i)
                body += "- The permission prompt moves after the first recording (point " + std::to_string(i + 1) +
                        ").\n\n";
            body += "# Transcript\n\n";
            for (int i = 0; i < turns; ++i) {
                // Speakers alternate and turns are ten seconds apart, six to a minute: turn 7 is
                // Dana at 1:10.
                body += "**" + std::string(i % 2 ? "Dana" : "Me") + ":** [" + std::to_string(i / 6) + ":" +
                        std::to_string(i % 6) + "0] A third of testers declined at the prompt, so we move it after the "
                        "first recording and run the walkthrough again.\n\n";
            }
            platform::foundation::FileIO::write(note, body);
            // Set only together with the file, so a record without a note has no path at all.
            newer.documentPath = note.string();
            newer.destination = "notes";
        }
        store(newer);
        newestID = newer.id;
    }

    // Streams, environment, working folder and waits are overwritten whatever the caller passed;
    // the shots and a controller of its own are kept.
    int capture(DocCapture::Options options = {}) {
        options.out = &out;
        options.err = &err;
        options.environment = &env_;
        options.workingFolder = dir_ / "work";
        // Dereferences the launched controller, so launch() has to come first. The spelled-out
        // return type keeps this a reference; a deduced one would be a copy.
        if (!options.controller) options.controller = [this]() -> AppController& { return *controller_; };
        // The event loop turns, briefly, wherever the pictures wait.
        options.settle = [](std::chrono::duration<double> length) {
            // Waits are capped at 20 ms: a pause of half a second becomes 20 ms, while a shorter
            // one keeps its length.
            QTest::qWait(static_cast<int>(std::min(length.count(), 0.02) * 1000));
        };
        return DocCapture::perform(std::move(options));
    }

    // The views that draw nothing: each drawn alone, on the controller, blank.
    std::vector<std::string> blankViews() {
        std::vector<std::string> bare;
        const auto blank = [](QWidget* view, QSize size) {
            // Takes over the view, so each one is deleted before the next is built.
            std::unique_ptr<QWidget> owned(view);
            // The given size is a lower bound: a view that asks for more gets it, and one without
            // a useful size hint still has an area to draw on.
            owned->resize(owned->sizeHint().expandedTo(size));
            return mirelo::test::TestArtefacts::isBlank(owned->grab().toImage());
        };
        if (blank(new SettingsView(*controller_, 0, true), QSize(10, 10))) bare.push_back("SettingsView");
        if (blank(new MenuBarView(*controller_, [] {}), QSize(10, 10))) bare.push_back("MenuBarView");
        if (blank(new LibraryView(*controller_), QSize(940, 640))) bare.push_back("LibraryView");
        // The viewer needs a note to open, so it is left out when the first recent entry has no
        // path.
        if (controller_->allRecents().size() > 0 && controller_->allRecents().front().path &&
            blank(new MarkdownViewerView(*controller_->allRecents().front().path, false), QSize(900, 1600)))
            bare.push_back("MarkdownViewerView");
        return bare;
    }

    std::optional<platform::foundation::Uuid> newestID;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(DocCaptureRun, EveryViewDrawsSomethingOnItsOwn) {
    prepareHistory();
    launch();
    EXPECT_EQ(blankViews(), std::vector<std::string>{});
}

TEST_F(DocCaptureRun, EveryShotOfAPreparedLibraryIsWrittenAndOverTheBlankSize) {
    prepareHistory();
    launch();
    EXPECT_EQ(capture(), 0) << err.str();

    std::vector<std::string> expected;
    for (const std::string& name : everyShot) {
        expected.push_back("  ✓ " + name + ".png");
        const fs::path file = output() / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << name;
        // Existence alone would not do, as a file can be written with nothing drawn in it.
        EXPECT_GT(fs::file_size(file), DocCapture::blankBytes) << name;
        const QImage picture(QString::fromStdString(file.string()));
        mirelo::test::TestArtefacts::keep(picture, "diagnostics-docs", QString::fromStdString(name));
    }
    expected.push_back("✓ docs capture: wrote 12/12 images to " + output().string());
    EXPECT_EQ(linesOf(out), expected);
    EXPECT_EQ(err.str(), "");
    // Listing the shots selects a record as a side effect, and that selection is still in place
    // after the capture.
    EXPECT_EQ(controller_->selectedRecordID(), newestID) << "the library opened on the newest recording";
}

// Each view's own pictures, so a view shows its result as soon as it is drawn, whatever the
// others are doing: the shots of one view, by the first letters of their names.
struct ViewShots {
    const char* view;
    std::vector<std::string> names;
};

// GoogleTest finds this by argument-dependent lookup and prints the view's name for a parameter
// instead of its raw bytes.
void PrintTo(const ViewShots& shots, std::ostream* out) { *out << shots.view; }

// Adds the parameter to the launched fixture, so the helpers above work unchanged in the
// parameterised test.
class DocCaptureViewShots : public DocCaptureRun, public ::testing::WithParamInterface<ViewShots> {};

TEST_P(DocCaptureViewShots, AreWrittenOverTheBlankSize) {
    prepareHistory();
    launch();
    DocCapture::Options options;
    // Picks from the full list and does not build shots by hand, so the poses and sizes are the
    // real ones. The result follows the order of that list, not the order of the names in the
    // parameter.
    options.shots = [](AppController& controller) {
        std::vector<DocCapture::Shot> chosen;
        for (DocCapture::Shot& shot : DocCapture::allShots(controller)) {
            const auto& names = GetParam().names;
            if (std::find(names.begin(), names.end(), shot.name) != names.end()) chosen.push_back(std::move(shot));
        }
        return chosen;
    };

    EXPECT_EQ(capture(std::move(options)), 0) << err.str();

    for (const std::string& name : GetParam().names) {
        const fs::path file = output() / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_GT(fs::file_size(file), DocCapture::blankBytes) << name;
        mirelo::test::TestArtefacts::keep(QImage(QString::fromStdString(file.string())), "diagnostics-docs",
                                          QString::fromStdString(name));
    }
}

// The last argument turns the view's name into the test's suffix, so these names have to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Views, DocCaptureViewShots,
    ::testing::Values(ViewShots{"SettingsView", {"settings-general", "settings-voices", "settings-sorting",
                                                 "settings-pipeline", "settings-about"}},
                      ViewShots{"MenuBarView", {"menu-idle", "menu-recording", "remember-voice"}},
                      ViewShots{"LibraryView", {"document-summary"}},
                      ViewShots{"MarkdownViewerView", {"document-transcript"}},
                      ViewShots{"OverlayContent", {"live-edge", "overlay"}}),
    [](const ::testing::TestParamInfo<ViewShots>& info) { return std::string(info.param.view); });

TEST_F(DocCaptureRun, AnEmptyHistoryLeavesTheNoteOutAndWritesElevenOfEleven) {
    launch();
    EXPECT_EQ(capture(), 0) << err.str();

    // A shot that is left out is not counted as a failure: the total drops to 11 along with it,
    // and the status stays 0.
    EXPECT_EQ(linesOf(out).back(), "✓ docs capture: wrote 11/11 images to " + output().string());
    EXPECT_FALSE(fs::exists(output() / "document-transcript.png"));
    EXPECT_FALSE(controller_->selectedRecordID());
}

TEST_F(DocCaptureRun, TheShotListSelectsTheNewestAndDropsTheNoteOfARecordingWithoutOne) {
    struct Case {
        bool history;
        bool withNote;
        std::size_t shots;
    };
    // Having a history without a note and having no history both give 11 shots, but only the
    // former has a record to select.
    for (const Case& c : {Case{true, true, 12}, Case{true, false, 11}, Case{false, false, 11}}) {
        freshLog();
        if (c.history) prepareHistory(c.withNote);
        launch();
        std::vector<std::string> names;
        for (const DocCapture::Shot& shot : DocCapture::allShots(*controller_)) names.push_back(shot.name);
        std::vector<std::string> expected = everyShot;
        // Position 9 is document-transcript, the one shot that needs a note.
        if (c.shots == 11) expected.erase(expected.begin() + 9);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(controller_->selectedRecordID(), c.history ? newestID : std::nullopt);
        // The cases share one support folder, so the stored records have to go before the next
        // case, which may expect none.
        fs::remove_all(support());
        newestID.reset();
    }
}

TEST_F(DocCaptureRun, PosesAccumulateInShotOrder) {
    prepareHistory();
    launch();
    // What the controller looked like at the moment a shot's view was built.
    struct Seen {
        std::string shot;
        ControllerState::Kind state;
        std::size_t suggestions;
        bool levels;
    };
    std::vector<Seen> seen;
    DocCapture::Options options;
    // Each view notes the controller as its shot left it, and draws a picture of its own.
    options.shots = [this, &seen](AppController& controller) {
        std::vector<DocCapture::Shot> shots = DocCapture::allShots(controller);
        for (DocCapture::Shot& shot : shots) {
            // Only the view is replaced, so each shot still applies its own pose. The name is
            // copied into the closure, because the shot it comes from is moved away before the
            // closure runs.
            shot.view = [this, &seen, name = shot.name] {
                seen.push_back({name, controller_->state().kind(), controller_->voiceSuggestions().size(),
                                !controller_->levels().empty() && controller_->levels().front() > 0.1f});
                // Must not count as blank, otherwise the capture would report failures and end
                // with status 1.
                return noise();
            };
        }
        return shots;
    };
    // Taken before the capture, as the baseline for the settings shots, which are expected to
    // leave the state alone.
    const ControllerState::Kind launched = controller_->state().kind();

    EXPECT_EQ(capture(std::move(options)), 0) << err.str();

    using Kind = ControllerState::Kind;
    ASSERT_EQ(seen.size(), 12u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i].state, launched) << seen[i].shot;
    // Each popover shot changes the controller for those after it: armed, then recording with
    // levels, then armed again with one voice suggestion. Later shots lose the suggestion but keep
    // the levels, so moving a shot in the list can change what it shows.
    EXPECT_EQ(seen[5].state, Kind::armed);
    EXPECT_EQ(seen[6].state, Kind::recording);
    EXPECT_TRUE(seen[6].levels);
    EXPECT_EQ(seen[7].state, Kind::armed);
    EXPECT_EQ(seen[7].suggestions, 1u);
    for (std::size_t i = 8; i < 12; ++i) {
        EXPECT_EQ(seen[i].state, Kind::armed) << seen[i].shot;
        EXPECT_EQ(seen[i].suggestions, 0u) << seen[i].shot;
        EXPECT_TRUE(seen[i].levels) << "the recording's levels stay: " << seen[i].shot;
    }
}

TEST_F(DocCaptureRun, ABlankShotIsReportedAndSkippedWhileTheOthersAreWritten) {
    launch();
    DocCapture::Options options;
    options.shots = [](AppController& controller) {
        std::vector<DocCapture::Shot> shots = DocCapture::allShots(controller);
        // The last two shots, live-edge and overlay. The first gets an empty view and the second
        // stays as it is, which shows that a failure does not stop the rest.
        std::vector<DocCapture::Shot> chosen{shots[shots.size() - 2], shots.back()};
        chosen[0].view = [] {
            auto* empty = new QWidget;
            empty->setFixedSize(620, 200);
            return empty;
        };
        return chosen;
    };

    EXPECT_EQ(capture(std::move(options)), 1);

    const std::vector<std::string> errors = linesOf(err);
    ASSERT_EQ(errors.size(), 2u) << err.str();
    // The byte count is left open, since it depends on how the PNG was encoded.
    EXPECT_TRUE(errors[0].starts_with("  ! live-edge rendered blank (") && errors[0].ends_with(" bytes)")) << errors[0];
    EXPECT_EQ(errors[1], "  ✗ failed to render live-edge");
    // The failed shot stays in the total, giving 1/2, unlike a shot that was never listed.
    EXPECT_EQ(linesOf(out), (std::vector<std::string>{"  ✓ overlay.png",
                                                      "✓ docs capture: wrote 1/2 images to " + output().string()}));
    EXPECT_FALSE(fs::exists(output() / "live-edge.png"));
    EXPECT_GT(fs::file_size(output() / "overlay.png"), DocCapture::blankBytes);
    mirelo::test::TestArtefacts::keep(QImage(QString::fromStdString((output() / "overlay.png").string())),
                                      "diagnostics-docs", "overlay");
}

// The picture's pixels in a rectangle given in points: whether they are all one colour.
bool oneColour(const QImage& picture, QRect points) {
    // Points become pixels by doubling, so 900 by 470 points are 1800 by 940 pixels. The rectangle
    // must not be empty and has to lie inside the picture, as its first pixel is the reference for
    // all the others.
    const QRect area(points.topLeft() * 2, points.size() * 2);
    const QRgb first = picture.pixel(area.topLeft());
    // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != first) return false;
    return true;
}

QImage picture(const fs::path& file) { return QImage(QString::fromStdString(file.string())); }

// Chrome painted around a view that draws nothing is still nothing: such a shot is blank.
TEST_F(DocCaptureRun, AViewThatDrawsNothingIsBlankWhateverChromeSurroundsIt) {
    launch();
    DocCapture::Options options;
    options.shots = [](AppController&) {
        return std::vector<DocCapture::Shot>{{"empty-window", std::nullopt, std::nullopt, 0, [] {
                                                  auto* empty = new QWidget;
                                                  // The name marks the widget whose drawing counts.
                                                  // The window around it paints a title bar, so the
                                                  // picture as a whole is not uniform, and the message
                                                  // therefore speaks of the view and gives no byte
                                                  // count.
                                                  empty->setObjectName(QString::fromLatin1(DocCapture::subjectName));
                                                  empty->setFixedSize(600, 300);
                                                  return static_cast<QWidget*>(
                                                      new mirelo::detail::FauxWindow(QStringLiteral("Empty"), empty));
                                              }}};
    };
    EXPECT_EQ(capture(std::move(options)), 1);
    EXPECT_EQ(linesOf(err), (std::vector<std::string>{"  ! empty-window rendered blank (nothing drawn in its view)",
                                                      "  ✗ failed to render empty-window"}));
    EXPECT_FALSE(fs::exists(output() / "empty-window.png"));
}

// A short note has nothing 720 points down: the slice shows the note's end instead of nothing.
TEST_F(DocCaptureRun, TheTranscriptOfAShortNoteShowsItsText) {
    // Two turns and a single summary point, a note far shorter than the slice's usual starting
    // depth.
    prepareHistory(true, 2);
    launch();
    DocCapture::Options options;
    options.shots = [](AppController& controller) {
        std::vector<DocCapture::Shot> chosen;
        for (DocCapture::Shot& shot : DocCapture::allShots(controller))
            if (shot.name == "document-transcript") chosen.push_back(std::move(shot));
        return chosen;
    };
    EXPECT_EQ(capture(std::move(options)), 0) << err.str();
    const QImage shot = picture(output() / "document-transcript.png");
    ASSERT_FALSE(shot.isNull());
    // Below the window's padding and title bar: the slice of the note, 900 by 470 points.
    const int top = static_cast<int>(mirelo::detail::FauxWindow::padding + mirelo::detail::FauxWindow::titleBarHeight);
    const int left = static_cast<int>(mirelo::detail::FauxWindow::padding);
    EXPECT_FALSE(oneColour(shot, QRect(left, top, 900, 470)));
    mirelo::test::TestArtefacts::keep(shot, "diagnostics-docs", "document-transcript-short");
}

// However long the summary above it, the transcript shot shows the note's transcript: its
// heading and first turn lie in the slice, the summary's first point does not.
TEST_F(DocCaptureRun, TheTranscriptShotShowsTheTranscript) {
    // One, a dozen and sixty summary points push the transcript's heading to very different
    // depths, so a slice at a fixed depth could not satisfy every round.
    for (const int summaryLines : {1, 12, 60}) {
        SCOPED_TRACE(summaryLines);
        freshLog();
        prepareHistory(true, 60, summaryLines);
        launch();
        std::vector<DocCapture::Shot> shots = DocCapture::allShots(*controller_);
        const auto shot = std::find_if(shots.begin(), shots.end(), [](const auto& s) { return s.name == "document-transcript"; });
        ASSERT_NE(shot, shots.end());
        // Receives the rendered widgets and keeps them alive after render() returns, so their
        // layout can still be examined; the last entry is the one just drawn.
        std::vector<std::unique_ptr<QWidget>> kept;
        // render() is called without perform() here, so the folder is made by the test.
        fs::create_directories(output());
        ASSERT_TRUE(DocCapture::render(*shot, output() / "document-transcript.png", *controller_,
                                       [](std::chrono::duration<double>) { QTest::qWait(20); }, err, kept))
            << err.str();
        const QWidget* slice = kept.back()->findChild<QWidget*>(QString::fromLatin1(DocCapture::subjectName));
        ASSERT_NE(slice, nullptr);
        // Translates the row's rectangle into the slice's coordinates. Touching the visible part
        // is enough, so a row that is cut at an edge counts as shown.
        const auto shown = [&](const MarkdownBlockRow* row) {
            const QRect place(row->mapTo(slice, QPoint(0, 0)), row->size());
            return place.intersects(slice->rect());
        };
        const MarkdownBlockRow* heading = nullptr;
        const MarkdownBlockRow* firstTurn = nullptr;
        const MarkdownBlockRow* firstPoint = nullptr;
        for (const MarkdownBlockRow* row : slice->findChildren<MarkdownBlockRow*>()) {
            if (row->block().text == "Transcript") heading = row;
            if (!firstTurn && row->block().kind == MarkdownBlock::Kind::turn) firstTurn = row;
            if (!firstPoint && row->block().kind == MarkdownBlock::Kind::bullet) firstPoint = row;
        }
        // All three must have been found before the checks below dereference them.
        ASSERT_TRUE(heading && firstTurn && firstPoint);
        EXPECT_TRUE(shown(heading));
        EXPECT_TRUE(shown(firstTurn));
        EXPECT_GE(heading->mapTo(slice, QPoint(0, 0)).y(), 0) << "the heading is not cut";
        // With a single point the summary is so short that it may still share the slice with the
        // heading, so nothing is claimed for that round.
        if (summaryLines > 1) {
            EXPECT_FALSE(shown(firstPoint)) << "the summary is above the slice";
        }
        mirelo::test::TestArtefacts::keep(picture(output() / "document-transcript.png"), "diagnostics-docs",
                                          QString("document-transcript-summary-%1").arg(summaryLines));
        // The controller is let go before its support folder is deleted, and the notes go too, so
        // the next round starts with a fresh history.
        controller_.reset();
        fs::remove_all(support());
        fs::remove_all(dir_ / "notes");
    }
}

// The window pictures keep their title bar: a shot's size is the least the picture has, and a
// larger window is never cut. The popover's microphone is drawn where the popover lays it out.
TEST_F(DocCaptureRun, WindowsKeepTheirTitleBarAndThePopoverItsMicrophone) {
    prepareHistory();
    launch();
    EXPECT_EQ(capture(), 0) << err.str();
    // Padding lies on both sides, so it counts twice in each direction.
    const double chrome = 2 * mirelo::detail::FauxWindow::padding;
    for (const auto& [name, content] : std::vector<std::pair<std::string, QSize>>{{"document-summary", {940, 640}},
                                                                                   {"document-transcript", {900, 470}}}) {
        const QImage shot = picture(output() / (name + ".png"));
        // Two pixels per point, and a lower bound only, since a window may turn out larger than
        // its content asks for.
        EXPECT_GE(shot.width(), 2 * (content.width() + chrome)) << name;
        EXPECT_GE(shot.height(), 2 * (content.height() + chrome + mirelo::detail::FauxWindow::titleBarHeight)) << name;
        // The first of the three lights, in the middle of the title bar.
        const QColor light = shot.pixelColor(static_cast<int>(2 * (mirelo::detail::FauxWindow::padding + 22)),
                                             static_cast<int>(2 * (mirelo::detail::FauxWindow::padding + 20)));
        // Strong red with little green is the light's colour; had the top been cut off, this spot
        // would show something else.
        EXPECT_GT(light.red(), 200) << name;
        EXPECT_LT(light.green(), 140) << name;
    }

    // The idle popover, rendered as the capture renders it: its microphone lies inside the
    // state icon's place.
    controller_->poseForCapture(CapturePose::watching);
    // Keeps the popover's widgets, so the icon's place is taken from the very layout that was
    // drawn. The output folder already exists from the capture above.
    std::vector<std::unique_ptr<QWidget>> kept;
    const DocCapture::Shot idle = DocCapture::menuShot("menu-idle-again", *controller_, CapturePose::watching);
    ASSERT_TRUE(DocCapture::render(idle, output() / "menu-idle-again.png", *controller_,
                                   [](std::chrono::duration<double>) { QTest::qWait(20); }, err, kept));
    const QWidget* icon = kept.back()->findChild<QWidget*>(QStringLiteral("stateIcon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->isVisible());
    const QImage shot = picture(output() / "menu-idle-again.png");
    // The icon's place is mapped to the outermost widget, whose top left is the picture's own. A
    // single colour there would mean that the microphone was not drawn.
    EXPECT_FALSE(oneColour(shot, QRect(icon->mapTo(kept.back().get(), QPoint(0, 0)), icon->size())));
}

TEST_F(DocCaptureRun, WithoutBothRedirectionsItRefusesAndTouchesNothing) {
    struct Case {
        std::optional<std::string> config;
        std::optional<std::string> support;
        std::string missing;
    };
    // An empty value counts as unset, and the message names just the variables that are missing,
    // joined by "and" when both are.
    for (const Case& c : {Case{std::nullopt, std::nullopt, "MIRELO_CONFIG and MIRELO_SUPPORT_DIR"},
                          Case{std::nullopt, "/tmp/support", "MIRELO_CONFIG"},
                          Case{"/tmp/config.json", std::nullopt, "MIRELO_SUPPORT_DIR"},
                          Case{"", "/tmp/support", "MIRELO_CONFIG"},
                          Case{"/tmp/config.json", "", "MIRELO_SUPPORT_DIR"}}) {
        out.str("");
        err.str("");
        // A new environment is needed, as the fixture's own already has both variables. For the
        // same reason perform() is called directly, since capture() would put the fixture's
        // environment back.
        FixedEnvironment environment{{"MIRELO_CAPTURE_DOCS", output().string()}};
        if (c.config) environment.set("MIRELO_CONFIG", *c.config);
        if (c.support) environment.set("MIRELO_SUPPORT_DIR", *c.support);
        bool controllerMade = false;
        DocCapture::Options options;
        options.out = &out;
        options.err = &err;
        options.environment = &environment;
        // The controller is handed over as a function, so the flag reveals whether it was ever
        // asked for. The refusal has to come first, before a launch could read a library.
        options.controller = [&]() -> AppController& {
            controllerMade = true;
            return launch();
        };
        EXPECT_EQ(DocCapture::perform(std::move(options)), 2);
        EXPECT_EQ(err.str(), "✗ docs capture: " + c.missing +
                                 " unset — refusing to photograph the real library. Point both at a prepared settings "
                                 "file and support folder.\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(controllerMade);
        EXPECT_FALSE(fs::exists(output()));
    }
}

TEST_F(DocCaptureRun, TheOutputFolderFollowsTheVariable) {
    const fs::path working = dir_ / "work";
    struct Case {
        std::optional<std::string> value;
        fs::path folder;
    };
    // An absent or empty value, "1" and "true" in either case mean the default folder under the
    // working one. Anything else is a path: a leading tilde expands to HOME, and " 1" is not
    // trimmed, so it names a folder.
    for (const Case& c : {Case{std::nullopt, working / "docs/images"}, Case{"", working / "docs/images"},
                          Case{"1", working / "docs/images"}, Case{"true", working / "docs/images"},
                          Case{"TRUE", working / "docs/images"}, Case{"~/guide/pictures", dir_ / "home/guide/pictures"},
                          Case{" 1", " 1"}, Case{(dir_ / "shots").string(), dir_ / "shots"}}) {
        FixedEnvironment environment{{"HOME", (dir_ / "home").string()}};
        if (c.value) environment.set("MIRELO_CAPTURE_DOCS", *c.value);
        EXPECT_EQ(DocCapture::resolveOutputDir(environment, working), c.folder) << c.value.value_or("(absent)");
    }
}

TEST_F(DocCaptureRun, AnExistingFolderIsUsedAndAFolderThatCannotBeMadeEndsWithStatusOne) {
    launch();
    DocCapture::Options onlyOverlay;
    // The last shot is the overlay; a single one is enough here, as the folder is what matters.
    onlyOverlay.shots = [](AppController& controller) { return std::vector<DocCapture::Shot>{DocCapture::allShots(controller).back()}; };
    fs::create_directories(output());
    platform::foundation::FileIO::write(output() / "overlay.png", "old");
    // Passed by value, so the same options serve both calls.
    EXPECT_EQ(capture(onlyOverlay), 0) << err.str();
    EXPECT_GT(fs::file_size(output() / "overlay.png"), DocCapture::blankBytes) << "replaced";

    out.str("");
    err.str("");
    // A regular file stands where a parent folder is needed, so creating the folder below it has
    // to fail.
    platform::foundation::FileIO::write(dir_ / "plain-file", "x");
    env_.set("MIRELO_CAPTURE_DOCS", (dir_ / "plain-file" / "pictures").string());
    EXPECT_EQ(capture(onlyOverlay), 1);
    // What follows the colon is the system's own wording and is not compared.
    EXPECT_TRUE(err.str().starts_with("✗ docs capture: cannot create " + (dir_ / "plain-file" / "pictures").string() + ": "))
        << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
