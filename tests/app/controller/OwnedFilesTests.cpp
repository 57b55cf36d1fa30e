// The files the app keeps for the user, damaged before a start or while it runs: what a start
// cannot read in full is said once and kept aside before anything is saved over it; a file
// damaged while the app runs is kept aside before what the app holds goes over it, and said.
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <thread>

#include "app/controller/KeptCopies.h"
#include "app/controller/MainThread.h"
#include "app/controller/StartupFixture.h"
#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FileDamage.h"
#include "support/FileSpoilers.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using testing::FileDamage;

using testing::copiesOf;
using testing::expectOneNewCopy;

class OwnedFiles : public testing::LaunchFixture {
protected:
    // The file on disk damaged in the round's form (the kinds in turn), with the copies that
    // were beside it before.
    struct Damaged {
        FileDamage::Form form;
        std::set<fs::path> copiesBefore;
    };
    static Damaged damageOnDisk(FileDamage& damage, const fs::path& file, int round) {
        auto form = damage.of(FileIO::read(file), FileDamage::allKinds[round % 5]);
        FileIO::write(file, form.bytes);
        return {std::move(form), copiesOf(file)};
    }
    // The notice of a file kept aside while the app runs, naming the file and its copy.
    static void expectKeptAsideNotice(const AppController& controller, const std::string& name) {
        ASSERT_TRUE(controller.lastError());
        const std::string& notice = *controller.lastError();
        EXPECT_EQ(notice.rfind(name + " could not be read in full (", 0), 0u) << notice;
        EXPECT_NE(notice.find("The original is kept beside it as " + name + ".corrupt-"), std::string::npos) << notice;
    }

    // A launch on a support folder of its own: the voice and attribution stores are one per
    // file for the whole process.
    AppController& launchOn(const fs::path& support, bool withConfig = true) {
        auto options = this->options();
        options.supportDir = support;
        return launch(options, withConfig);
    }

    // Runs what the main thread was handed before now (the posts are run in order).
    static void runPosted(AppController& controller) {
        bool ran = false;
        MainThread::post(&controller, [&ran] { ran = true; });
        ASSERT_TRUE(testing::waitFor([&] { return ran; }));
    }
};

// Every notice the controller shows, in order: each new text lastError takes.
class Notices {
public:
    explicit Notices(AppController& controller)
        : connection_(QObject::connect(&controller, &AppController::changed, [this, &controller] {
              if (controller.lastError() && controller.lastError() != last_) shown_.push_back(*controller.lastError());
              last_ = controller.lastError();
          })) {}
    ~Notices() { QObject::disconnect(connection_); }
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    // The notices that hold `piece`.
    std::vector<std::string> with(const std::string& piece) const {
        std::vector<std::string> found;
        for (const auto& notice : shown_)
            if (notice.find(piece) != std::string::npos) found.push_back(notice);
        return found;
    }

private:
    QMetaObject::Connection connection_;
    std::optional<std::string> last_;
    std::vector<std::string> shown_;
};

// A voices or attributions file of the app's, and a change the app saves into it.
struct StoreFile {
    const char* name;
    const char* area;  // of the store's log lines
    FileDamage::SpoilElement spoil;
    std::function<void(AppController&, int n)> change;
    std::function<std::size_t(const fs::path& file)> held;  // what a fresh read holds
};

MeetingAttribution heardIn(int n) {
    MeetingAttribution record;
    record.recordingID = "R-" + std::to_string(n);
    record.meetingDate = platform::foundation::Date::fromUnixSeconds(1765800000 + n);
    record.speakers.push_back({"Speaker 1", {0.5f, 0.25f}, std::nullopt, false});
    return record;
}

const std::vector<StoreFile>& storeFiles() {
    static const std::vector<StoreFile> files{
        {"speakers.json", "voices", testing::FileSpoilers::voices,
         [](AppController& controller, int n) {
             EXPECT_TRUE(controller.speakerStore().enroll("Person " + std::to_string(n), {1.0f, float(n)}));
         },
         [](const fs::path& file) { return SpeakerProfileStore(file).profiles().size(); }},
        {"attributions.json", "attributions", testing::FileSpoilers::attributions,
         [](AppController& controller, int n) { controller.attributionStore().record(heardIn(n)); },
         [](const fs::path& file) { return AttributionStore(file).all().size(); }},
    };
    return files;
}

struct OwnedFile {
    const char* name;
    const char* notice;     // how the notice begins
    bool replacedAtStart;   // kept aside and replaced as the app starts, else at the next change
    FileDamage::SpoilElement spoil;
    std::function<fs::path(const fs::path& support)> writeGood;  // the file, written
    std::function<void(AppController&)> change;  // a change the app saves into it
};

// Each file the app keeps, damaged before a start in every form: the start says so once, in the
// file's words; settings and history are kept aside and replaced at once, voices and who was
// heard when they next change, the copy holding the damaged file byte for byte. The next start
// reads the file in full and says nothing.
TEST_F(OwnedFiles, AFileDamagedBeforeAStartIsSaidOnceAndKeptAsideBeforeItIsReplaced) {
    const std::vector<OwnedFile> files{
        {"config.json", "The settings file config.json could not be read in full (", true,
         testing::FileSpoilers::settings,
         [this](const fs::path&) {
             testing::writeConfig(dir_ / "config.json", config_);
             return dir_ / "config.json";
         },
         [](AppController& controller) {
             AppConfig change = controller.config();
             change.recentsLimit = 9;
             controller.setConfig(change);
         }},
        {"history.json", "The recordings list history.json could not be read (", true,
         testing::FileSpoilers::history,
         [this](const fs::path& support) {
             HistoryStore rows(support / "history.json", {});
             for (int i = 0; i < 3; ++i) rows.upsert(row(RecordingRecord::Status::completed, now_.adding(-600 * i)));
             return support / "history.json";
         },
         [this](AppController& controller) {
             controller.history().upsert(row(RecordingRecord::Status::completed, now_));
         }},
        {"speakers.json", "The remembered voices speakers.json could not be read in full (", false,
         testing::FileSpoilers::voices,
         [](const fs::path& support) {
             SpeakerProfileStore voices(support / "speakers.json");
             voices.enroll("Ana", {1.0f, 0.0f});
             voices.enroll("Bo", {0.0f, 1.0f});
             return support / "speakers.json";
         },
         [](AppController& controller) { controller.speakerStore().enroll("Cy", {0.5f, 0.5f}); }},
        {"attributions.json", "The list of who was heard in each recording attributions.json could not be read in full (",
         false, testing::FileSpoilers::attributions,
         [this](const fs::path& support) {
             AttributionStore heard(support / "attributions.json");
             for (int i = 0; i < 2; ++i) {
                 MeetingAttribution record;
                 record.recordingID = "R-" + std::to_string(i);
                 record.meetingDate = now_.adding(-60 * i);
                 record.speakers.push_back({"Speaker 1", {0.5f, 0.5f}, std::nullopt, false});
                 heard.record(record);
             }
             return support / "attributions.json";
         },
         [this](AppController& controller) {
             MeetingAttribution record;
             record.recordingID = "R-new";
             record.meetingDate = now_;
             record.speakers.push_back({"Me", {0.25f, 0.5f}, std::nullopt, true});
             controller.attributionStore().record(record);
         }},
    };
    int launches = 0;
    for (const auto& file : files) {
        FileDamage damage(3120 + launches, file.spoil);
        for (const auto kind : FileDamage::allKinds) {
            const fs::path support = dir_ / ("support-" + std::to_string(++launches));
            fs::create_directories(support);
            const fs::path path = file.writeGood(support);
            const auto form = damage.of(FileIO::read(path), kind);
            SCOPED_TRACE(std::string(file.name) + ": " + form.describe());
            FileIO::write(path, form.bytes);
            if (std::string(file.name) != "config.json") testing::writeConfig(dir_ / "config.json", config_);
            freshLog();
            const auto beforeStart = copiesOf(path);

            auto& controller = launchOn(support, false);
            ASSERT_TRUE(controller.lastError()) << file.name;
            const std::string notice = *controller.lastError();
            const auto at = notice.find(file.notice);
            EXPECT_NE(at, std::string::npos) << notice;
            EXPECT_EQ(notice.find(file.notice, at + 1), std::string::npos) << "said twice: " << notice;
            if (file.replacedAtStart) {
                expectOneNewCopy(path, beforeStart, form.bytes);
                EXPECT_NE(notice.find("The original is kept beside it as " + path.filename().string() + ".corrupt-"),
                          std::string::npos)
                    << notice;
            } else {
                EXPECT_EQ(copiesOf(path), beforeStart);
                EXPECT_EQ(FileIO::read(path), form.bytes) << "written over at the start";
            }
            const auto before = copiesOf(path);
            file.change(controller);
            if (!file.replacedAtStart) expectOneNewCopy(path, before, form.bytes);
            EXPECT_EQ(copiesOf(path).size(), beforeStart.size() + 1);

            controller_.reset();
            auto& again = launchOn(support, false);
            if (again.lastError()) {
                EXPECT_EQ(again.lastError()->find(path.filename().string()), std::string::npos) << *again.lastError();
            }
            controller_.reset();
        }
    }
}

// history.json damaged while the app runs (every form of damage): the list in force stays, and
// the next change keeps the damaged file aside before the list goes over it, telling the user
// once, naming the copy.
TEST_F(OwnedFiles, AHistoryDamagedWhileTheAppRunsIsKeptAsideBeforeTheNextChange) {
    const fs::path support = dir_ / "support";
    fs::create_directories(support);
    {
        HistoryStore rows(support / "history.json", {});
        for (int i = 0; i < 3; ++i) rows.upsert(row(RecordingRecord::Status::completed, now_.adding(-600 * i)));
    }
    auto& controller = launchOn(support);
    const auto path = controller.history().url();
    FileDamage damage(7702, testing::FileSpoilers::history);
    for (int round = 0; round < 10; ++round) {
        const auto [form, before] = damageOnDisk(damage, path, round);
        SCOPED_TRACE(form.describe());
        const auto held = controller.history().records();

        const std::string title = "Renamed " + std::to_string(round);
        controller.rename(held.at(0).id, title);
        expectOneNewCopy(path, before, form.bytes);
        expectKeptAsideNotice(controller, "history.json");
        const auto onDisk = HistoryStore(path, {}).records();
        ASSERT_EQ(onDisk.size(), held.size());
        EXPECT_EQ(onDisk.at(0).title, title);

        const auto kept = copiesOf(path);
        controller.rename(held.at(1).id, title);  // the file it wrote itself: nothing more kept
        EXPECT_EQ(copiesOf(path), kept);
    }
}

// speakers.json and attributions.json damaged while the app runs (every form of damage), and
// then changed, from the main thread or from a worker as the pipeline and the diarizers change
// them: what the store holds stays and goes over the file, the damaged file is kept aside
// first, and the popover says so once, naming the copy; the store's line goes to the app's log.
// A change of the file the app wrote itself keeps nothing and says nothing.
TEST_F(OwnedFiles, AVoicesOrAttributionsFileDamagedWhileTheAppRunsIsKeptAsideAndSaidOnce) {
    int launches = 0;
    for (const auto& file : storeFiles()) {
        const fs::path support = dir_ / ("support-" + std::to_string(++launches));
        auto& controller = launchOn(support);
        const Notices notices(controller);
        const fs::path path = support / file.name;
        int changes = 0;
        file.change(controller, ++changes);
        file.change(controller, ++changes);
        FileDamage damage(9140 + launches, file.spoil);
        for (int round = 0; round < 10; ++round) {
            const auto [form, before] = damageOnDisk(damage, path, round);
            const bool fromWorker = round % 2 == 1;
            SCOPED_TRACE(std::string(file.name) + (fromWorker ? " from a worker, " : ", ") + form.describe());
            log().clear();

            if (fromWorker) {
                std::thread worker([&] { file.change(controller, ++changes); });
                worker.join();
            } else {
                file.change(controller, ++changes);
            }
            expectOneNewCopy(path, before, form.bytes);
            EXPECT_EQ(file.held(path), static_cast<std::size_t>(changes));
            const std::string said = std::string(file.name) + " could not be read in full (";
            ASSERT_TRUE(testing::waitFor([&] { return notices.with(said).size() == std::size_t(round + 1); }));
            expectKeptAsideNotice(controller, file.name);
            const auto kept = copiesOf(path);
            fs::path copy;
            for (const auto& candidate : kept)
                if (FileIO::read(candidate) == form.bytes) copy = candidate;
            ASSERT_FALSE(copy.empty());
            EXPECT_NE(controller.lastError()->find("kept beside it as " + copy.filename().string() + "."),
                      std::string::npos)
                << *controller.lastError();
            EXPECT_EQ(log().count(std::string(file.area) + ": " + said), 1);
            EXPECT_EQ(log().count((before.count(copy) ? "the original is kept already as " : "kept the original as ") +
                                  copy.filename().string() + " before replacing it"),
                      1);

            file.change(controller, ++changes);  // the file it wrote itself
            runPosted(controller);
            EXPECT_EQ(copiesOf(path), kept);
            EXPECT_EQ(notices.with(said).size(), std::size_t(round + 1));
        }
    }
}

// Two controllers one after the other in one process, on the same support folder, as a relaunch
// in the tests: the stores, the process's, tell the controller in force (its log, its notice)
// and never the one that has gone.
TEST_F(OwnedFiles, TheStoresTellTheControllerInForceAndNeverOneThatHasGone) {
    const fs::path support = dir_ / "support";
    auto& first = launchOn(support);
    for (const auto& file : storeFiles()) file.change(first, 1);
    LogLines& firstLog = log();
    controller_.reset();
    firstLog.clear();
    // What the first controller's memory held is taken by something else before the next one
    // comes, so that nothing still holding on to the first reaches the second by chance.
    const auto taken = std::make_unique<std::array<std::byte, sizeof(AppController)>>();

    freshLog();
    auto& second = launchOn(support);
    const Notices notices(second);
    int changes = 1;
    FileDamage damage(4242, {});
    for (const auto& file : storeFiles()) {
        const fs::path path = support / file.name;
        const auto before = copiesOf(path);
        const auto form = damage.of(FileIO::read(path), FileDamage::Kind::notJson);
        SCOPED_TRACE(std::string(file.name) + ": " + form.describe());
        FileIO::write(path, form.bytes);
        std::thread worker([&] { file.change(second, ++changes); });
        worker.join();

        expectOneNewCopy(path, before, form.bytes);
        const std::string said = std::string(file.name) + " could not be read in full (";
        ASSERT_TRUE(testing::waitFor([&] { return notices.with(said).size() == 1; }));
        expectKeptAsideNotice(second, file.name);
        EXPECT_EQ(log().count(std::string(file.area) + ": " + said), 1);
    }
    second.speakerStore().enroll("Ana", {1.0f, std::nanf("")});  // refused, and logged
    EXPECT_EQ(log().count("voices: refused a voice sample for \"Ana\""), 1);
    EXPECT_TRUE(firstLog.lines().empty()) << firstLog.lines().front();
}

// The held pieces' list damaged while the app holds pieces (every form of damage): the next
// change of the pieces keeps the damaged list aside before the pieces held go over it, and the
// user is told, naming the copy.
TEST_F(OwnedFiles, AHeldPiecesListDamagedWhileTheAppRunsIsKeptAsideBeforeTheNextChange) {
    auto& controller = launch();
    const auto list = relaunchFiles().fragmentsURL();
    const auto piece = [&](int n) {
        CarriedFragment fragment;
        fragment.startedAt = now_.adding(-60 * n);
        fragment.micAudioURL =
            platform::foundation::Url::fileURL(writeBytes(captures() / ("piece-" + std::to_string(n)) / "audio.caf", 4000));
        return fragment;
    };
    std::vector<CarriedFragment> held{piece(0)};
    controller.setCarriedFragments(held);
    FileDamage damage(2718, testing::FileSpoilers::relaunch);
    for (int round = 0; round < 10; ++round) {
        const auto [form, before] = damageOnDisk(damage, list, round);
        SCOPED_TRACE(form.describe());

        held.push_back(piece(round + 1));
        controller.setCarriedFragments(held);
        expectOneNewCopy(list, before, form.bytes);
        expectKeptAsideNotice(controller, "fragments.json");
        EXPECT_EQ(relaunchFiles().loadFragments().size(), held.size());
    }
}

}  // namespace
}  // namespace mirelo
