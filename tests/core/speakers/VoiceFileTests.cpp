/*
 * Drives SpeakerProfileStore against a speakers.json in a temporary folder, checking both the
 * exact text it writes and the records it loads. The fixture holds the folder, the log and a fixed
 * clock, and a new store built on the same path stands for a restart, since it can only know what
 * reached the disk. One group of tests pins the written format, another feeds hand-written files
 * in old or damaged shapes. The parameterised suite makes changes after such a load, because the
 * original is expected to be copied aside only when something could not be read.
 */
#include <gtest/gtest.h>

#include "core/speakers/SpeakerProfileStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"
#include "core/speakers/StoreFiles.h"

using namespace mirelo;
using mirelo::testing::corruptCopies;
using mirelo::testing::LogLines;
using mirelo::testing::TempDir;
using mirelo::testing::writeText;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Json;

namespace {

// The half second shows up in the file as 800000000.5 and is exact in a double. In the name of a
// copy kept aside the same moment reads 20260509T061320Z, without the fraction.
const Date clockTime = Date::fromReferenceSeconds(800000000.5);

class VoiceFileTest : public ::testing::Test {
protected:
    // Has to stay above url, whose initializer uses it: members are initialized in the order they
    // are declared.
    TempDir dir;
    std::filesystem::path url = dir / "speakers.json";
    LogLines log;
    // The sink holds a pointer to log, so a store must not outlive the fixture. Stores local to a
    // test body meet this.
    SpeakerProfileStore make() { return SpeakerProfileStore(url, log.sink(), [] { return clockTime; }); }
};

// The first store goes out of scope before the second loads its file, so the expected text also
// shows that a profile and both declined lists survive a load followed by a rewrite.
TEST_F(VoiceFileTest, WritesTheGoldenFile) {
    {
        auto store = make();
        ASSERT_TRUE(store.enroll("Person A", {0.5f, -0.25f}, false, "/clips/a.m4a", "Foo / Legal", "m/1"));
        const auto bob = store.suggest("Bob", "1", {1, 0}, "Weekly");
        ASSERT_TRUE(bob);
        // Declining moves the suggestion out of the suggestions list: its name and its embedding
        // turn up in declinedNames and declinedEmbeddings.
        ASSERT_TRUE(store.declineSuggestion(*bob));
    }
    auto store = make();
    // The empty name is still written, as "name":"", while the nullopt affiliation leaves no key
    // at all.
    const auto id = store.suggest("", "2", {0.1f, 0.2f}, "Stand-up", "/p/2.m4a", std::nullopt, "Stand-up",
                                  Date::fromReferenceSeconds(700000000.25), "R-1");
    ASSERT_TRUE(id);
    // The comparison is byte for byte, so it fixes the key order (alphabetical), the escaped
    // slashes, the .0 on whole floats and the short form 0.1 for 0.1f. The id is made when the
    // suggestion is stored and has to be spliced in.
    const std::string expected =
        R"({"declinedEmbeddings":[[1.0,0.0]],"declinedNames":["Bob"],)"
        R"("profiles":[{"affiliation":"Foo \/ Legal","isSelf":false,"name":"Person A",)"
        R"("sampleAudioPath":"\/clips\/a.m4a","samples":[{"date":800000000.5,"embedding":[0.5,-0.25],)"
        R"("meetingID":"m\/1"}],"updatedAt":800000000.5}],)"
        R"("suggestions":[{"embedding":[0.1,0.2],"id":")" +
        id->string() +
        R"(","label":"2","meetingDate":700000000.25,"meetingName":"Stand-up","name":"",)"
        R"("recordingID":"R-1","sampleAudioPath":"\/p\/2.m4a","sourceTitle":"Stand-up","suggestedAt":800000000.5}]})";
    EXPECT_EQ(FileIO::read(url), expected);
    EXPECT_TRUE(log.lines.empty());

    // What was written reads back as the same records.
    auto again = make();
    EXPECT_EQ(again.profiles(), store.profiles());
    EXPECT_EQ(again.suggestions(), store.suggestions());
}

TEST_F(VoiceFileTest, AbsentOptionalsAreLeftOutAndEmptyListsWritten) {
    auto store = make();
    ASSERT_TRUE(store.enroll("Me", {1}, true));
    // Neither affiliation, sampleAudioPath nor the sample's meetingID appears, not even as null,
    // whereas the three lists without entries are written as [].
    EXPECT_EQ(FileIO::read(url),
              R"({"declinedEmbeddings":[],"declinedNames":[],"profiles":[{"isSelf":true,"name":"Me",)"
              R"("samples":[{"date":800000000.5,"embedding":[1.0]}],"updatedAt":800000000.5}],"suggestions":[]})");
}

TEST_F(VoiceFileTest, EmbeddingsReadBackAsTheSameFloats) {
    // Values that lose bits when printed with too few digits: fractions with no exact binary form,
    // and the largest and the smallest normal float. The check below uses plain equality, with no
    // tolerance.
    const std::vector<float> awkward{0.1f, 1.0f / 3.0f, -7.0e-12f, 3.4028234e38f, 1.17549435e-38f, 123456.789f};
    {
        auto store = make();
        ASSERT_TRUE(store.enroll("A", awkward));
    }
    EXPECT_EQ(make().profile("A")->samples.at(0).embedding, awkward);
}

TEST_F(VoiceFileTest, LegacyProfileLoadsAsOneSampleAndIsRewrittenInTheCurrentShape) {
    // There is no updatedAt here, so the clock supplies the date of both the profile and its one
    // sample. The stored count of 7 is dropped: meetings() comes from the samples and gives 1.
    writeText(url, R"({"profiles":[{"name":"Person A","embedding":[0.5,0.25],"meetings":7}]})");
    auto store = make();
    const auto profiles = store.profiles();
    ASSERT_EQ(profiles.size(), 1u);
    const auto& profile = profiles[0];
    EXPECT_EQ(profile.name, "Person A");
    ASSERT_EQ(profile.samples.size(), 1u);
    EXPECT_EQ(profile.samples[0], (VoiceSample{std::nullopt, {0.5f, 0.25f}, clockTime}));
    EXPECT_EQ(profile.updatedAt, clockTime);
    EXPECT_FALSE(profile.isSelf);
    EXPECT_EQ(profile.meetings(), 1);

    // A change is what makes the store write, so this call brings the old shape to disk in the new
    // one.
    store.setAffiliation("Person A", "Foo");
    const Json written = Json::parse(FileIO::read(url));
    const Json& object = written["profiles"][0];
    EXPECT_TRUE(object.contains("samples"));
    EXPECT_FALSE(object.contains("embedding"));
    EXPECT_FALSE(object.contains("meetings"));
    EXPECT_TRUE(corruptCopies(dir.path()).empty());  // nothing was lost
}

// One shape of file as it lies on disk, what loads from it and whether the next change keeps
// the original aside.
struct DecodingCase {
    // Names the test instance as well, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    // The first two are counted in the loaded store, the declined ones in the file after it has
    // been rewritten.
    size_t profiles, suggestions, declinedNames, declinedEmbeddings;
    bool keptAside;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const DecodingCase& c) { return out << c.name; }

// The object is left open on purpose, so that a case can append further members, such as a
// meetingDate, before closing it with a brace.
const std::string goodSuggestion =
    R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"","label":"1","embedding":[1,2],)"
    R"("sourceTitle":"Weekly","suggestedAt":10)";
const std::string otherLists = R"("declinedNames":["x"],"declinedEmbeddings":[[3,4]])";

// Takes WithParamInterface because the fixture already derives from Test; TestWithParam would
// bring in that base a second time.
class VoiceFileDecoding : public VoiceFileTest, public ::testing::WithParamInterface<DecodingCase> {};

// A list that fails must not take the others with it: in profileWithoutName the profiles are lost,
// yet the suggestion and both declined lists remain.
TEST_P(VoiceFileDecoding, LoadsEachListOnItsOwn) {
    const auto& c = GetParam();
    writeText(url, c.text);
    {
        auto store = make();
        EXPECT_EQ(store.profiles().size(), c.profiles);
        EXPECT_EQ(store.suggestions().size(), c.suggestions);
        // No case has a profile called Zed, so both calls together add exactly one profile, which
        // is the + 1 below.
        store.enroll("Zed", {0.3f});  // the next change
        store.enroll("Zed", {0.4f});  // and one more: the original is kept aside only once
    }
    const Json written = Json::parse(FileIO::read(url));
    EXPECT_EQ(written["declinedNames"].size(), c.declinedNames);
    EXPECT_EQ(written["declinedEmbeddings"].size(), c.declinedEmbeddings);
    EXPECT_EQ(written["profiles"].size(), c.profiles + 1);

    const auto copies = corruptCopies(dir.path());
    if (!c.keptAside) {
        EXPECT_TRUE(copies.empty());
        EXPECT_TRUE(log.lines.empty());
        return;
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].filename(), "speakers.json.corrupt-20260509T061320Z");
    // The copy must hold the text as it was before the first change, not the rewritten file.
    EXPECT_EQ(FileIO::read(copies[0]), c.text);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 tests for a prefix. The reason in the brackets varies with the case
    // and is left open.
    EXPECT_EQ(log.lines[0].rfind("voices: speakers.json could not be read in full (", 0), 0u) << log.lines[0];
}

// A null meetingDate counts as absent and loses nothing, while one given as text fails the
// suggestions list. One bad entry costs its whole list: ["x",2] yields no declined names, not one.
// Inside a profile the damage is smaller: an unreadable sample or isSelf still leaves the profile
// loaded, but the file is kept aside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, VoiceFileDecoding,
    ::testing::Values(
        DecodingCase{"legacyProfile", R"({"profiles":[{"name":"Person A","embedding":[0.5,0.25],"meetings":7}]})", 1,
                     0, 0, 0, false},
        DecodingCase{"emptySamplesBesideEmbedding",
                     R"({"profiles":[{"name":"A","samples":[],"embedding":[1,2],"updatedAt":5}],)" + otherLists + "}",
                     1, 0, 1, 1, false},
        DecodingCase{"profileWithoutName",
                     R"({"profiles":[{"name":"A","samples":[]},{"embedding":[1]}],"suggestions":[)" + goodSuggestion +
                         "}]," + otherLists + "}",
                     0, 1, 1, 1, true},
        DecodingCase{"meetingDateNull",
                     R"({"profiles":[],"suggestions":[)" + goodSuggestion + R"(,"meetingDate":null}],)" + otherLists +
                         "}",
                     0, 1, 1, 1, false},
        DecodingCase{"meetingDateAsText",
                     R"({"profiles":[{"name":"A"}],"suggestions":[)" + goodSuggestion +
                         R"(,"meetingDate":"2024-01-01T00:00:00Z"}],)" + otherLists + "}",
                     1, 0, 1, 1, true},
        DecodingCase{"unreadableSampleFallsBackToEmbedding",
                     R"({"profiles":[{"name":"A","samples":[{"embedding":[1]}],"embedding":[1,2]}]})", 1, 0, 0, 0,
                     true},
        DecodingCase{"unreadableIsSelf", R"({"profiles":[{"name":"A","isSelf":"yes"}]})", 1, 0, 0, 0, true},
        DecodingCase{"declinedNameNotText", R"({"declinedNames":["x",2],"declinedEmbeddings":[[1]]})", 0, 0, 0, 1,
                     true},
        DecodingCase{"topLevelArray", R"([{"profiles":[]}])", 0, 0, 0, 0, true},
        DecodingCase{"notJson", "speakers, but not JSON", 0, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The null members read as absent, and the key "unknown" is skipped without harm to its profile.
TEST_F(VoiceFileTest, ReadsTheMembersOfEachRecord) {
    writeText(url, R"({"profiles":[{"name":"A","isSelf":true,"updatedAt":42.5,"sampleAudioPath":null,)"
                   R"("affiliation":"Foo","unknown":1,"samples":[{"meetingID":null,"embedding":[1],"date":3},)"
                   R"({"meetingID":"m2","embedding":[2],"date":4}]}],)"
                   R"("suggestions":[)" + goodSuggestion +
                       R"(,"sampleAudioPath":"/p","affiliation":"Bar","meetingName":"W","meetingDate":9,)"
                       R"("recordingID":"R"}]})");
    auto store = make();
    // Looked up in lower case on purpose: the profile is stored as "A", so finding it shows that
    // the lookup ignores case.
    const auto profile = store.profile("a");
    ASSERT_TRUE(profile);
    EXPECT_EQ(*profile, (SpeakerProfile{"A",
                                        {{std::nullopt, {1}, Date::fromReferenceSeconds(3)},
                                         {"m2", {2}, Date::fromReferenceSeconds(4)}},
                                        true,
                                        Date::fromReferenceSeconds(42.5),
                                        std::nullopt,
                                        "Foo"}));
    const auto suggestions = store.suggestions();
    ASSERT_EQ(suggestions.size(), 1u);
    // The file has this id in lower case; string() gives it back in upper case.
    EXPECT_EQ(suggestions[0].id.string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(suggestions[0].meetingDate, Date::fromReferenceSeconds(9));
    EXPECT_EQ(suggestions[0].recordingID, "R");
    EXPECT_EQ(suggestions[0].suggestedAt, Date::fromReferenceSeconds(10));
}

// A number is not treated like the null that reads as no meeting. It empties the sample list, but
// the profile itself stays.
TEST_F(VoiceFileTest, ASampleWithAMeetingIdOfTheWrongTypeFailsItsList) {
    writeText(url, R"({"profiles":[{"name":"A","samples":[{"meetingID":7,"embedding":[1],"date":3}]}]})");
    const auto profile = make().profile("A");
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->samples.empty());  // no legacy embedding to fall back to
}

}  // namespace
