/*
 * Runs the controller's voice suggestions on a temporary folder: a harvest reads embeddings, clips
 * and names, queues suggestions and records who spoke, and a later resolve turns a suggestion into
 * a profile or drops it. The fixture gives each test a new controller and new input files.
 * Resolving needs an id from a harvest or from the speaker store itself, so that step comes first.
 * Results are judged by log lines, files on disk and the controller's stores.
 */
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"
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

// A folder that cannot be opened gives an empty list instead of an exception, because the error
// goes into the code. Directory order is unspecified, so the names are sorted to be comparable.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A real m4a clip, made by ffmpeg once for the whole run.
const fs::path& clipMadeOnce() {
    // Static, so the folder lives until the process ends and later tests still find the clip. It
    // must stand before the clip, whose initializer writes into it.
    static testing::TempDir dir;
    static const fs::path clip = [] {
        const fs::path path = dir / "clip.m4a";
        testing::AudioTools::run("ffmpeg -loglevel error -y -f lavfi -i sine=duration=0.2 -f ipod " +
                                 testing::AudioTools::quoted(path));
        return path;
    }();
    return clip;
}

// A run's scratch folder as the transcription stage leaves it: embeddings, clips, names.
class VoiceHarvest : public ::testing::Test {
protected:
    VoiceHarvest() {
        auto config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
        config.rememberVoices = true;
        config.homeOrganization = "Acme";
        testing::writeConfig(dir_ / "config.json", config);
        controller_ = std::make_unique<AppController>(testing::testOptions(dir_.path(), log_));

        fs::create_directories(scratch_);
        // Each test works on its own copies, so moving or deleting clips cannot touch the shared
        // one.
        for (const char* clip : {"s1.m4a", "s2.m4a", "me.m4a", "bang.m4a"})
            fs::copy_file(clipMadeOnce(), scratch_ / clip);
        // The three numbered voices are unit vectors at right angles, so none resembles another.
        // "Me" and "!!" are there as labels that do not count as anonymous.
        FileIO::write(scratch_ / "speaker-embeddings.json",
                      JsonText::write(Json{{"Speaker 1", {1.0, 0.0, 0.0}},
                                           {"Speaker 2", {0.0, 1.0, 0.0}},
                                           {"SPEAKER_03", {0.0, 0.0, 1.0}},
                                           {"Me", {0.5, 0.5, 0.0}},
                                           {"!!", {0.0, 0.5, 0.5}}}));
        // No gone.m4a is ever created, so SPEAKER_03 is the voice whose listed clip does not
        // exist.
        FileIO::write(scratch_ / "speaker-clips.json",
                      JsonText::write(Json{{"Speaker 1", (scratch_ / "s1.m4a").string()},
                                           {"Speaker 2", (scratch_ / "s2.m4a").string()},
                                           {"SPEAKER_03", (scratch_ / "gone.m4a").string()},
                                           {"Me", (scratch_ / "me.m4a").string()},
                                           {"!!", (scratch_ / "bang.m4a").string()}}));
        context_.recording.id = Uuid::random();
        context_.recording.startedAt = Date::fromUnixSeconds(1'750'000'000);
        // The middle folder of this route is what the suggestions must show as affiliation, not
        // the home organization set above.
        context_.routing = RoutingDecision{"Cases/Globex/2026", std::nullopt, 1.0, std::nullopt};
        context_.finalPaths = {Url::fileURL(dir_ / "notes" / "a.m4a"), Url::fileURL(dir_ / "notes" / "a.md")};
        // Embeddings and clips are handed over as paths to JSON files, while speakerNames holds
        // the JSON text itself.
        context_.userInfo["speakerEmbeddings"] = (scratch_ / "speaker-embeddings.json").string();
        context_.userInfo["speakerClips"] = (scratch_ / "speaker-clips.json").string();
        context_.userInfo["speakerNames"] = JsonText::write(Json{{"Speaker 2", "Bob"}});
        context_.userInfo["summaryTitle"] = "Budget review";
        context_.userInfo["meetingName"] = "Budget";
    }

    fs::path voices(const std::string& sub) const { return dir_ / "support" / "voices" / sub; }

    // Declaration order matters. The folder comes first because scratch_ is built from it, and the
    // log outlives the controller that was given it, as members are destroyed in reverse order.
    // scratch_ is set before the constructor body runs, although it is declared after the
    // controller.
    testing::TempDir dir_;
    testing::LogLines log_;
    std::unique_ptr<AppController> controller_;
    fs::path scratch_ = dir_ / "scratch";
    PipelineContext context_;
};

TEST_F(VoiceHarvest, OffersAnonymousVoicesAndRecordsTheMeeting) {
    // This vector is equally close to Speaker 2 and SPEAKER_03 (cosine about 0.71 each), yet only
    // Speaker 2 is kept out of the queue. What sets it apart is its given name, which now has a
    // profile.
    controller_->speakerStore().enroll("Bob", {0.0, 0.7, 0.7});
    const Uuid recordID = Uuid::random();
    controller_->harvestVoiceSuggestions(context_, recordID);

    // Speaker 2 counts as anonymous by its label although a name is known for it. SPEAKER_03 sorts
    // first because capital P comes before small p.
    EXPECT_TRUE(log_.contains("voices: harvest — 5 voices, 3 anonymous: SPEAKER_03, Speaker 1, Speaker 2"));
    EXPECT_TRUE(log_.contains("voices: harvest Speaker 1 name=(unnamed) clip=true queued=true"));
    EXPECT_TRUE(log_.contains("voices: harvest Speaker 2 name=Bob clip=true queued=false"));
    EXPECT_TRUE(log_.contains("voices: harvest SPEAKER_03 name=(unnamed) clip=false queued=true"));

    // Bob's refused clip is gone again; only Speaker 1's pending clip stays.
    const auto pending = filesIn(voices("pending"));
    ASSERT_EQ(pending.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(pending[0].rfind("speaker-1-", 0), 0u);
    // Only the length is compared, as the eight characters after the prefix are not known here: 10
    // + 8 + 4 = 22.
    EXPECT_EQ(pending[0].size(), std::string("speaker-1-12345678.m4a").size());

    const auto& suggestions = controller_->voiceSuggestions();
    // Speaker 1 and SPEAKER_03: a missing clip does not keep a voice from being suggested.
    ASSERT_EQ(suggestions.size(), 2u);
    for (const auto& suggestion : suggestions) {
        EXPECT_EQ(suggestion.sourceTitle, "Budget review");
        EXPECT_EQ(suggestion.affiliation, "Globex");
        EXPECT_EQ(suggestion.meetingName, "Budget");
        EXPECT_EQ(suggestion.meetingDate, context_.recording.startedAt);
        EXPECT_EQ(suggestion.recordingID, recordID.string());
    }
    EXPECT_TRUE(controller_->namedVoiceSuggestions().empty());

    const auto attribution = controller_->attributionStore().attribution(recordID.string());
    ASSERT_TRUE(attribution);
    EXPECT_EQ(attribution->transcriptPath, (dir_ / "notes" / "a.md").string());
    // The attribution covers all five voices, including those that are never suggested.
    EXPECT_EQ(attribution->speakers.size(), 5u);
    const fs::path meeting = voices("meetings/" + recordID.string());
    for (const auto& speaker : attribution->speakers) {
        EXPECT_EQ(speaker.isSelf, speaker.label == "Me") << speaker.label;
        if (speaker.label == "SPEAKER_03") {
            EXPECT_FALSE(speaker.clipPath);
        }
    }
    // File names keep the label's case and turn the space into a hyphen. "!!" has no character to
    // keep and becomes "voice", and SPEAKER_03 has no file.
    EXPECT_EQ(filesIn(meeting), (std::vector<std::string>{"Me.m4a", "Speaker-1.m4a", "Speaker-2.m4a", "voice.m4a"}));
}

TEST_F(VoiceHarvest, AcceptsAndDismisses) {
    controller_->harvestVoiceSuggestions(context_, Uuid::random());
    ASSERT_EQ(controller_->voiceSuggestions().size(), 3u);  // Bob is nobody yet
    EXPECT_EQ(controller_->namedVoiceSuggestions().size(), 1u);
    // Returns a copy, so the id and clip path stay usable after resolving has changed the list.
    const auto find = [&](const std::string& label) {
        for (const auto& s : controller_->voiceSuggestions())
            if (s.label == label) return s;
        throw std::runtime_error("no suggestion " + label);
    };
    const auto first = find("Speaker 1");
    const auto third = find("SPEAKER_03");

    // A name of nothing but blanks is not accepted, and the suggestion stays queued under the same
    // id for the next call.
    controller_->resolveVoiceSuggestion(first.id, true, " \t ", std::nullopt);
    EXPECT_EQ(controller_->voiceSuggestions().size(), 3u);

    // The name is trimmed before it is stored, and its lower-case, hyphenated form names the clip
    // in the enrolled folder.
    controller_->resolveVoiceSuggestion(first.id, true, "  Carol Ann ", "Initech");
    EXPECT_TRUE(log_.contains("voices: enrolled 'Carol Ann' (Initech)"));
    const auto carol = controller_->speakerStore().profile("Carol Ann");
    ASSERT_TRUE(carol);
    EXPECT_EQ(carol->sampleAudioPath, (voices("enrolled") / "carol-ann.m4a").string());
    EXPECT_TRUE(fs::exists(voices("enrolled") / "carol-ann.m4a"));
    EXPECT_FALSE(fs::exists(*first.sampleAudioPath));

    controller_->resolveVoiceSuggestion(third.id, true, "Dana", std::nullopt);  // no clip: no sample
    ASSERT_TRUE(controller_->speakerStore().profile("Dana"));
    EXPECT_FALSE(controller_->speakerStore().profile("Dana")->sampleAudioPath);

    // A clip that cannot be moved stays the voice's sample where it is.
    const auto bob = find("Speaker 2");
    // A non-empty folder sits where the clip should go, so the move fails. Enrolling must succeed
    // all the same.
    fs::create_directories(voices("enrolled") / "eve.m4a" / "blocked");
    controller_->resolveVoiceSuggestion(bob.id, true, "Eve", std::nullopt);
    ASSERT_TRUE(controller_->speakerStore().profile("Eve"));
    EXPECT_EQ(controller_->speakerStore().profile("Eve")->sampleAudioPath, bob.sampleAudioPath);
    EXPECT_TRUE(fs::exists(*bob.sampleAudioPath));
    EXPECT_TRUE(controller_->voiceSuggestions().empty());
}

TEST_F(VoiceHarvest, DismissingDeletesTheClip) {
    controller_->harvestVoiceSuggestions(context_, std::nullopt);
    EXPECT_EQ(controller_->voiceSuggestions().size(), 3u);
    EXPECT_FALSE(fs::exists(voices("meetings")));  // no record id: no attribution, no meeting clips
    EXPECT_TRUE(controller_->attributionStore().all().empty());
    // Copied before the call below removes it from the list.
    const auto suggestion = controller_->voiceSuggestions().front();
    // An empty name does not matter when dismissing, unlike when accepting.
    controller_->resolveVoiceSuggestion(suggestion.id, false, "", std::nullopt);
    EXPECT_TRUE(log_.contains("voices: dismissed a voice suggestion"));
    EXPECT_EQ(controller_->voiceSuggestions().size(), 2u);
    // SPEAKER_03 has no clip, so the path may be absent.
    if (suggestion.sampleAudioPath) {
        EXPECT_FALSE(fs::exists(*suggestion.sampleAudioPath));
    }
}

// A clip path stored in speakers.json can name any file of the user. Forgetting a voice,
// ignoring a pending one and confirming one leave every file outside the app's voices/ folder
// where it is (also one reached through a link inside that folder) and log it.
TEST_F(VoiceHarvest, VoiceClipsOutsideTheVoicesFolderAreNeitherDeletedNorMoved) {
    const fs::path thesis = dir_ / "thesis.odt";
    fs::create_directories(voices("pending"));
    fs::create_directory_symlink(dir_.path(), voices("pending") / "escape");
    // Three spellings of one file. The second climbs from pending through voices and support to
    // the temporary folder, and the third goes through the link. Both begin with the voices folder
    // as text, so comparing prefixes alone would not tell them apart.
    const std::vector<fs::path> strangers{thesis, voices("pending") / ".." / ".." / ".." / "thesis.odt",
                                          voices("pending") / "escape" / "thesis.odt"};
    enum class Action { forget, ignore, confirm };
    std::size_t voice = 0;  // each case another voice, far from the ones declined before
    // Each vector has a single 1 in a new place, so any two are at right angles. Three actions
    // times three paths use places 0 to 8; more than 16 cases would write past the end.
    const auto nextVoice = [&] {
        std::vector<float> embedding(16, 0.0f);
        embedding[voice++] = 1.0f;
        return embedding;
    };
    for (const auto action : {Action::forget, Action::ignore, Action::confirm}) {
        for (const auto& path : strangers) {
            SCOPED_TRACE(path.string() + " action " + std::to_string(static_cast<int>(action)));
            // Written anew so each case starts with the file intact.
            FileIO::write(thesis, "years of work");
            auto& store = controller_->speakerStore();
            // The same path returns under each action, so an old line could otherwise satisfy the
            // log check below.
            log_.clear();
            if (action == Action::forget) {
                ASSERT_TRUE(store.enroll("Zed", nextVoice(), false, path.string()));
                controller_->removeVoiceProfile("Zed");
                EXPECT_FALSE(store.profile("Zed"));
            } else {
                const auto id = store.suggest("", "Speaker 9", nextVoice(), "Budget", path.string());
                ASSERT_TRUE(id);
                controller_->resolveVoiceSuggestion(*id, action == Action::confirm, "Zed", std::nullopt);
                EXPECT_FALSE(store.suggestion(*id));
                if (action == Action::confirm) {
                    ASSERT_TRUE(store.profile("Zed"));
                    EXPECT_FALSE(fs::exists(voices("enrolled") / "zed.m4a"));
                    // Removed so that the next confirmation does not meet an existing profile of
                    // that name.
                    store.remove("Zed");
                }
            }
            EXPECT_EQ(FileIO::read(thesis), "years of work");
            // The log shows the path as it was stored, not the file it resolves to.
            EXPECT_TRUE(log_.contains("voices: left " + path.string() + " alone"));
        }
    }
}

TEST_F(VoiceHarvest, SkipsWithoutEmbeddingsOrWhenVoicesAreForgotten) {
    auto noKey = context_;
    noKey.userInfo.erase("speakerEmbeddings");
    controller_->harvestVoiceSuggestions(noKey, Uuid::random());
    EXPECT_TRUE(log_.contains("voices: harvest skipped — no embeddings (key=nil)"));
    auto unreadable = context_;
    // The key is present but its file is not, so the log names the path where it said nil before.
    unreadable.userInfo["speakerEmbeddings"] = (scratch_ / "missing.json").string();
    controller_->harvestVoiceSuggestions(unreadable, Uuid::random());
    EXPECT_TRUE(log_.contains("voices: harvest skipped — no embeddings (key=" + (scratch_ / "missing.json").string() + ")"));
    EXPECT_TRUE(controller_->attributionStore().all().empty());

    auto config = controller_->config();
    config.rememberVoices = false;
    controller_->setConfig(config);
    // Counted after the setting is changed, so only lines from the harvest would show. With voices
    // off it stays silent, whereas missing embeddings are logged.
    const auto lines = log_.lines().size();
    controller_->harvestVoiceSuggestions(context_, Uuid::random());
    EXPECT_EQ(log_.lines().size(), lines);
    EXPECT_FALSE(fs::exists(voices("pending")));
    controller_->refreshVoiceSuggestions();
    EXPECT_TRUE(controller_->voiceSuggestions().empty());
}

}  // namespace
}  // namespace mirelo
