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
        auto options = testing::testOptions(dir.path(), log);
        options.clock = [] { return Date::fromUnixSeconds(1765800000); };
        controller = std::make_unique<AppController>(std::move(options));
        FileIO::write(audio, "audio bytes");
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

}  // namespace
}  // namespace mirelo
