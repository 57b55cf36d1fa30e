// routing.json as the user's file: hand edits made while the app runs are read again before
// filing and re-sorting, and a file that did not read in full is kept aside under the name the
// notice gives.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <random>
#include <set>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/config/RoutingStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FileDamage.h"
#include "support/FileSpoilers.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Url;
using platform::foundation::Uuid;

// A controller whose runs file notes for real under a knowledge root of the test's own; its
// clock stands still, so every copy kept aside in one test would get the same name.
class RoutingFile : public ::testing::Test {
protected:
    RoutingFile() {
        testing::writeConfig(dir / "config.json", testing::filingConfig(root, "Budget review"));
        relaunch();
        FileIO::write(audio, "audio bytes");
    }
    // A new start of the app on the same files.
    void relaunch() {
        controller.reset();
        auto options = testing::testOptions(dir.path(), log);
        options.clock = [] { return Date::fromUnixSeconds(1765800000); };
        controller = std::make_unique<AppController>(std::move(options));
    }
    // The copies kept aside beside routing.json.
    std::vector<fs::path> copies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file().parent_path()))
            if (entry.path().filename().string().starts_with("routing.json.corrupt-")) found.push_back(entry.path());
        return found;
    }

    fs::path file() const { return RoutingStore(root).fileURL(); }
    // Changes routing.json as an editor would: the text rewritten in place.
    void editByHand(const std::function<void(Json&)>& change) {
        Json json = JsonText::parse(FileIO::read(file()));
        change(json);
        FileIO::write(file(), JsonText::write(json, {.pretty = true}));
    }
    // A new recording, processed and filed; its row once the run is over.
    RecordingRecord fileOne() {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = "Recording";
        row.recordedAt = Date::fromUnixSeconds(1765790000 + 60 * static_cast<int>(controller->history().records().size()));
        row.status = RecordingRecord::Status::processing;
        controller->history().upsert(row);
        Recording recording;
        recording.id = Uuid::random();
        recording.audioURL = Url::fileURL(audio);
        recording.startedAt = row.recordedAt;
        recording.endedAt = row.recordedAt.adding(60);
        controller->runPipeline(recording, row.id, std::nullopt, 0);
        EXPECT_TRUE(testing::waitFor([&] { return testing::idle(*controller); }));
        return *controller->history().record(row.id);
    }
    bool resortNow(const Uuid& id) {
        std::optional<bool> moved;
        controller->resort(id, [&](bool result) { moved = result; });
        EXPECT_TRUE(testing::waitFor([&] { return moved.has_value(); }));
        return moved.value_or(false);
    }

    testing::TempDir dir;
    fs::path root = dir / "kb";
    fs::path audio = dir / "audio.wav";
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

// Each round edits routing.json by hand (a new destination for the note's words, or sorting
// off with a new fallback folder), then files a new recording or re-sorts the last one: the
// edit always decides where the note goes, without a setting changed in between.
TEST_F(RoutingFile, AHandEditHoldsForTheNextFilingAndReSort) {
    ASSERT_TRUE(fs::exists(file()));  // seeded at the start
    std::mt19937 random(126);
    const std::vector<std::string> words = {"clients", "acme", "planning", "q3", "board", "hr", "ops", "retro"};
    std::optional<Uuid> last;
    for (int round = 0; round < 12; ++round) {
        const std::string folder = words[random() % words.size()] + "-" + std::to_string(round) + "/";
        const bool sortingOff = random() % 3 == 0;
        const bool resorting = last && round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + folder + (sortingOff ? " as the fallback" : "") +
                     (resorting ? ", re-sorted" : ", filed"));
        editByHand([&](Json& json) {
            json["mode"] = sortingOff ? "off" : "automatic";
            if (sortingOff)
                json["fallback"] = folder;
            else
                json["destinations"] = Json::array({Json{{"path", folder}, {"keywords", Json::array({"budget"})}}});
        });

        std::string destination;
        if (resorting) {
            ASSERT_TRUE(resortNow(*last)) << ::testing::PrintToString(log.lines());
            destination = controller->history().record(*last)->destination.value_or("");
        } else {
            const RecordingRecord filed = fileOne();
            ASSERT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
            destination = filed.destination.value_or("");
            last = filed.id;
        }
        EXPECT_EQ(destination, folder);
        const auto row = *controller->history().record(*last);
        ASSERT_TRUE(row.documentPath);
        EXPECT_EQ(fs::path(*row.documentPath).parent_path(), root / fs::path(folder).parent_path());
        EXPECT_EQ(controller->routing().mode, sortingOff ? RoutingConfig::Mode::off : RoutingConfig::Mode::automatic);
    }
}

// Each time a change is made over a routing.json that does not read in full, the notice names
// the copy that was actually written beside it (the clock stands still, so later copies get
// "-2", "-3", ...), and that copy holds the file as it was.
TEST_F(RoutingFile, TheNoticeNamesTheCopyActuallyKept) {
    const std::vector<std::string> lossy = {
        "{\"sessions\": \"none\", \"fallback\": \"x/\"}", "{ broken", "", "[\"a list\"]",
        "{\"destinations\": [{\"path\": 3}]}", "{\"mode\": 7, \"confidenceThreshold\": \"high\"}"};
    std::set<fs::path> kept;
    for (std::size_t round = 0; round < 2 * lossy.size(); ++round) {
        const std::string original = lossy[round % lossy.size()] + std::string(round / lossy.size(), ' ');
        SCOPED_TRACE(original);
        FileIO::write(file(), original);
        RoutingConfig routing = controller->routing();
        routing.confidenceThreshold = 0.5 + 0.01 * static_cast<double>(round);
        controller->setRouting(routing);

        ASSERT_TRUE(controller->lastError());
        const std::string& notice = *controller->lastError();
        EXPECT_EQ(notice.rfind("routing.json could not be read in full (", 0), 0u) << notice;
        const std::string marker = "The original is kept beside it as ";
        const auto at = notice.find(marker);
        ASSERT_NE(at, std::string::npos) << notice;
        const fs::path copy = file().parent_path() / notice.substr(at + marker.size(), notice.size() - at - marker.size() - 1);
        EXPECT_EQ(FileIO::read(copy), original) << copy;
        EXPECT_TRUE(kept.insert(copy).second) << "a copy named twice: " << copy;
        EXPECT_FALSE(RoutingStore(root).unreadable());  // replaced by the change
    }
}

// When no copy can be kept, nothing replaces the file and the notice says so. The copy's
// longer name is what fails here: the knowledge root lies so deep that routing.json's path
// fits within the system's limit and the copy's does not.
TEST_F(RoutingFile, WhenNoCopyCanBeKeptTheNoticeSaysSoAndTheFileStays) {
    fs::path deep = dir / "deep";
    const std::size_t copyName = std::string("/.mirelo/routing.json.corrupt-20251215T120000Z").size();
    while (deep.string().size() + copyName < PATH_MAX) {
        const std::size_t room = PATH_MAX - copyName - deep.string().size();
        deep /= std::string(std::min<std::size_t>(200, std::max<std::size_t>(room, 1)), 'd');
    }
    ASSERT_LT((deep / ".mirelo" / ".routing.json.tmp-XXXXXX").string().size(), static_cast<std::size_t>(PATH_MAX));
    AppConfig config = controller->config();
    config.destinations.knowledgeRoot = deep.string();
    controller->setConfig(config);
    const fs::path file = RoutingStore(deep).fileURL();
    fs::create_directories(file.parent_path());
    const std::string original = "{\"sessions\": \"none\"}";
    FileIO::write(file, original);

    RoutingConfig routing = controller->routing();
    routing.fallback = "elsewhere/";
    controller->setRouting(routing);

    EXPECT_EQ(FileIO::read(file), original);
    ASSERT_TRUE(controller->lastError());
    const std::string& notice = *controller->lastError();
    EXPECT_EQ(notice.find("kept beside it"), std::string::npos) << notice;
    EXPECT_NE(notice.find("It could not be saved (Could not keep a copy of "), std::string::npos) << notice;
    EXPECT_NE(notice.find("so it is left as it is."), std::string::npos) << notice;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// Rules as a user writes them: every destination of a round for the note's words, and the
// session kinds of that round.
Json rulesOfRound(int round) {
    Json json = RoutingConfig::defaultConfig().toJson();
    const std::string folder = "Round-" + std::to_string(round) + "/";
    json["destinations"] = Json::array({Json{{"path", folder}, {"keywords", Json::array({"budget"})}},
                                        Json{{"path", "Other/"}, {"keywords", Json::array({"zebra"})}}});
    json["sessions"] = Json::array({Json{{"id", "weekly"}, {"name", "Weekly " + std::to_string(round)}},
                                    Json{{"id", "standup"}, {"name", "Standup"}, {"idleTimeout", 600}}});
    return json;
}

// routing.json changed by hand while the app runs, many times over: a change that reads in full
// is taken up at the next read; one that does not (each form of damage) changes nothing. The
// rules in force stay for filing and for the session kinds, the user is told once per damaged
// change (reading it again says nothing more), and nothing is written over the file until it
// reads again or a rule is changed in the settings, which keeps the damaged file aside first.
TEST_F(RoutingFile, ADamagedChangeKeepsTheRulesInForceUntilTheFileReadsAgain) {
    testing::FileDamage damage(4127, testing::FileSpoilers::routing);
    const auto notices = [&] { return log.count("routing: routing.json does not read in full ("); };
    int goodRound = 0;
    std::string good = JsonText::write(rulesOfRound(goodRound), {.pretty = true});
    FileIO::write(file(), good);
    controller->refreshRouting();
    std::size_t keptCopies = 0;
    for (int round = 1; round <= 18; ++round) {
        const bool damaged = round % 3 != 0;
        std::string onDisk = good;
        std::string shown = "a good file";
        if (damaged) {
            const auto form = damage.any(good);
            onDisk = form.bytes;
            shown = form.describe();
        } else {
            goodRound = round;
            good = JsonText::write(rulesOfRound(goodRound), {.pretty = true});
            onDisk = good;
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": " + shown);
        FileIO::write(file(), onDisk);
        const int before = notices();

        const RecordingRecord filed = fileOne();
        ASSERT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
        EXPECT_EQ(filed.destination, "Round-" + std::to_string(goodRound) + "/");
        controller->refreshRouting();
        ASSERT_TRUE(controller->sessions().start("weekly")) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(controller->sessions().profile()->name, "Weekly " + std::to_string(goodRound));
        controller->sessions().end(ActiveSession::EndReason::explicit_);
        ASSERT_EQ(controller->routing().sessions.size(), 2u);
        EXPECT_EQ(controller->routing().sessions[0].name, "Weekly " + std::to_string(goodRound));

        EXPECT_EQ(notices(), before + (damaged ? 1 : 0));
        if (damaged) {
            ASSERT_TRUE(controller->lastError());
            EXPECT_EQ(controller->lastError()->rfind("routing.json could not be read in full (", 0), 0u)
                << *controller->lastError();
            EXPECT_NE(controller->lastError()->find("the rules read before stay in force"), std::string::npos);
        }
        EXPECT_EQ(FileIO::read(file()), onDisk) << "written over";
        EXPECT_EQ(copies().size(), keptCopies);

        if (damaged && round % 5 == 0) {
            // A rule changed in the settings over the damaged file: the rules in force plus the
            // change go in, the file as it was is kept aside.
            RoutingConfig change = controller->routing();
            change.fallback = "Changed-" + std::to_string(round) + "/";
            controller->setRouting(change);
            ASSERT_EQ(copies().size(), ++keptCopies);
            bool holdsIt = false;
            for (const auto& copy : copies()) holdsIt = holdsIt || FileIO::read(copy) == onDisk;
            EXPECT_TRUE(holdsIt);
            const RoutingConfig saved = RoutingStore(root).loadOrSeed(false);
            EXPECT_EQ(saved, change);
            good = FileIO::read(file());
            EXPECT_EQ(notices(), before + 1);
        }
    }
}

// routing.json damaged before a start: the start reads what it can (the rest at its
// defaults), tells the user once in the same words, and writes nothing over the file; once the
// file is mended it is taken up at the next read, without another notice.
TEST_F(RoutingFile, ADamagedFileAtAStartIsSaidOnceAndLeftAsItIs) {
    testing::FileDamage damage(7310, testing::FileSpoilers::routing);
    const std::string good = JsonText::write(rulesOfRound(1), {.pretty = true});
    for (const auto kind : testing::FileDamage::allKinds) {
        for (int repeat = 0; repeat < 3; ++repeat) {
            const auto form = damage.of(good, kind);
            SCOPED_TRACE(form.describe());
            FileIO::write(file(), form.bytes);
            log.clear();
            relaunch();
            ASSERT_TRUE(controller->lastError());
            const std::string& notice = *controller->lastError();
            EXPECT_NE(notice.find("routing.json could not be read in full ("), std::string::npos) << notice;
            const auto problem = RoutingStore(root).unreadable();
            if (kind == testing::FileDamage::Kind::badElement) {
                EXPECT_FALSE(problem);
                EXPECT_NE(notice.find("unreadable: "), std::string::npos) << notice;
                // What still reads is in force.
                const RoutingConfig lenient = RoutingStore(root).loadOrSeed(false);
                EXPECT_EQ(controller->routing(), lenient);
            } else {
                ASSERT_TRUE(problem);
                EXPECT_NE(notice.find("(" + *problem + ")"), std::string::npos) << notice;
                EXPECT_EQ(controller->routing().sessions, std::vector<SessionProfile>{});
            }
            EXPECT_EQ(log.count("routing: routing.json does not read in full ("), 1);
            controller->refreshRouting();
            EXPECT_EQ(log.count("routing: routing.json does not read in full ("), 1);
            EXPECT_EQ(FileIO::read(file()), form.bytes);
            EXPECT_TRUE(copies().empty());

            FileIO::write(file(), good);
            controller->refreshRouting();
            EXPECT_EQ(controller->routing(), RoutingConfig::fromJson(JsonText::parse(good)));
            EXPECT_EQ(log.count("routing: routing.json does not read in full ("), 1);
        }
    }
}

// config.json damaged while the app runs, where the session kinds are looked up by the
// knowledge root it names: the kinds in force stay (a session still starts, under its name),
// the user is told once per damaged change, the file is left as it is until a setting changes,
// and then the damaged file is kept aside first. A good file after a bad one says nothing.
TEST_F(RoutingFile, ADamagedSettingsFileLeavesTheSessionKindsInForce) {
    FileIO::write(file(), JsonText::write(rulesOfRound(1), {.pretty = true}));
    controller->refreshRouting();
    const fs::path settings = dir / "config.json";
    const auto settingsCopies = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("config.json.corrupt-")) found.push_back(entry.path());
        return found;
    };
    const auto notices = [&] { return log.count("config: config.json does not read in full ("); };
    const auto startsWeekly = [&] {
        const bool started = controller->sessions().start("weekly");
        if (started) {
            EXPECT_EQ(controller->sessions().profile()->name, "Weekly 1");
            controller->sessions().end(ActiveSession::EndReason::explicit_);
        }
        return started;
    };
    testing::FileDamage damage(5521, testing::FileSpoilers::settings);
    std::string good = FileIO::read(settings);
    std::size_t kept = 0;
    for (int round = 0; round < 12; ++round) {
        const auto form = damage.of(good, testing::FileDamage::allKinds[round % 5]);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + form.describe());
        FileIO::write(settings, form.bytes);
        const int before = notices();
        ASSERT_TRUE(startsWeekly()) << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(startsWeekly());
        EXPECT_EQ(notices(), before + 1);
        ASSERT_TRUE(controller->lastError());
        EXPECT_EQ(controller->lastError()->rfind("The settings file config.json could not be read in full (", 0), 0u)
            << *controller->lastError();
        EXPECT_EQ(FileIO::read(settings), form.bytes) << "written over";
        EXPECT_EQ(settingsCopies().size(), kept);

        if (round % 3 == 2) {
            AppConfig change = controller->config();
            change.recentsLimit = 7 + round;
            controller->setConfig(change);
            ASSERT_EQ(settingsCopies().size(), ++kept);
            bool holdsIt = false;
            for (const auto& copy : settingsCopies()) holdsIt = holdsIt || FileIO::read(copy) == form.bytes;
            EXPECT_TRUE(holdsIt);
            EXPECT_NE(controller->lastError()->find("The original is kept beside it as config.json.corrupt-"),
                      std::string::npos)
                << *controller->lastError();
            EXPECT_EQ(ConfigStore(settings).load(), change);
            good = FileIO::read(settings);
        } else {
            FileIO::write(settings, good);
        }
        ASSERT_TRUE(startsWeekly());
        EXPECT_EQ(notices(), before + 1);
    }
}

}  // namespace
}  // namespace mirelo
