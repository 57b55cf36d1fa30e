/*
 * Drives SpeakerProfileStore through its public calls and checks three things after them: what the
 * store returns, what speakers.json then holds and which clip files remain. Voices come in through
 * enroll as profiles or through suggest as pending suggestions, which are later confirmed into
 * profiles or declined. Declined names and voices stay in the file and block later suggestions.
 * The fixture supplies a temporary folder, a log and a clock that the tests move by hand; the last
 * tests cover stores shared per file and used from two threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "core/speakers/SpeakerProfileStore.h"
#include "core/speakers/StoreFiles.h"
#include "core/speakers/VoiceMath.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::LogLines;
using mirelo::testing::TempDir;
using mirelo::testing::writeText;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::Uuid;

namespace {

// A unit vector along one axis: voices that never resemble each other.
std::vector<float> axis(size_t index, size_t length = 128) {
    std::vector<float> v(length, 0.0f);
    // at() throws for an index past the length, so a test that runs out of axes fails instead of
    // writing out of bounds.
    v.at(index) = 1;
    return v;
}

// Shared ground for the tests. Members are initialised in the order declared, and url and voices
// are built from dir, so dir has to stay first.
class SpeakerProfileStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path url = dir / "speakers.json";
    LogLines log;
    double seconds = 1000;  // the store's clock, moved by the test
    // Opens a store on the same file; calling it again in a test shows what a fresh start would
    // read from disk. The clock lambda holds this and reads seconds when called, so a later change
    // of seconds reaches a store already made, and the store must not outlive the fixture.
    SpeakerProfileStore make() {
        return SpeakerProfileStore(url, log.sink(), [this] { return Date::fromReferenceSeconds(seconds); });
    }
    // Parses the saved file directly, so a test can check what was written without relying on the
    // store's own reading.
    Json file() const { return Json::parse(FileIO::read(url)); }
    // The app keeps its clips in voices/ beside speakers.json.
    std::filesystem::path voices = dir / "voices" / "pending";
    // Creates a real file under voices/pending and returns its path, so that deleting or keeping a
    // clip can be seen on disk.
    std::filesystem::path clip(const std::string& name) {
        const auto path = voices / name;
        std::filesystem::create_directories(voices);
        writeText(path, "audio");
        return path;
    }
};

// MARK: Enrolment

TEST_F(SpeakerProfileStoreTest, EnrolsByNameIgnoringLetterCase) {
    auto store = make();
    ASSERT_TRUE(store.enroll("Person A", {1, 0}));
    seconds = 2000;
    // The arguments after the embedding are isSelf, clip path, affiliation and meeting id. The
    // name differs in case alone, so this adds a second sample to the first profile and leaves its
    // spelling as it was.
    ASSERT_TRUE(store.enroll("PERSON A", {0, 1}, true, std::nullopt, std::nullopt, "m1"));
    const auto profiles = store.profiles();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].name, "Person A");
    ASSERT_EQ(profiles[0].samples.size(), 2u);
    EXPECT_EQ(profiles[0].samples[1].meetingID, "m1");
    EXPECT_FALSE(profiles[0].isSelf);  // an existing profile keeps its isSelf
    EXPECT_EQ(profiles[0].updatedAt, Date::fromReferenceSeconds(2000));
    EXPECT_EQ(make().profiles(), profiles);  // saved
}

TEST_F(SpeakerProfileStoreTest, ReplacesAMeetingsSampleInPlace) {
    auto store = make();
    store.enroll("A", {1}, false, std::nullopt, std::nullopt, "m1");
    store.enroll("A", {2}, false, std::nullopt, std::nullopt, "m2");
    store.enroll("A", {3});  // no meeting: always appended
    seconds = 5000;
    // m1 already has a sample at position 0, so {9} takes its place and date there instead of
    // going to the end. M2 on the next call is a different id from m2 and is appended, which makes
    // four samples: 9, 2, 3, 8.
    store.enroll("A", {9}, false, std::nullopt, std::nullopt, "m1");
    store.enroll("A", {8}, false, std::nullopt, std::nullopt, "M2");  // ids compare exactly
    const auto samples = store.profile("a")->samples;
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0], (VoiceSample{"m1", {9}, Date::fromReferenceSeconds(5000)}));
    EXPECT_EQ(samples[1].embedding, std::vector<float>{2});
    EXPECT_EQ(samples[3].meetingID, "M2");
}

TEST_F(SpeakerProfileStoreTest, KeepsTheLastTwentySamples) {
    auto store = make();
    // Without a meeting id nothing is replaced, so 21 samples arrive for 20 places and the first,
    // {1}, is dropped: 2 to 21 remain, in memory and in the file.
    for (int i = 1; i <= 21; ++i) store.enroll("A", {static_cast<float>(i)});
    const auto samples = store.profile("A")->samples;
    ASSERT_EQ(samples.size(), SpeakerProfileStore::maxSamplesPerProfile);
    EXPECT_EQ(samples.front().embedding, std::vector<float>{2});
    EXPECT_EQ(samples.back().embedding, std::vector<float>{21});
    EXPECT_EQ(file()["profiles"][0]["samples"].size(), 20u);
}

TEST_F(SpeakerProfileStoreTest, EnrolmentKeepsClipAndAffiliationUnlessGiven) {
    auto store = make();
    store.enroll("A", {1}, false, "/old.m4a", "Foo");
    store.enroll("A", {2});
    EXPECT_EQ(store.profile("A")->sampleAudioPath, "/old.m4a");
    EXPECT_EQ(store.profile("A")->affiliation, "Foo");
    store.enroll("A", {3}, false, "/new.m4a", "Bar / East");
    EXPECT_EQ(store.profile("A")->sampleAudioPath, "/new.m4a");
    EXPECT_EQ(store.profile("A")->affiliation, "Bar / East");
}

TEST_F(SpeakerProfileStoreTest, EnrollingANameUndoesItsDeclines) {
    // The file holds a single key; the store must load it with the other lists absent. Both
    // spellings of the name have to go on enrolment, while Other stays.
    writeText(url, R"({"declinedNames":["person a","Other","PERSON A"]})");
    auto store = make();
    store.enroll("Person A", {1});
    EXPECT_EQ(file()["declinedNames"], Json::parse(R"(["Other"])"));
}

TEST_F(SpeakerProfileStoreTest, RefusesANonFiniteEmbeddingAndStillSavesLater) {
    auto store = make();
    // Two bad values through two calls give the four log lines expected below. A refusal must also
    // leave memory and disk as they were, which the empty lists and the absent file show.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(store.enroll("A", {1, bad}));
        EXPECT_FALSE(store.suggest("B", "1", {bad}, "Weekly"));
    }
    EXPECT_TRUE(store.profiles().empty());
    EXPECT_TRUE(store.suggestions().empty());
    EXPECT_FALSE(std::filesystem::exists(url));
    ASSERT_EQ(log.lines.size(), 4u);
    for (const auto& line : log.lines) EXPECT_EQ(line.rfind("voices: refused ", 0), 0u) << line;

    // Shows that the refused values left nothing behind that would spoil a later save.
    EXPECT_TRUE(store.enroll("A", {1, 2}));
    EXPECT_EQ(file()["profiles"].size(), 1u);
}

TEST_F(SpeakerProfileStoreTest, AFailedSaveIsLoggedAndTheChangeKept) {
    // The parent folder does not exist, so writing fails. enroll still returns true because its
    // result tells whether the voice was accepted, not whether it reached the disk; the failure
    // shows in the log alone.
    SpeakerProfileStore store(dir / "missing-folder/speakers.json", log.sink());
    EXPECT_TRUE(store.enroll("A", {1}));
    EXPECT_TRUE(store.profile("A"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("voices: could not save speakers.json (", 0), 0u) << log.lines[0];
}

// MARK: Removing and affiliations

TEST_F(SpeakerProfileStoreTest, RemovesOneMeetingsSample) {
    auto store = make();
    store.enroll("A", {1}, false, std::nullopt, std::nullopt, "m1");
    store.enroll("A", {2}, false, std::nullopt, std::nullopt, "m2");
    std::filesystem::remove(url);  // so that any write shows
    // An unknown meeting and an unknown name both return nothing and must not save; the file
    // removed above would reappear if they did.
    EXPECT_FALSE(store.removeSample("A", "m3"));
    EXPECT_FALSE(store.removeSample("B", "m1"));
    EXPECT_FALSE(std::filesystem::exists(url));

    seconds = 3000;
    const auto removed = store.removeSample("a", "m1");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->embedding, std::vector<float>{1});
    EXPECT_EQ(store.profile("A")->updatedAt, Date::fromReferenceSeconds(3000));
    // The last sample takes its profile with it, so a profile emptied this way does not linger in
    // memory or in the file.
    EXPECT_TRUE(store.removeSample("A", "m2"));
    EXPECT_FALSE(store.profile("A"));  // its last sample gone
    EXPECT_TRUE(file()["profiles"].empty());
}

TEST_F(SpeakerProfileStoreTest, SetsTrimmedAffiliations) {
    auto store = make();
    store.enroll("A", {1}, false, std::nullopt, "Foo");
    seconds = 2000;
    store.setAffiliation("a", " \tBar / East\n");
    EXPECT_EQ(store.profile("A")->affiliation, "Bar / East");
    seconds = 3000;
    // Blank text clears the affiliation rather than storing spaces. The key is then left out of
    // the file, and the profile's date moves as for any other change made here.
    store.setAffiliation("A", "  ");
    EXPECT_FALSE(store.profile("A")->affiliation);
    EXPECT_EQ(store.profile("A")->updatedAt, Date::fromReferenceSeconds(3000));
    EXPECT_FALSE(file()["profiles"][0].contains("affiliation"));

    std::filesystem::remove(url);
    store.setAffiliation("Nobody", "Foo");
    EXPECT_FALSE(std::filesystem::exists(url));
}

TEST_F(SpeakerProfileStoreTest, RemovesAProfileByName) {
    auto store = make();
    // remove hands back the profile, clip path included, and leaves the audio on disk, so the
    // caller can still use or delete it.
    store.enroll("A", {1}, false, clip("a.m4a").string());
    store.enroll("B", {2});
    const auto removed = store.remove("a");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->name, "A");
    EXPECT_TRUE(std::filesystem::exists(voices / "a.m4a"));  // the clip is the caller's
    EXPECT_EQ(file()["profiles"].size(), 1u);
    EXPECT_FALSE(store.remove("A"));
}

TEST_F(SpeakerProfileStoreTest, FindsSelfAndSuggestions) {
    auto store = make();
    EXPECT_FALSE(store.selfProfile());
    store.enroll("A", {1});
    store.enroll("Me", {2}, true);
    EXPECT_EQ(store.selfProfile()->name, "Me");
    const auto id = store.suggest("Carol", "3", {3}, "Weekly");
    ASSERT_TRUE(id);
    // suggestion() looks up by name, ignoring letter case, or by id; both must reach the same
    // entry, and an unknown id gives nothing.
    EXPECT_EQ(store.suggestion("CAROL")->id, *id);
    EXPECT_EQ(store.suggestion(*id)->name, "Carol");
    EXPECT_FALSE(store.suggestion(Uuid::random()));
}

// MARK: Suggestions

TEST_F(SpeakerProfileStoreTest, NameTestsUseTheUntrimmedName) {
    auto store = make();
    store.enroll("Person A", {1, 0});
    EXPECT_FALSE(store.suggest("person a", "1", {0, 1}, "W"));  // a profile
    // The leading space makes this a different name from the profile's, so it passes. Once
    // pending, it blocks the next call, which has the same space and differs in case alone.
    EXPECT_TRUE(store.suggest(" Person A", "1", {0, 1}, "W"));    // not the same name untrimmed
    EXPECT_FALSE(store.suggest(" PERSON A", "2", {0, 1}, "W"));   // now a pending suggestion

    // A blank name skips the name tests and is stored as passed.
    const auto blank = store.suggest("  ", "3", {0, 1}, "W");
    ASSERT_TRUE(blank);
    EXPECT_EQ(store.suggestion(*blank)->name, "  ");
    EXPECT_TRUE(store.suggest("  ", "4", {0, 1}, "W"));  // the same unnamed voice again

    writeText(dir / "declined.json", R"({"declinedNames":["Bob"]})");
    SpeakerProfileStore declined(dir / "declined.json");
    EXPECT_FALSE(declined.suggest("bob", "1", {1}, "W"));
}

TEST_F(SpeakerProfileStoreTest, DeclinedVoicesBlockFromCosineThreeQuarters) {
    writeText(url, R"({"declinedEmbeddings":[[1,0,0,0,0]]})");
    auto store = make();
    // The squares add up to 36 + 16 + 4 + 4 + 4 = 64, so the length is exactly 8 and 6 / 8 is 0.75
    // without rounding. That lets the test stand right on the limit, which still blocks.
    const std::vector<float> exactlyThreeQuarters{6, 4, 2, 2, 2};  // 6 / sqrt(64)
    ASSERT_EQ(VoiceMath::cosine({1, 0, 0, 0, 0}, exactlyThreeQuarters), 0.75f);
    EXPECT_FALSE(store.suggest("", "1", exactlyThreeQuarters, "W"));

    const float c = 0.7499f;
    const std::vector<float> justBelow{c, std::sqrt(1 - c * c), 0, 0, 0};
    ASSERT_LT(VoiceMath::cosine({1, 0, 0, 0, 0}, justBelow), 0.75f);
    EXPECT_TRUE(store.suggest("", "2", justBelow, "W"));
}

TEST_F(SpeakerProfileStoreTest, AFullListDropsTheNewUnnamedVoiceAtOnce) {
    auto store = make();
    // Fills the list to its limit with named voices, each on its own axis so that no two resemble
    // each other, and each with a clip that could be deleted.
    for (size_t i = 0; i < SpeakerProfileStore::maxPendingSuggestions; ++i)
        ASSERT_TRUE(store.suggest("P" + std::to_string(i), "1", axis(i), "W", clip("p" + std::to_string(i)).string()));
    const auto before = FileIO::read(url);
    const auto extra = clip("unnamed.m4a");
    // With the others all named, the new unnamed voice is itself the one to drop. suggest returns
    // no id and deletes its clip, and the saved file stays the same byte for byte.
    EXPECT_FALSE(store.suggest("", "1", axis(100), "W", extra.string()));
    EXPECT_FALSE(std::filesystem::exists(extra));
    EXPECT_EQ(store.suggestions().size(), 24u);
    EXPECT_EQ(FileIO::read(url), before);
    for (size_t i = 0; i < 24; ++i) EXPECT_TRUE(std::filesystem::exists(voices / ("p" + std::to_string(i))));
}

TEST_F(SpeakerProfileStoreTest, AFullListDropsTheOldestUnnamedVoice) {
    auto store = make();
    for (size_t i = 0; i < SpeakerProfileStore::maxPendingSuggestions; ++i) {
        // One unnamed entry in the middle shows that an unnamed voice goes before older named
        // ones: P0 to P2 came first and must survive.
        const std::string name = i == 3 ? "" : "P" + std::to_string(i);  // unnamed at position 4
        ASSERT_TRUE(store.suggest(name, "1", axis(i), "W", clip("p" + std::to_string(i)).string()));
    }
    // The list is full again, so the unnamed entry at index 3 is dropped with its clip p3, and the
    // new one goes to the end.
    const auto id = store.suggest("New", "1", axis(100), "W", clip("new").string());
    ASSERT_TRUE(id);
    const auto pending = store.suggestions();
    ASSERT_EQ(pending.size(), 24u);
    EXPECT_FALSE(std::filesystem::exists(voices / "p3"));
    EXPECT_TRUE(std::filesystem::exists(voices / "new"));
    EXPECT_EQ(pending.back().id, *id);
    for (const auto& suggestion : pending) EXPECT_TRUE(suggestion.isNamed());
    EXPECT_EQ(file()["suggestions"].size(), 24u);

    // Every one named: the oldest goes, its clip with it.
    EXPECT_TRUE(store.suggest("Newer", "1", axis(101), "W"));
    EXPECT_FALSE(std::filesystem::exists(voices / "p0"));
    // P0 was the oldest left once no unnamed entry remained, so P1 moves to the front.
    EXPECT_EQ(store.suggestions().front().name, "P1");
}

// The clip path comes from speakers.json, which may be damaged or copied from elsewhere: only a
// clip inside the app's own voices/ folder is deleted; any other file is left alone and logged.
TEST_F(SpeakerProfileStoreTest, ADroppedVoiceDeletesOnlyAClipInsideTheVoicesFolder) {
    const auto outside = dir / "thesis.odt";
    writeText(outside, "years of work");
    std::filesystem::create_directories(voices);
    // Three ways to miss the folder: a file plainly outside, a path that starts in voices/ but
    // climbs out through its .. parts, and the voices folder itself. Comparing the start of the
    // path as text would let the second one through.
    const std::vector<std::filesystem::path> strangers{outside, voices / ".." / ".." / "thesis.odt", dir / "voices"};
    for (const auto& path : strangers) {
        std::filesystem::remove(url);  // a fresh list each time
        auto store = make();
        for (size_t i = 0; i < SpeakerProfileStore::maxPendingSuggestions; ++i)
            ASSERT_TRUE(store.suggest("P" + std::to_string(i), "1", axis(i), "W", clip("p" + std::to_string(i)).string()));
        // Clears what filling the list may have logged, so the one line counted below belongs to
        // the dropped voice.
        log.lines.clear();
        EXPECT_FALSE(store.suggest("", "1", axis(100), "W", path.string()));
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        ASSERT_EQ(log.lines.size(), 1u) << path;
        EXPECT_EQ(log.lines[0].rfind("voices: ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(path.string()), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(FileIO::read(outside), "years of work");
}

TEST_F(SpeakerProfileStoreTest, ConfirmsBySuggestionId) {
    auto store = make();
    store.enroll("Carol", {0, 1}, false, std::nullopt, "Home");
    // The last argument, R1, is the recording the voice came from; confirming has to carry it over
    // as the new sample's meetingID.
    const auto id = store.suggest("Caz", "2", {1, 0}, "W", "/pending/2.m4a", "Foo", std::nullopt, std::nullopt, "R1");
    ASSERT_TRUE(id);
    EXPECT_FALSE(store.confirmSuggestion(Uuid::random(), "x"));

    // The typed name is trimmed before the lookup, so it joins the existing Carol instead of
    // making a second profile. The clip path given here replaces the suggestion's own.
    const auto confirmed = store.confirmSuggestion(*id, "\n Carol \t", std::string(), "/enrolled/2.m4a");
    ASSERT_TRUE(confirmed);
    // The returned suggestion is the one that was pending, still under its old name, not the
    // profile it went into.
    EXPECT_EQ(confirmed->name, "Caz");
    EXPECT_TRUE(store.suggestions().empty());
    const auto carol = store.profile("Carol");
    ASSERT_EQ(carol->samples.size(), 2u);
    EXPECT_EQ(carol->samples[1].meetingID, "R1");
    EXPECT_EQ(carol->samples[1].embedding, (std::vector<float>{1, 0}));
    EXPECT_EQ(carol->sampleAudioPath, "/enrolled/2.m4a");
    EXPECT_EQ(carol->affiliation, "Home");  // a blank argument gives none, which changes nothing
}

TEST_F(SpeakerProfileStoreTest, ConfirmingWithABlankNameKeepsTheSuggestionsNameAndAffiliation) {
    auto store = make();
    const auto id = store.suggest("Dan", "1", {1}, "W", clip("1.m4a").string(), " Foo / Legal ");
    // A blank name falls back to Dan. The affiliation is not passed at all, unlike the empty
    // string in the test above, so the suggestion's own is used, trimmed.
    ASSERT_TRUE(store.confirmSuggestion(*id, "  "));
    const auto dan = store.profile("Dan");
    ASSERT_TRUE(dan);
    EXPECT_EQ(dan->affiliation, "Foo / Legal");
    EXPECT_EQ(dan->sampleAudioPath, (voices / "1.m4a").string());
    EXPECT_FALSE(dan->samples[0].meetingID);
}

// A suggestion's clip path comes from the voice file and may name any file of the user's:
// whichever way it is confirmed, the voice's sample is a copy made in voices/enrolled/ (the
// file itself untouched), or none when there is nothing to copy; a clip of voices/ is kept.
TEST_F(SpeakerProfileStoreTest, ConfirmingAVoiceWhoseClipLiesOutsideTheVoicesFolderKeepsACopy) {
    writeText(dir / "thesis.odt", "years of work");
    std::filesystem::create_directories(voices);
    // A link inside voices/ that leads back to the outer folder: a path through it looks as if it
    // lay within voices/, and only resolving the link shows that the file is outside.
    std::filesystem::create_directory_symlink(dir.path(), voices / "escape");
    // Each path is paired with whether a copy is expected. The last three have no file to copy:
    // one is missing, one is relative and one is a folder.
    const std::vector<std::pair<std::string, bool>> clips = {
        {(dir / "thesis.odt").string(), true},
        {(voices / ".." / ".." / "thesis.odt").string(), true},
        {(voices / "escape" / "thesis.odt").string(), true},
        {(dir / "gone.m4a").string(), false},
        {"relative/clip.m4a", false},
        {(dir.path()).string(), false},  // a folder
    };
    enum class Way { byID, byName, resolving };
    // Counts through all 18 rounds, since the rounds share one file: a fresh name and axis keep a
    // suggestion from being refused because of an earlier round.
    size_t voice = 0;
    for (const auto way : {Way::byID, Way::byName, Way::resolving}) {
        for (const auto& [path, copied] : clips) {
            SCOPED_TRACE(path + " way " + std::to_string(static_cast<int>(way)));
            auto store = make();
            const std::string name = "Zed " + std::to_string(voice);
            const auto id = store.suggest(name, "9", axis(voice++), "Budget", path);
            ASSERT_TRUE(id);
            const bool confirmed = way == Way::byID     ? store.confirmSuggestion(*id, name).has_value()
                                   : way == Way::byName ? store.confirmSuggestion(name, name).has_value()
                                                        : store.resolveSuggestion(name, true).has_value();
            ASSERT_TRUE(confirmed);
            const auto sample = store.profile(name)->sampleAudioPath;
            EXPECT_EQ(FileIO::read(dir / "thesis.odt"), "years of work");
            // Having nothing to copy does not stop the confirmation; the profile is made without a
            // clip rather than pointing at the outside path.
            if (!copied) {
                EXPECT_FALSE(sample);
                continue;
            }
            ASSERT_TRUE(sample);
            const std::filesystem::path copy(*sample);
            EXPECT_EQ(copy.parent_path(), dir / "voices" / "enrolled");
            // The copy's name starts with the person's name, its space turned into a hyphen. voice
            // was already raised when the suggestion was made, hence the minus one.
            EXPECT_EQ(copy.filename().string().rfind("Zed-" + std::to_string(voice - 1) + "-", 0), 0u) << copy;
            EXPECT_EQ(copy.extension(), ".odt");
            EXPECT_EQ(FileIO::read(copy), "years of work");
            // The copy has to count as the store's own clip, unlike the path it was made from.
            EXPECT_TRUE(store.ownClip(*sample));
        }
    }
    auto store = make();
    const auto own = store.suggest("Yul", "1", axis(120), "W", clip("yul.m4a").string());
    ASSERT_TRUE(store.confirmSuggestion(*own, "Yul"));
    EXPECT_EQ(store.profile("Yul")->sampleAudioPath, (voices / "yul.m4a").string());
}

TEST_F(SpeakerProfileStoreTest, DeclinesBySuggestionId) {
    auto store = make();
    const auto spaced = store.suggest(" ", "1", {1, 0}, "W", clip("c1").string());
    const auto named = store.suggest("Eve", "2", {0, 1}, "W");
    const auto declined = store.declineSuggestion(*spaced);
    ASSERT_TRUE(declined);
    EXPECT_TRUE(std::filesystem::exists(voices / "c1"));  // the caller deletes it
    store.declineSuggestion(*named);
    // Declining by id records both voices, but of the names only Eve: the blank one is left out.
    // Compare resolveSuggestion, which keeps a blank name as it stands.
    EXPECT_EQ(file()["declinedNames"], Json::parse(R"(["Eve"])"));
    EXPECT_EQ(file()["declinedEmbeddings"], Json::parse("[[1.0,0.0],[0.0,1.0]]"));
    EXPECT_FALSE(store.declineSuggestion(*named));
    // The cosine to the declined {1, 0} is 1 / sqrt(1.01), about 0.995, well above the 0.75 that
    // blocks.
    EXPECT_FALSE(store.suggest("", "3", {1, 0.1f}, "W"));  // like a declined voice
}

// A file holding 100 declined voices, one per axis, and a pending suggestion of another.
class DeclineLimits : public SpeakerProfileStoreTest {
protected:
    // Writes the file before the test body runs, so the store made there loads the full list at
    // once.
    void SetUp() override {
        Json declined = Json::array();
        for (size_t i = 0; i < 100; ++i) {
            Json one = Json::array();
            for (const float v : axis(i)) one.push_back(v);
            declined.push_back(one);
        }
        writeText(url, Json{{"declinedEmbeddings", declined}}.dump());
    }
};

TEST_F(DeclineLimits, ByIdKeepsTheLastHundred) {
    auto store = make();
    const auto id = store.suggest("", "1", axis(100), "W");
    ASSERT_TRUE(id);
    store.declineSuggestion(*id);
    const Json list = file()["declinedEmbeddings"];
    ASSERT_EQ(list.size(), 100u);
    // The list is cut from the front: with the 101st voice added, axis 0 drops out, axis 1 becomes
    // the first entry and axis 100 the last.
    EXPECT_EQ(list.front()[1], 1.0);  // the voice along axis 0 is gone
    EXPECT_EQ(list.back()[100], 1.0);
}

TEST_F(DeclineLimits, ByNameKeepsThemAll) {
    auto store = make();
    ASSERT_TRUE(store.suggest("Fay", "1", axis(100), "W"));
    ASSERT_TRUE(store.resolveSuggestion("fay", false));
    // Declining by name adds to the list without cutting it, so all 101 voices stay, where
    // declining by id would leave 100.
    EXPECT_EQ(file()["declinedEmbeddings"].size(), 101u);
    EXPECT_EQ(file()["declinedNames"], Json::parse(R"(["Fay"])"));
}

TEST_F(SpeakerProfileStoreTest, NameKeyedForms) {
    auto store = make();
    store.suggest("Gus", "1", {1, 0}, "W", clip("p1").string(), " Foo ", std::nullopt, std::nullopt, "R1");
    store.suggest("Hal", "2", {0, 1}, "W", clip("p2").string(), "Bar", std::nullopt, std::nullopt, "R2");
    store.suggest("  ", "3", {1, 1}, "W");

    EXPECT_FALSE(store.confirmSuggestion("Nobody", "X"));
    // GUS finds the suggestion by name and the second argument is the name to enrol. Affiliation
    // and recording id come along from the suggestion, while the given clip path replaces its own.
    ASSERT_TRUE(store.confirmSuggestion("GUS", "Gustav", "/e/1"));
    const auto gustav = store.profile("Gustav");
    ASSERT_TRUE(gustav);
    EXPECT_EQ(gustav->affiliation, "Foo");
    EXPECT_EQ(gustav->sampleAudioPath, "/e/1");
    EXPECT_EQ(gustav->samples[0].meetingID, "R1");

    // Accepting through resolveSuggestion carries over less: the stored name Hal and the clip, but
    // neither the affiliation Bar nor the recording R2, as the checks below show.
    ASSERT_TRUE(store.resolveSuggestion("hal", true));
    const auto hal = store.profile("Hal");
    ASSERT_TRUE(hal);
    EXPECT_FALSE(hal->affiliation);
    EXPECT_EQ(hal->sampleAudioPath, (voices / "p2").string());
    EXPECT_FALSE(hal->samples[0].meetingID);

    ASSERT_TRUE(store.resolveSuggestion("  ", false));  // a blank name is declined as it stands
    EXPECT_EQ(file()["declinedNames"], Json::parse(R"(["  "])"));
    EXPECT_TRUE(store.suggestions().empty());
}

// MARK: One store per file

TEST_F(SpeakerProfileStoreTest, OneStorePerFileHoweverItIsSpelled) {
    // The folder has to exist for sub/.. to lead anywhere on disk; the same name inside sub is a
    // different file and must get a different store.
    std::filesystem::create_directories(dir / "sub");
    const auto store = SpeakerProfileStore::shared(url);
    EXPECT_EQ(SpeakerProfileStore::shared(dir / "sub/../speakers.json"), store);
    EXPECT_EQ(SpeakerProfileStore::shared(dir / "./speakers.json"), store);
    EXPECT_NE(SpeakerProfileStore::shared(dir / "sub/speakers.json"), store);
}

TEST_F(SpeakerProfileStoreTest, TwoThreadsThroughTheSharedStoreLoseNothing) {
    constexpr int rounds = 30;
    // Enrols 30 samples under separate meeting ids, so none replaces another and the profile ends
    // at its limit of 20.
    std::thread self([this] {
        const auto store = SpeakerProfileStore::shared(url);
        for (int i = 0; i < rounds; ++i)
            store->enroll("Me", axis(static_cast<size_t>(i)), true, std::nullopt, std::nullopt,
                          "m" + std::to_string(i));
    });
    // Opens the same file under another spelling, so both threads work on one store. Its voices
    // use axes 64 to 93, clear of the 0 to 29 used by the other thread, so no voice repeats
    // between them.
    std::thread harvest([this] {
        const auto store = SpeakerProfileStore::shared(dir / "." / "speakers.json");
        for (int i = 0; i < rounds; ++i) {
            const auto id = store->suggest("", "1", axis(static_cast<size_t>(64 + i)), "W");
            if (id) store->confirmSuggestion(*id, "Person " + std::to_string(i));
        }
    });
    // Both threads must be done before the file is read again; joining them also lets the test
    // body end with no thread still using the fixture.
    self.join();
    harvest.join();

    // Made directly, not through shared(), so it loads the file instead of handing back the store
    // the threads used. A save that overwrote the other thread's change would show as a missing
    // person or a wrong count.
    SpeakerProfileStore reread(url);  // what is on disk
    ASSERT_TRUE(reread.selfProfile());
    EXPECT_EQ(reread.selfProfile()->samples.size(), SpeakerProfileStore::maxSamplesPerProfile);
    for (int i = 0; i < rounds; ++i) EXPECT_TRUE(reread.profile("Person " + std::to_string(i))) << i;
    // The 30 confirmed people and Me make 31 profiles.
    EXPECT_EQ(reread.profiles().size(), static_cast<size_t>(rounds + 1));
    EXPECT_TRUE(reread.suggestions().empty());
}

}  // namespace
