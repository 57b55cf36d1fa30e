// The voice and attribution files damaged on disk while their store holds them (every form of
// damage): the next change keeps the damaged file aside byte for byte, logs it once, tells the
// bound owner once with the copy, and puts what the store holds over it, so nothing the store
// held and nothing the file held is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "core/config/CorruptCopy.h"
#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "core/speakers/StoreFiles.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FileDamage.h"
#include "support/FileSizeLimit.h"
#include "support/FileSpoilers.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::corruptCopies;
using mirelo::testing::FileDamage;
using mirelo::testing::FileSizeLimit;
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

// What a bound owner was told of copies kept aside.
struct Told {
    std::filesystem::path file;
    std::filesystem::path copy;
    std::string reason;
};

struct Owner {
    std::vector<Told> told;
    StoreBinding::Listener listener() {
        return {.log = {},
                .keptAside = [this](const std::filesystem::path& file, const std::filesystem::path& copy,
                                    const std::string& reason) { told.push_back({file, copy, reason}); }};
    }
};

struct StoreCase {
    const char* file;
    FileDamage::SpoilElement spoil;
    // A store of the file bound to `owner`, as the change it makes the n-th time.
    std::function<std::function<void(int)>(const std::filesystem::path&, LogLines&, Owner&)> open;
    std::function<std::size_t(const std::filesystem::path&)> held;  // what a fresh read holds
};

// A store of `Store` on the file, bound to the owner, kept alive with its binding by the change.
template <typename Store, typename Change>
std::function<void(int)> opened(const std::filesystem::path& url, LogLines& log, Owner& owner, Change change) {
    auto store = std::make_shared<Store>(url, log.sink(), [] { return storeTime; });
    auto binding = std::make_shared<StoreBinding>(store->bind(owner.listener()));
    return [store, binding, change](int n) { change(*store, n); };
}

const std::vector<StoreCase>& storeCases() {
    static const std::vector<StoreCase> cases{
        {"speakers.json", mirelo::testing::FileSpoilers::voices,
         [](const std::filesystem::path& url, LogLines& log, Owner& owner) {
             return opened<SpeakerProfileStore>(url, log, owner, [](SpeakerProfileStore& store, int n) {
                 ASSERT_TRUE(store.enroll("Person " + std::to_string(n), {1.0f, float(n)}));
             });
         },
         [](const std::filesystem::path& url) { return SpeakerProfileStore(url).profiles().size(); }},
        {"attributions.json", mirelo::testing::FileSpoilers::attributions,
         [](const std::filesystem::path& url, LogLines& log, Owner& owner) {
             return opened<AttributionStore>(url, log, owner,
                                             [](AttributionStore& store, int n) { store.record(attribution(n)); });
         },
         [](const std::filesystem::path& url) { return AttributionStore(url).all().size(); }},
    };
    return cases;
}

TEST(DamagedStoreFile, TheNextChangeKeepsTheDamagedFileAsideAndPutsTheStoreOverIt) {
    for (const auto& c : storeCases()) {
        mirelo::testing::TempDir dir;
        const auto url = dir / c.file;
        LogLines log;
        Owner owner;
        FileDamage damage(4410, c.spoil);
        const auto change = c.open(url, log, owner);
        int changes = 0;
        change(++changes);
        change(++changes);
        for (int round = 0; round < 15; ++round) {
            const auto form = damage.of(FileIO::read(url), FileDamage::allKinds[round % 5]);
            SCOPED_TRACE(std::string(c.file) + " round " + std::to_string(round) + ": " + form.describe());
            FileIO::write(url, form.bytes);
            const auto before = corruptCopies(dir.path());
            log.lines.clear();
            owner.told.clear();

            change(++changes);
            const auto after = corruptCopies(dir.path());
            // One copy holds the damaged bytes: a new one, or the one that held the same bytes
            // already (the same damage again). The copies stay few, and the first one stays.
            std::vector<std::filesystem::path> holding;
            for (const auto& kept : after)
                if (FileIO::read(kept) == form.bytes) holding.push_back(kept);
            ASSERT_EQ(holding.size(), 1u);
            const auto copy = holding[0];
            const bool fresh = std::find(before.begin(), before.end(), copy) == before.end();
            EXPECT_EQ(after.size(), fresh ? std::min(before.size() + 1, static_cast<std::size_t>(CorruptCopy::copiesAtMost))
                                          : before.size());
            if (!before.empty()) {
            EXPECT_EQ(after.front(), before.front());
        }
            ASSERT_EQ(log.lines.size(), fresh && after.size() == before.size() ? 2u : 1u);
            EXPECT_NE(log.lines[0].find(std::string(c.file) + " could not be read in full ("), std::string::npos)
                << log.lines[0];
            EXPECT_EQ(c.held(url), static_cast<std::size_t>(changes));
            ASSERT_EQ(owner.told.size(), 1u);
            EXPECT_EQ(owner.told[0].file, url);
            EXPECT_EQ(owner.told[0].copy, copy);
            EXPECT_NE(log.lines[0].find("(" + owner.told[0].reason + "); " +
                                        (fresh ? "kept the original as " : "the original is kept already as ") +
                                        copy.filename().string() + " before replacing it"),
                      std::string::npos)
                << log.lines[0];

            change(++changes);  // a file it wrote itself is not kept again
            EXPECT_EQ(corruptCopies(dir.path()).size(), after.size());
            EXPECT_EQ(owner.told.size(), 1u);
        }
    }
}

// A file that loaded with loss is told at the first change, with the reason it was read with;
// a copy whose write over the file failed is told once that write is done, and the damaged
// file is not copied a second time meanwhile.
TEST(DamagedStoreFile, ACopyIsToldOnceWhatTheStoreHoldsIsOverTheFile) {
    for (const auto& c : storeCases()) {
        for (const bool writeFailsFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (writeFailsFirst ? ", the first write failing" : ""));
            mirelo::testing::TempDir dir;
            const auto url = dir / c.file;
            {
                LogLines ignored;
                Owner nobody;
                const auto seed = c.open(url, ignored, nobody);
                seed(1);
                seed(2);
            }
            // Cut off, or (for a write to fail after it) empty, so that its copy is small.
            FileDamage damage(5120, c.spoil);
            const auto form =
                damage.of(FileIO::read(url), writeFailsFirst ? FileDamage::Kind::empty : FileDamage::Kind::truncated);
            FileIO::write(url, form.bytes);

            LogLines log;
            Owner owner;
            const auto change = c.open(url, log, owner);  // reads the damaged file
            EXPECT_TRUE(owner.told.empty());
            EXPECT_TRUE(corruptCopies(dir.path()).empty());
            if (writeFailsFirst) {
                {
                    const FileSizeLimit limit(form.bytes.size() + 1);
                    change(3);
                }
                ASSERT_EQ(corruptCopies(dir.path()).size(), 1u);
                EXPECT_EQ(FileIO::read(url), form.bytes) << "the failed write left the file as it was";
                EXPECT_TRUE(owner.told.empty());
                ASSERT_FALSE(log.lines.empty());
                EXPECT_NE(log.lines.back().find("could not save " + std::string(c.file) + " ("), std::string::npos)
                    << log.lines.back();
                EXPECT_NE(log.lines.back().find("and so does its copy " + corruptCopies(dir.path())[0].filename().string()),
                          std::string::npos)
                    << log.lines.back();
            }
            change(4);
            const auto copies = corruptCopies(dir.path());
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(FileIO::read(copies[0]), form.bytes);
            ASSERT_EQ(owner.told.size(), 1u);
            EXPECT_EQ(owner.told[0].copy, copies[0]);
            EXPECT_EQ(owner.told[0].reason, *(std::string(c.file) == "speakers.json"
                                                  ? SpeakerProfileStore::lossOf(form.bytes)
                                                  : AttributionStore::lossOf(form.bytes)));
            EXPECT_EQ(c.held(url), writeFailsFirst ? 2u : 1u);  // what read, and the changes made since
            change(5);
            EXPECT_EQ(owner.told.size(), 1u);
        }
    }
}

}  // namespace
