// Every store of a file the user owns writes through one path: a damaged file whose write over
// it fails (a full disk, a quota) is kept aside once however often the save is tried, every
// failed save is said, and the copies of one file stay few, the first one kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/config/AppConfig.h"
#include "core/config/ConfigStore.h"
#include "core/config/CorruptCopy.h"
#include "core/config/RoutingConfig.h"
#include "core/config/RoutingStore.h"
#include "core/sessions/RelaunchState.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;

struct KeptAsideStore {
    const char* name;
    // Where the store keeps its file below the folder, and a save of it through the store
    // (which may throw, as the store's own callers see it).
    fs::path (*file)(const fs::path& folder);
    std::function<void(const fs::path& folder, const std::function<void(std::string)>& log)> save;
};

const Date keptAsideMoment = Date::fromUnixSeconds(1765800000);

std::vector<KeptAsideStore> keptAsideStores() {
    return {
        {"config.json", [](const fs::path& folder) { return folder / "config.json"; },
         [](const fs::path& folder, const std::function<void(std::string)>& log) {
             const platform::foundation::FixedEnvironment env({{"HOME", folder.string()}});
             ConfigStore(folder / "config.json", env, log, [] { return keptAsideMoment; })
                 .save(AppConfig::defaultConfig());
         }},
        {"routing.json", [](const fs::path& folder) { return folder / ".mirelo" / "routing.json"; },
         [](const fs::path& folder, const std::function<void(std::string)>& log) {
             RoutingStore(folder, log, [] { return keptAsideMoment; }).save(RoutingConfig{});
         }},
        {"relaunch.json", [](const fs::path& folder) { return folder / "relaunch.json"; },
         [](const fs::path& folder, const std::function<void(std::string)>& log) {
             RelaunchState(folder, log).writeMarker(
                 RelaunchState::Marker{keptAsideMoment, "Weekly sync", true, keptAsideMoment});
         }},
        {"fragments.json", [](const fs::path& folder) { return folder / "fragments.json"; },
         [](const fs::path& folder, const std::function<void(std::string)>& log) {
             RelaunchState(folder, log).saveFragments(
                 {RelaunchState::Fragment{keptAsideMoment, (folder / "captures" / "A" / "audio.caf").string()}});
         }},
    };
}

TEST(KeptAsideOnce, ADamagedFileWhoseWriteKeepsFailingIsKeptOnceAndEveryFailureIsSaid) {
    for (const auto& store : keptAsideStores()) {
        SCOPED_TRACE(store.name);
        testing::TempDir dir;
        const fs::path file = store.file(dir.path());
        fs::create_directories(file.parent_path());
        const std::string damaged = "{\"broken";  // shorter than anything the store writes
        FileIO::write(file, damaged);
        std::vector<std::string> lines;
        const auto log = [&](std::string line) { lines.push_back(std::move(line)); };
        for (int save = 0; save < 5; ++save) {
            const testing::FileSizeLimit limit(damaged.size() + 1);
            try {
                store.save(dir.path(), log);
            } catch (const std::exception&) {
                // A store that lets its caller know; said in the log either way.
            }
        }
        const auto copies = CorruptCopy::copiesOf(file);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(FileIO::read(copies[0]), damaged);
        EXPECT_EQ(FileIO::read(file), damaged) << "the failed writes left the file as it was";
        const auto failures = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("could not save " + file.filename().string() + " (") != std::string::npos &&
                   line.find("and so does its copy " + copies[0].filename().string()) != std::string::npos;
        });
        EXPECT_EQ(failures, 5) << ::testing::PrintToString(lines);

        store.save(dir.path(), log);
        EXPECT_NE(FileIO::read(file), damaged);
        EXPECT_EQ(CorruptCopy::copiesOf(file), copies);
    }
}

TEST(KeptAsideOnce, TheCopiesOfAFileStayFewAndTheFirstOneStays) {
    for (const auto& store : keptAsideStores()) {
        SCOPED_TRACE(store.name);
        testing::TempDir dir;
        const fs::path file = store.file(dir.path());
        fs::create_directories(file.parent_path());
        std::vector<std::string> damaged;
        for (int round = 0; round < 3 * CorruptCopy::copiesAtMost; ++round) {
            damaged.push_back("{\"broken " + std::to_string(round));
            FileIO::write(file, damaged.back());
            store.save(dir.path(), {});
            const auto copies = CorruptCopy::copiesOf(file);
            ASSERT_EQ(copies.size(), std::min<std::size_t>(damaged.size(), CorruptCopy::copiesAtMost));
            EXPECT_EQ(FileIO::read(copies.front()), damaged.front());
            EXPECT_EQ(FileIO::read(copies.back()), damaged.back());
        }
        // The same damage again finds its copy and makes none.
        FileIO::write(file, damaged.back());
        store.save(dir.path(), {});
        EXPECT_EQ(CorruptCopy::copiesOf(file).size(), static_cast<std::size_t>(CorruptCopy::copiesAtMost));
    }
}

}  // namespace
}  // namespace mirelo
