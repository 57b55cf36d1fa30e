// Files of the device inbox that cannot be imported as they stand: an audio file that stays
// empty, a file or sidecar whose name is not UTF-8, a text named like audio. Each is refused
// once, named in the notice and the log as the user named it (shown safely), never by the
// internal copy's name, and no later look or launch counts or names it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/BrokenUtf8.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

// One file the generator puts into the inbox, and what must become of it.
struct OddInboxMember {
    enum class Kind {
        zeroByte,
        unreadableAudioName,
        unreadableSidecarName,
        mislabelled,
        good,
        filledInTime,
        notJsonSidecar,    // a sidecar that is not JSON beside its recording
        notACapture,       // JSON, but not a capture's record
        newerSchema,       // a capture's record of a schema this version does not read
        emptySidecar,      // a sidecar that stays empty
    };
    Kind kind;
    std::string fileName;  // as it lies in the inbox (the sidecar's, for a sidecar of such a name)
    Uuid capture = Uuid::random();
    std::string shown() const { return DeviceInbox::displayName(fileName); }
    bool refused() const { return kind != Kind::good && kind != Kind::filledInTime; }
};

// What a sidecar of that kind holds, made from a good one's text.
std::string oddSidecarText(OddInboxMember::Kind kind, const std::string& good) {
    switch (kind) {
        case OddInboxMember::Kind::notJsonSidecar: return good.substr(0, good.size() / 2);  // cut short
        case OddInboxMember::Kind::notACapture: {
            std::string text = good;
            const auto at = text.find("\"appVersion\"");
            return text.replace(at, 12, "\"appRelease\"");
        }
        case OddInboxMember::Kind::newerSchema: {
            std::string text = good;
            const auto at = text.find("\"schema\": ");
            return text.replace(at, 10, "\"schema\": 3, \"was\": ");
        }
        case OddInboxMember::Kind::emptySidecar: return "";
        default: return good;
    }
}

const char* oddInboxKindName(OddInboxMember::Kind kind) {
    switch (kind) {
        case OddInboxMember::Kind::zeroByte: return "zero-byte";
        case OddInboxMember::Kind::unreadableAudioName: return "audio name not UTF-8";
        case OddInboxMember::Kind::unreadableSidecarName: return "sidecar name not UTF-8";
        case OddInboxMember::Kind::mislabelled: return "mislabelled";
        case OddInboxMember::Kind::good: return "good";
        case OddInboxMember::Kind::filledInTime: return "filled in time";
        case OddInboxMember::Kind::notJsonSidecar: return "sidecar not JSON";
        case OddInboxMember::Kind::notACapture: return "sidecar not a capture";
        case OddInboxMember::Kind::newerSchema: return "sidecar of a newer schema";
        case OddInboxMember::Kind::emptySidecar: return "empty sidecar";
    }
    return "";
}

// OddInboxNames as users and devices give them: spaces, accents, emoji, scripts, a line break; names
// that are not UTF-8 get a broken sequence somewhere.
class OddInboxNames {
public:
    explicit OddInboxNames(unsigned seed) : random_(seed) {}

    std::string readable() {
        static const std::vector<std::string> pieces = {"Memo", "R\u00e9union", "call 12", "\u4f1a\u8b70", "\U0001F3A4",
                                                        "Budget \u2014 Q3", "two\nlines", "tab\there", "d\u2019\u00e9quipe",
                                                        "  spaced  ", "100%", "a&b", "[draft]"};
        std::string name;
        const int count = 1 + static_cast<int>(random_() % 3);
        for (int i = 0; i < count; ++i) name += (i ? " " : "") + pieces[random_() % pieces.size()];
        return name + " " + std::to_string(made_++);
    }
    std::string unreadable() {
        static const std::vector<std::string> broken = {"\xff", "\xe9", "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf",
                                                        "\x80\xbb", "\xf4\x90\x80\x80"};
        std::string name = readable();
        name.insert(random_() % (name.size() + 1), broken[random_() % broken.size()]);
        return name;
    }
    std::string extension() {
        static const std::vector<std::string> extensions = {"wav", "WAV", "mp3", "m4a", "flac", "ogg",
                                                            "opus", "aiff", "caf", "aac"};
        return extensions[random_() % extensions.size()];
    }
    std::string notAudio() {
        static const std::vector<std::string> texts = {"Meeting notes\nBudget: final\n", "<html><body>minutes</body></html>",
                                                       "{\"title\": \"standup\"}", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n",
                                                       "RIFF\x24\x00\x00\x00WAVEfmt ", "a,b,c\n1,2,3\n"};
        return texts[random_() % texts.size()];
    }
    unsigned next(unsigned below) { return static_cast<unsigned>(random_() % below); }

private:
    std::mt19937 random_;
    int made_ = 0;
};

class OddInboxFiles : public ::testing::Test {
protected:
    fs::path inbox() const { return dir / "device" / "Inbox"; }

    void launch() {
        controller.reset();
        AppController::Options options = testing::testOptions(dir.path(), log);
        options.deviceInboxInterval = std::chrono::milliseconds(20);
        options.clock = [this] { return now; };
        controller = std::make_unique<AppController>(options);
    }
    // A capture of the member's, its audio written by `write`; its sidecar is "<id>.json",
    // or `sidecarName` when given.
    void drop(OddInboxMember& member, const std::string& audioName, const std::function<void(const fs::path&)>& write,
              const std::optional<std::string>& sidecarName = std::nullopt) {
        member.capture = testing::dropIntoInbox(inbox(), audioName, write, Date::fromUnixSeconds(1765794600), 1).id;
        if (sidecarName) fs::rename(inbox() / (member.capture.string() + ".json"), inbox() / *sidecarName);
    }
    // The members of one seed, written into the inbox.
    std::vector<OddInboxMember> generate(unsigned seed) {
        OddInboxNames names(seed);
        std::vector<OddInboxMember> members;
        const auto add = [&](OddInboxMember::Kind kind, unsigned at_least) {
            for (unsigned i = 0, n = at_least + names.next(3); i < n; ++i) members.push_back({kind, ""});
        };
        add(OddInboxMember::Kind::zeroByte, 1);
        add(OddInboxMember::Kind::unreadableAudioName, 1);
        add(OddInboxMember::Kind::unreadableSidecarName, 1);
        add(OddInboxMember::Kind::mislabelled, 1);
        add(OddInboxMember::Kind::good, 1);
        add(OddInboxMember::Kind::filledInTime, 1);
        add(OddInboxMember::Kind::notJsonSidecar, 1);
        add(OddInboxMember::Kind::notACapture, 1);
        add(OddInboxMember::Kind::newerSchema, 1);
        add(OddInboxMember::Kind::emptySidecar, 1);
        for (OddInboxMember& member : members) {
            const std::string audio = names.readable() + "." + names.extension();
            switch (member.kind) {
                case OddInboxMember::Kind::zeroByte:
                case OddInboxMember::Kind::filledInTime:
                    member.fileName = audio;
                    drop(member, audio, [](const fs::path& file) { FileIO::write(file, ""); });
                    break;
                case OddInboxMember::Kind::unreadableAudioName:
                    // No sidecar can name it: a sidecar's text is UTF-8.
                    member.fileName = names.unreadable() + "." + names.extension();
                    FileIO::write(inbox() / member.fileName, names.notAudio());
                    break;
                case OddInboxMember::Kind::unreadableSidecarName:
                    member.fileName = names.unreadable() + ".json";
                    drop(member, audio, [&](const fs::path& file) { fs::copy_file(dir / "tone.wav", file); },
                         member.fileName);
                    break;
                case OddInboxMember::Kind::mislabelled:
                    member.fileName = audio;
                    drop(member, audio, [&](const fs::path& file) { FileIO::write(file, names.notAudio()); });
                    break;
                case OddInboxMember::Kind::good:
                    member.fileName = names.readable() + (names.next(2) ? ".wav" : ".WAV");
                    drop(member, member.fileName, [&](const fs::path& file) { fs::copy_file(dir / "tone.wav", file); });
                    break;
                case OddInboxMember::Kind::notJsonSidecar:
                case OddInboxMember::Kind::notACapture:
                case OddInboxMember::Kind::newerSchema:
                case OddInboxMember::Kind::emptySidecar:
                    // The recording it describes waits beside it.
                    member.fileName = names.readable() + (names.next(2) ? ".json" : ".JSON");
                    drop(member, audio, [&](const fs::path& file) { fs::copy_file(dir / "tone.wav", file); }, member.fileName);
                    FileIO::write(inbox() / member.fileName, oddSidecarText(member.kind, FileIO::read(inbox() / member.fileName)));
                    break;
            }
        }
        return members;
    }
    static std::string describe(const std::vector<OddInboxMember>& members) {
        std::string text;
        for (const OddInboxMember& member : members)
            text += std::string(oddInboxKindName(member.kind)) + ": \"" + member.shown() + "\" (" +
                    testing::BrokenUtf8::bytes(member.fileName) + ")\n";
        return text;
    }
    int refusedLines(const OddInboxMember& member) const {
        return log.count("device inbox: couldn't import " + member.shown() + " \u2014 ");
    }
    bool imported(const OddInboxMember& member) const { return controller->history().record(member.capture).has_value(); }

    mirelo::testing::TempDir dir;
    testing::LogLines log;
    Date now = Date::fromUnixSeconds(1765800000);
    std::unique_ptr<AppController> controller;
};

TEST_F(OddInboxFiles, EachIsRefusedOnceNamedAsTheUserNamedIt) {
    testing::AudioTools::synth(dir / "tone.wav", 16000, 1, 1, "sine 440 vol 0.3");
    for (const unsigned seed : {11u, 12u, 13u}) {
        fs::remove_all(dir / "device");
        fs::remove_all(dir / "support");
        fs::remove(dir / "defaults.json");
        fs::create_directories(inbox());
        AppConfig config = testing::testConfig(dir / "notes", dir / "ctx.json");
        config.destinations.deviceInbox = (dir / "device").string();
        testing::writeConfig(dir / "config.json", config);
        const std::vector<OddInboxMember> members = generate(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", the inbox:\n" + describe(members));
        const auto all = [&](const std::function<bool(const OddInboxMember&)>& condition, const std::function<bool(const OddInboxMember&)>& which) {
            return std::all_of(members.begin(), members.end(), [&](const OddInboxMember& m) { return !which(m) || condition(m); });
        };
        const auto kindIs = [](std::initializer_list<OddInboxMember::Kind> kinds) {
            return [kinds](const OddInboxMember& m) { return std::find(kinds.begin(), kinds.end(), m.kind) != kinds.end(); };
        };
        const auto atOnce = kindIs({OddInboxMember::Kind::unreadableAudioName, OddInboxMember::Kind::unreadableSidecarName,
                                    OddInboxMember::Kind::mislabelled, OddInboxMember::Kind::notJsonSidecar,
                                    OddInboxMember::Kind::notACapture, OddInboxMember::Kind::newerSchema});
        const auto zeroByte = kindIs({OddInboxMember::Kind::zeroByte, OddInboxMember::Kind::emptySidecar});

        // The first look: names that cannot be read and files the reader refuses, in one notice;
        // good captures go in; empty files wait.
        log.clear();
        launch();
        ASSERT_TRUE(testing::waitFor([&] {
            return all([&](const OddInboxMember& m) { return refusedLines(m) == 1; }, atOnce) &&
                   all([&](const OddInboxMember& m) { return imported(m); }, kindIs({OddInboxMember::Kind::good}));
        })) << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(controller->lastError());
        for (const OddInboxMember& member : members) {
            if (atOnce(member)) {
                EXPECT_NE(controller->lastError()->find(member.shown()), std::string::npos) << member.shown();
            }
        }
        EXPECT_TRUE(all([&](const OddInboxMember& m) { return refusedLines(m) == 0 && !imported(m); }, zeroByte));

        // An empty file filled before a minute has passed is imported; then a minute passes.
        for (const OddInboxMember& member : members)
            if (member.kind == OddInboxMember::Kind::filledInTime) fs::copy_file(dir / "tone.wav", inbox() / member.fileName,
                                                                        fs::copy_options::overwrite_existing);
        ASSERT_TRUE(testing::waitFor([&] { return all([&](const OddInboxMember& m) { return imported(m); },
                                                       kindIs({OddInboxMember::Kind::filledInTime})); }));
        EXPECT_TRUE(all([&](const OddInboxMember& m) { return refusedLines(m) == 0; }, zeroByte)) << "still arriving";
        now = now.adding(61);
        ASSERT_TRUE(testing::waitFor([&] { return all([&](const OddInboxMember& m) { return refusedLines(m) == 1; }, zeroByte); }))
            << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(controller->lastError());
        for (const OddInboxMember& member : members) {
            if (zeroByte(member)) {
                EXPECT_NE(controller->lastError()->find(member.shown() + " (the file is empty)"), std::string::npos)
                    << *controller->lastError();
                EXPECT_NE(controller->lastError()->find(member.shown()), std::string::npos) << *controller->lastError();
            }
        }

        // A later look, and the next launch's, count and name none of them again: each look
        // after the refusals counts the one new capture dropped beside them.
        const auto settle = [&] {
            const std::size_t from = log.lines().size();
            OddInboxMember sentinel{OddInboxMember::Kind::good, "sentinel " + std::to_string(seed) + ".wav"};
            drop(sentinel, sentinel.fileName, [&](const fs::path& file) { fs::copy_file(dir / "tone.wav", file); });
            ASSERT_TRUE(testing::waitFor([&] { return imported(sentinel); }));
            const auto lines = log.lines();
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (lines[i].find("new capture") != std::string::npos) {
                    EXPECT_EQ(lines[i], "device inbox: 1 new capture from device");
                }
            }
        };
        settle();
        // The next launch comes once the imports are processed: a launch reprocesses only one
        // recording cut off by a quit, which would leave the others waiting for later launches.
        ASSERT_TRUE(testing::waitFor([&] { return testing::idle(*controller); }));
        launch();
        settle();
        ASSERT_TRUE(testing::waitFor([&] { return testing::idle(*controller); }));
        for (const OddInboxMember& member : members) {
            SCOPED_TRACE(std::string(oddInboxKindName(member.kind)) + " \"" + member.shown() + "\"");
            EXPECT_EQ(refusedLines(member), member.refused() ? 1 : 0);
            EXPECT_EQ(imported(member), !member.refused());
            if (member.refused()) {
                EXPECT_TRUE(fs::exists(inbox() / member.fileName)) << "left where it lies";
            }
        }
        EXPECT_EQ(controller->lastError(), std::nullopt) << "nothing new to say at the next launch";
        const auto lines = log.lines();
        // The copies are internal: no line names one.
        for (const OddInboxMember& member : members)
            for (const auto& line : lines)
                EXPECT_EQ(line.find(member.capture.string() + "."), std::string::npos) << line;
        controller.reset();
    }
}

// Files refused while the app runs, each in a look of its own, are all in the popover's notice
// (as those a start finds are), a capture imported between them changing nothing of it; a
// refused file taken out of the inbox leaves the notice with the next refusal.
TEST_F(OddInboxFiles, RefusalsFoundWhileRunningAreAllShown) {
    testing::AudioTools::synth(dir / "tone.wav", 16000, 1, 1, "sine 440 vol 0.3");
    fs::create_directories(inbox());
    AppConfig config = testing::testConfig(dir / "notes", dir / "ctx.json");
    config.destinations.deviceInbox = (dir / "device").string();
    testing::writeConfig(dir / "config.json", config);
    launch();
    ASSERT_TRUE(testing::waitFor([&] { return log.contains("device inbox: watching "); }));
    OddInboxNames names(77);
    const std::vector<OddInboxMember::Kind> kinds = {OddInboxMember::Kind::mislabelled, OddInboxMember::Kind::notJsonSidecar,
                                                     OddInboxMember::Kind::unreadableAudioName,
                                                     OddInboxMember::Kind::notACapture, OddInboxMember::Kind::newerSchema};
    std::vector<OddInboxMember> refused;
    for (int i = 0; i < 8; ++i) {
        OddInboxMember member{kinds[i % kinds.size()], ""};
        const std::string audio = names.readable() + "." + names.extension();
        switch (member.kind) {
            case OddInboxMember::Kind::mislabelled:
                member.fileName = audio;
                drop(member, audio, [&](const fs::path& file) { FileIO::write(file, names.notAudio()); });
                break;
            case OddInboxMember::Kind::unreadableAudioName:
                member.fileName = names.unreadable() + "." + names.extension();
                FileIO::write(inbox() / member.fileName, names.notAudio());
                break;
            default:
                member.fileName = names.readable() + ".json";
                drop(member, audio, [&](const fs::path& file) { fs::copy_file(dir / "tone.wav", file); }, member.fileName);
                FileIO::write(inbox() / member.fileName, oddSidecarText(member.kind, FileIO::read(inbox() / member.fileName)));
                break;
        }
        refused.push_back(member);
        SCOPED_TRACE("refusal " + std::to_string(i + 1) + ": " + describe(refused));
        ASSERT_TRUE(testing::waitFor([&] { return refusedLines(member) == 1; })) << ::testing::PrintToString(log.lines());
        if (i == 3) {
            OddInboxMember good{OddInboxMember::Kind::good, "between.wav"};
            drop(good, good.fileName, [&](const fs::path& file) { fs::copy_file(dir / "tone.wav", file); });
            ASSERT_TRUE(testing::waitFor([&] { return imported(good); }));
        }
        ASSERT_TRUE(controller->lastError());
        for (const OddInboxMember& each : refused)
            EXPECT_NE(controller->lastError()->find(each.shown()), std::string::npos)
                << each.shown() << " is not in: " << *controller->lastError();
        if (refused.size() > 1) {
            EXPECT_EQ(controller->lastError()->find("Couldn't import " + std::to_string(refused.size()) + " files"), 0u)
                << *controller->lastError();
        }
    }
    // Two taken out of the inbox; the next refusal's notice names the rest and the new one.
    for (int i : {1, 4}) fs::remove(inbox() / refused[i].fileName);
    OddInboxMember last{OddInboxMember::Kind::mislabelled, "last of all.wav"};
    drop(last, last.fileName, [&](const fs::path& file) { FileIO::write(file, names.notAudio()); });
    ASSERT_TRUE(testing::waitFor([&] { return refusedLines(last) == 1; }));
    ASSERT_TRUE(controller->lastError());
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(controller->lastError()->find(refused[i].shown()) != std::string::npos, i != 1 && i != 4)
            << refused[i].shown() << ": " << *controller->lastError();
    EXPECT_EQ(controller->lastError()->find("Couldn't import 7 files"), 0u) << *controller->lastError();
}

}  // namespace
}  // namespace mirelo
