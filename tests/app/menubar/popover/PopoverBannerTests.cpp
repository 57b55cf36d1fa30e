// The four banners and the session section, against the controller, the login item's autostart
// entry and a release host of the test's own.
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "app/menubar/popover/PopoverBanner.h"
#include "app/menubar/popover/PopoverFixture.h"
#include "platform/foundation/FileIO.h"
#include "support/HttpsFileServer.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo::testing {
namespace {

using platform::foundation::FileIO;
using platform::foundation::Uuid;
using Names = std::vector<std::string>;

class PopoverBanners : public PopoverTest {
protected:
    // The controller's launch check finds release 9.9.9 on the test's release host.
    MenuBarView& makeWithRelease() {
        // Kept in the fixture so that it goes on answering after this function returns. The
        // manifest is put in place before the controller is made, because the check runs at
        // launch.
        server_ = std::make_unique<HttpsFileServer>();
        server_->put("appcast.json", R"({"version":"9.9.9","url":")" + server_->baseURL() +
                                         R"(/Mirelo-9.9.9.zip","sha256":"00","size":1})");
        auto options = testOptions(dir_.path(), lines_);
        Updater::Settings settings;
        settings.baseAddress = server_->baseURL() + "/";
        // The server presents a certificate of its own, which the updater would otherwise refuse.
        settings.session.trustedCertificates = server_->certificate();
        settings.manifestTimeout = std::chrono::seconds(5);
        // Older than 9.9.9, so the release counts as an update.
        settings.runningVersion = "1.0";
        options.updater = settings;
        MenuBarView& made = make(std::move(options));
        EXPECT_TRUE(waitFor([&] { return controller().updateAvailable().has_value(); }));
        return made;
    }
    // A call waiting for consent, as the call detector reports it under two-party consent.
    void callWaits(const std::string& app) {
        // The settings come first: it is two-party consent that makes the call wait for an answer
        // when it is reported.
        changeConfig([](AppConfig& c) {
            c.autoRecordOnMicActivation = true;
            c.consentMode = ConsentMode::twoParty;
        });
        controller().handleCallStarted(app);
    }
    // Files one suggested voice for each name, in order, then has the controller pick them up. It
    // returns void because ASSERT_TRUE leaves the function without a value.
    void suggestVoices(const std::vector<std::string>& names) {
        changeConfig([](AppConfig& c) { c.rememberVoices = true; });
        float axis = 0;
        for (const std::string& name : names) {
            std::vector<float> embedding(8, 0.0f);
            // Each voice gets an axis to itself, Priya 0 and Omar 1, so no two are alike and they
            // stay separate suggestions. The embedding has 8 places, which limits this to 8 names.
            embedding[static_cast<std::size_t>(axis++)] = 1.0f;  // voices far apart
            ASSERT_TRUE(controller().speakerStore().suggest(name, "SPEAKER_1", embedding, name + "'s meeting"));
        }
        controller().refreshVoiceSuggestions();
    }
    PopoverBanner& banner(const char* name) { return child<PopoverBanner>(name); }
    std::filesystem::path autostartEntry() const { return dir_ / "xdg-config" / "autostart" / "mirelo.desktop"; }

    std::unique_ptr<HttpsFileServer> server_;
};

TEST_F(PopoverBanners, AllFourShowInOrderAndEachAnswerClearsItsOwn) {
    // Set before the controller is made, so the login offer is still open when the popover first
    // shows.
    config_.promptedLaunchAtLogin = false;
    makeWithRelease();
    callWaits("Zoom");
    suggestVoices({"Priya", "Omar"});
    // Remembered voices are on and this machine has no diarizer models: the model status shows.
    EXPECT_EQ(sections(), (Names{"header", "callBanner", "loginBanner", "updateBanner", "voiceBanner", "divider",
                                 "recordControls", "speakerSeparationNotice", "divider", "footer"}));

    const struct {
        const char* banner;
        const char* icon;
        const char* text;
        const char* primary;
    } expected[] = {
        {"callBanner", "dot.radiowaves.left.and.right", "On a Zoom call. Announce you're recording, then start.",
         "Record"},
        {"loginBanner", "power", "Launch Mirelo automatically at login?", "Enable"},
        {"updateBanner", "arrow.down.circle", "Mirelo 9.9.9 is available.", "Update"},
        {"voiceBanner", "person.wave.2",
         "Remember Priya's voice? Future meetings would name them automatically. (Heard in: Priya's meeting)",
         "Remember"},
    };
    // The voice banner shows just the first of the two suggestions, Priya; Omar has to wait until
    // she is answered.
    for (const auto& e : expected) {
        EXPECT_EQ(banner(e.banner).icon().toStdString(), e.icon) << e.banner;
        EXPECT_EQ(banner(e.banner).text().toStdString(), e.text) << e.banner;
        EXPECT_EQ(banner(e.banner).primaryButton().text().toStdString(), e.primary) << e.banner;
    }
    EXPECT_FALSE(test::TestArtefacts::keep(view(), "popover", "banners").isEmpty());

    banner("callBanner").dismissButton().click();
    EXPECT_FALSE(controller().pendingCallApp().has_value());

    banner("loginBanner").primaryButton().click();
    EXPECT_TRUE(std::filesystem::exists(autostartEntry()));
    // Loaded afresh from the file, so this shows that the answer was saved and not just held in
    // memory.
    EXPECT_TRUE(ConfigStore(dir_ / "config.json").load().promptedLaunchAtLogin);

    banner("updateBanner").dismissButton().click();
    EXPECT_FALSE(controller().updateAvailable().has_value());

    // The second named voice follows the first, whichever way the first was answered.
    banner("voiceBanner").primaryButton().click();
    settle();
    EXPECT_TRUE(controller().speakerStore().profile("Priya").has_value());
    // The first 15 characters reach to the end of "Omar's", enough to tell whose voice is being
    // asked about.
    EXPECT_EQ(banner("voiceBanner").text().toStdString().substr(0, 15), "Remember Omar's");
    banner("voiceBanner").dismissButton().click();
    // Dismissing drops the suggestion without making a profile, unlike the answer given for Priya.
    EXPECT_FALSE(controller().speakerStore().profile("Omar").has_value());

    // The banners are gone and the rest is as before. The speaker notice stays, since it comes
    // from the voice setting and not from a banner.
    EXPECT_EQ(sections(), (Names{"header", "divider", "recordControls", "speakerSeparationNotice", "divider", "footer"}));
}

TEST_F(PopoverBanners, LoginOfferAsksTheLoginItemUntilAnswered) {
    config_.promptedLaunchAtLogin = false;
    // Already switched on outside the app: no offer, although it was never answered.
    std::filesystem::create_directories(autostartEntry().parent_path());
    FileIO::write(autostartEntry(), "[Desktop Entry]\nType=Application\nName=Mirelo\nExec=/usr/bin/mirelo\n");
    make();
    EXPECT_FALSE(shows("loginBanner"));

    // Switched off again: offered; "not now" answers it for good, entry or not.
    std::filesystem::remove(autostartEntry());
    // Changes no setting; it is there to make the popover look for the autostart entry again.
    changeConfig([](AppConfig&) {});
    EXPECT_TRUE(shows("loginBanner"));
    banner("loginBanner").dismissButton().click();
    EXPECT_FALSE(shows("loginBanner"));
    EXPECT_FALSE(std::filesystem::exists(autostartEntry()));
    // The dismissal is saved as an answer, though no entry was written.
    EXPECT_TRUE(ConfigStore(dir_ / "config.json").load().promptedLaunchAtLogin);
}

TEST_F(PopoverBanners, CallBannerRecordStartsThePendingCall) {
    // Points the sound client at a socket in the test's folder where nothing listens, and does so
    // before the controller is made. The old value returns when the test ends.
    const ScopedEnv noSoundServer("PULSE_SERVER", "unix:" + (dir_ / "no-pulse").string());
    make();
    callWaits("");
    EXPECT_TRUE(shows("callBanner"));  // an empty name still counts as a waiting call
    // The empty name leaves two spaces in the sentence. What counts is that a call is pending, not
    // that its name has any text.
    EXPECT_EQ(banner("callBanner").text().toStdString(), "On a  call. Announce you're recording, then start.");
    banner("callBanner").primaryButton().click();
    EXPECT_FALSE(controller().pendingCallApp().has_value());
    // Checked right after the click, before the start has had time to fail for want of sound.
    EXPECT_TRUE(controller().recordingIsCall());
    // Without a sound server the start gives up and says so.
    EXPECT_TRUE(waitFor([&] { return controller().lastError().has_value() && controller().workInFlight() == 0; }));
    EXPECT_TRUE(shows("error"));
}

class PopoverSessions : public PopoverTest {
protected:
    // Replaces the session profiles and leaves the other routing settings as they were, because it
    // edits a copy of the current routing and hands it back whole.
    void useProfiles(std::vector<std::pair<std::string, std::string>> profiles) {
        RoutingConfig routing = controller().routing();
        routing.sessions.clear();
        for (auto& [id, name] : profiles) {
            SessionProfile profile;
            profile.id = id;
            profile.name = name;
            routing.sessions.push_back(profile);
        }
        controller().setRouting(routing);
    }
    QMenu& startMenu() { return *child<QToolButton>("startSession").menu(); }
    std::string cardTitle() { return child<QLabel>("sessionTitle").text().toStdString(); }
    std::string cardSubtitle() { return child<QLabel>("sessionSubtitle").text().toStdString(); }
};

TEST_F(PopoverSessions, StartMenuThenCardThenEnd) {
    make();
    EXPECT_FALSE(shows("startSession"));  // no profiles, no session: nothing
    EXPECT_FALSE(shows("sessionCard"));

    useProfiles({{"standup", "Daily standup"}, {"review", "Design review"}});
    // The start button takes its place above the record controls once there is a profile to start.
    EXPECT_EQ(sections(), (Names{"header", "divider", "startSession", "recordControls", "divider", "footer"}));
    ASSERT_EQ(startMenu().actions().size(), 2);
    EXPECT_EQ(startMenu().actions()[0]->text().toStdString(), "Daily standup");
    EXPECT_EQ(startMenu().actions()[1]->text().toStdString(), "Design review");

    // Starting from the menu gives no label, so the card's title is the profile's own name.
    startMenu().actions()[0]->trigger();
    EXPECT_EQ(sections(), (Names{"header", "divider", "sessionCard", "recordControls", "divider", "footer"}));
    EXPECT_EQ(cardTitle(), "Daily standup");
    EXPECT_EQ(cardSubtitle(), "Daily standup \u2014 nothing recorded yet");

    // Three different random ids, so three recordings are counted.
    for (int i = 0; i < 3; ++i) controller().sessions().noteActivity(Uuid::random());
    settle();
    EXPECT_EQ(cardSubtitle(), "Daily standup \u00b7 3 recordings");

    // The card keeps the profile it started with, though the profile has left the settings.
    useProfiles({{"review", "Design review"}});
    settle();
    EXPECT_TRUE(shows("sessionCard"));
    EXPECT_EQ(cardTitle(), "Daily standup");

    click("endSession");
    // Holds both when the session has been dropped and when it is kept but no longer running.
    EXPECT_FALSE(controller().sessions().active() && controller().sessions().active()->isRunning());
    EXPECT_EQ(sections(), (Names{"header", "divider", "startSession", "recordControls", "divider", "footer"}));
    // The menu follows the current settings, so the standup profile taken out while its session
    // ran is not offered again.
    ASSERT_EQ(startMenu().actions().size(), 1);
    EXPECT_EQ(startMenu().actions()[0]->text().toStdString(), "Design review");
}

TEST_F(PopoverSessions, CardTitleIsTheLabelGivenAtTheStart) {
    make();
    useProfiles({{"review", "Design review"}});
    // Here the label differs from the profile's name, which shows where each goes: the label
    // becomes the title and the profile's name stays in the line below.
    ASSERT_TRUE(controller().sessions().start("review", "Sprint 12 demo"));
    controller().sessions().noteActivity(Uuid::random());
    settle();
    EXPECT_EQ(cardTitle(), "Sprint 12 demo");
    // A count of one takes the singular, where three gave "3 recordings".
    EXPECT_EQ(cardSubtitle(), "Design review \u00b7 1 recording");
}

}  // namespace
}  // namespace mirelo::testing
