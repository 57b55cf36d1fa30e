// The voice and attribution files damaged on disk while their store holds them (every form of
// damage): the next change keeps the damaged file aside byte for byte, logs it once, and puts
// what the store holds over it, so nothing the store held and nothing the file held is lost.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "core/speakers/StoreFiles.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FileDamage.h"
#include "support/FileSpoilers.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::corruptCopies;
using mirelo::testing::FileDamage;
using mirelo::testing::LogLines;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Json;

namespace {

const Date storeTime = Date::fromUnixSeconds(1765800000);

MeetingAttribution attribution(int n) {
    MeetingAttribution record;
    record.recordingID = "R-" + std::to_string(n);
    record.meetingDate = storeTime.adding(n);
    record.speakers.push_back(MeetingSpeaker{"Speaker " + std::to_string(n), {0.5f, 0.25f}, std::nullopt, false});
    return record;
}

struct StoreCase {
    const char* file;
    // A store of the file, as the change it makes the n-th time.
    std::function<std::function<void(int)>(const std::filesystem::path&, LogLines&)> open;
    std::function<std::size_t(const std::filesystem::path&)> held;  // what a fresh read holds
};

TEST(DamagedStoreFile, TheNextChangeKeepsTheDamagedFileAsideAndPutsTheStoreOverIt) {
    const std::vector<StoreCase> cases{
        {"speakers.json",
         [](const std::filesystem::path& url, LogLines& log) -> std::function<void(int)> {
             auto store = std::make_shared<SpeakerProfileStore>(url, log.sink(), [] { return storeTime; });
             return [store](int n) { ASSERT_TRUE(store->enroll("Person " + std::to_string(n), {1.0f, float(n)})); };
         },
         [](const std::filesystem::path& url) { return SpeakerProfileStore(url).profiles().size(); }},
        {"attributions.json",
         [](const std::filesystem::path& url, LogLines& log) -> std::function<void(int)> {
             auto store = std::make_shared<AttributionStore>(url, log.sink(), [] { return storeTime; });
             return [store](int n) { store->record(attribution(n)); };
         },
         [](const std::filesystem::path& url) { return AttributionStore(url).all().size(); }},
    };
    for (const auto& c : cases) {
        mirelo::testing::TempDir dir;
        const auto url = dir / c.file;
        LogLines log;
        FileDamage damage(4410, std::string(c.file) == "speakers.json" ? mirelo::testing::FileSpoilers::voices
                                                                                : mirelo::testing::FileSpoilers::attributions);
        const auto change = c.open(url, log);
        int changes = 0;
        change(++changes);
        change(++changes);
        for (int round = 0; round < 15; ++round) {
            const auto form = damage.of(FileIO::read(url), FileDamage::allKinds[round % 5]);
            SCOPED_TRACE(std::string(c.file) + " round " + std::to_string(round) + ": " + form.describe());
            FileIO::write(url, form.bytes);
            const auto before = corruptCopies(dir.path());
            log.lines.clear();

            change(++changes);
            const auto after = corruptCopies(dir.path());
            ASSERT_EQ(after.size(), before.size() + 1);
            std::set<std::filesystem::path> known(before.begin(), before.end());
            for (const auto& copy : after)
                if (!known.count(copy)) {
                    EXPECT_EQ(FileIO::read(copy), form.bytes);
                }
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(std::string(c.file) + " could not be read in full ("), std::string::npos)
                << log.lines[0];
            EXPECT_EQ(c.held(url), static_cast<std::size_t>(changes));

            change(++changes);  // a file it wrote itself is not kept again
            EXPECT_EQ(corruptCopies(dir.path()).size(), after.size());
        }
    }
}

}  // namespace
