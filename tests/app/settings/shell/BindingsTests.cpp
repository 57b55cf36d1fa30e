// The settings bindings and the session-folder chooser, on a controller over a real
// config.json named by MIRELO_CONFIG.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/settings/FolderChooser.h"
#include "app/settings/SettingsBindings.h"
#include "core/config/RoutingStore.h"
#include "support/qt/AlertAnswerer.h"
#include "app/settings/shell/SettingsFixture.h"
#include "core/config/Locations.h"
#include "platform/foundation/FixedEnvironment.h"

namespace mirelo {
namespace {

class Bindings : public testing::SettingsFixture {
protected:
    // Drops the explicit config file from the options and names the same file through
    // MIRELO_CONFIG, so the controller has to find it through the environment. The variable is set
    // before launch() because the controller is built there.
    AppController& launchOnConfigVariable() {
        env_.set("MIRELO_CONFIG", (dir_ / "config.json").string());
        auto options = this->options();
        options.configFile.reset();
        return launch(std::move(options));
    }
    // Opens the file anew on each call, so it shows what is on disk now. A file that cannot be
    // opened gives an empty string, not an error.
    std::string configText() const {
        std::ifstream in(dir_ / "config.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The raw JSON tells a key that is absent from one that is stored. A parsed record can make
    // the two look alike.
    platform::foundation::Json savedJson() const { return platform::foundation::JsonText::parse(configText()); }
};

TEST_F(Bindings, WritesGoThroughTheControllerAndAreSavedAtOnce) {
    auto& controller = launchOnConfigVariable();
    const auto codec = SettingsBindings::config(controller, &AppConfig::archiveCodec);
    codec.set("flac");
    EXPECT_EQ(controller.config().archiveCodec, "flac");
    EXPECT_EQ(savedConfig().archiveCodec, "flac");
    // Reads take the current record, whoever changed it.
    AppConfig changed = controller.config();
    // Changed past the binding: one that remembered its own last write would still answer "flac".
    changed.archiveCodec = "opus";
    controller.setConfig(changed);
    EXPECT_EQ(codec.get(), "opus");

    // A pointer to a member of AppConfig cannot name a field of the nested overlay, so an accessor
    // does. Its auto& return matters: without it the lambda would return a copy, and a write would
    // never reach the record.
    const auto searchNotes = SettingsBindings::config(controller, [](AppConfig& r) -> auto& { return r.overlay.searchNotes; });
    searchNotes.set(false);
    EXPECT_FALSE(savedConfig().overlay.searchNotes);
}

TEST_F(Bindings, AnOptionalWithADefaultStoresNothingForTheDefault) {
    auto& controller = launchOnConfigVariable();
    // The third argument is the default: what get() answers while the optional is unset, and what
    // set() turns back into an unset optional.
    const auto mirror = SettingsBindings::config(
        controller, [](AppConfig& r) -> auto& { return r.destinations.vaultMirror; }, std::string());
    EXPECT_EQ(mirror.get(), "");
    mirror.set("/vault");
    EXPECT_EQ(savedConfig().destinations.vaultMirror, "/vault");
    mirror.set("");
    EXPECT_EQ(controller.config().destinations.vaultMirror, std::nullopt);
    EXPECT_FALSE(savedJson()["destinations"].contains("vaultMirror")) << configText();
}

TEST_F(Bindings, TheRecordingColorReadsLenientlyAndIsWrittenAsUpperCaseHex) {
    auto& controller = launchOnConfigVariable();
    const auto color = SettingsBindings::recordingColor(controller);
    struct Case {
        std::string stored;
        QColor shown;
    };
    // The first two are read despite lower case, spaces around the digits or a missing "#". The
    // last two fall back to FF453B: "#12345" is a digit short, and "red" is not taken as a colour
    // name, which Qt would read as FF0000.
    for (const Case& c : {Case{"#ff453b", QColor(0xFF, 0x45, 0x3B)}, Case{" 159bd7 ", QColor(0x15, 0x9B, 0xD7)},
                          Case{"red", QColor(0xFF, 0x45, 0x3B)}, Case{"#12345", QColor(0xFF, 0x45, 0x3B)}}) {
        AppConfig record = controller.config();
        record.recordingColorHex = c.stored;
        controller.setConfig(record);
        // Compares the channel values only, as QColor's own == also compares the colour model.
        EXPECT_EQ(color.get().rgb(), c.shown.rgb()) << c.stored;
    }
    // 0.1 of 255 is 25.5, rounded up to 26 or 1A, where cutting off would give 19. Likewise 0.5
    // gives 128 or 80. The 0.3 alpha is not written.
    color.set(QColor::fromRgbF(0.1f, 0.5f, 1.0f, 0.3f));
    EXPECT_EQ(savedJson()["recordingColorHex"].get<std::string>(), "#1A80FF") << configText();
    // A colour in another model is converted first: hue 300 at full saturation has equal red and
    // blue, here 171 or AB, and no green.
    color.set(QColor::fromHsv(300, 255, 171));
    EXPECT_EQ(controller.config().recordingColorHex, "#AB00AB");
    color.set(QColor());
    EXPECT_EQ(controller.config().recordingColorHex, "#FF453B");
}

TEST_F(Bindings, TheOpenCommandIsStoredAsTypedAndRemovedWhenEmpty) {
    auto& controller = launchOnConfigVariable();
    const auto open = SettingsBindings::openCommand(controller);
    EXPECT_EQ(open.get(), "");
    // A single space counts as typed text and is kept.
    open.set(" ");
    EXPECT_EQ(savedConfig().openCommand, " ");
    open.set("editor {path}");
    EXPECT_EQ(open.get(), "editor {path}");
    open.set("");
    EXPECT_EQ(controller.config().openCommand, std::nullopt);
    EXPECT_FALSE(savedJson().contains("openCommand")) << configText();
}

TEST_F(Bindings, RoutingWritesSaveTheKnowledgeRootsRoutingFile) {
    auto& controller = launchOnConfigVariable();
    const auto fallback = SettingsBindings::routing(controller, &RoutingConfig::fallback);
    fallback.set("inbox/");
    EXPECT_EQ(controller.routing().fallback, "inbox/");
    // A second store reads the routing file from the folder, so the value is seen on disk and not
    // in the controller's memory.
    EXPECT_EQ(RoutingStore(dir_ / "notes").loadOrSeed().fallback, "inbox/");
}

TEST_F(Bindings, ASessionFolderMustLieInsideTheKnowledgeRoot) {
    // Set before launch(). The root is written with "~" while the picked folders are absolute, so
    // they match only once the root is expanded.
    config_.destinations.knowledgeRoot = "~/Notes";
    auto& controller = launch();
    const auto home = Locations::userHome();
    // Stands in for the folder panel and checks the title it is asked to show. The inner lambda
    // copies the folder, since the parameter is gone when answer returns; nullopt plays a
    // cancelled panel.
    auto answer = [](std::optional<std::filesystem::path> folder) {
        return [folder](const FolderChooser::Request& request) {
            EXPECT_EQ(request.title.toStdString(), FolderChooser::sessionPanelTitle);
            return folder;
        };
    };
    EXPECT_EQ(FolderChooser::chooseSessionFolder(controller, answer(home + "/Notes/Clients/Acme")), "Clients/Acme/");
    EXPECT_EQ(FolderChooser::chooseSessionFolder(controller, answer(home + "/Notes")), "");
    EXPECT_EQ(FolderChooser::chooseSessionFolder(controller, answer(std::nullopt)), std::nullopt);

    testing::AlertAnswerer alerts({"OK"});
    // "Notes Archive" begins with the same characters as the root but lies beside it, so a plain
    // prefix comparison would wrongly accept it.
    EXPECT_EQ(FolderChooser::chooseSessionFolder(controller, answer(home + "/Notes Archive")), std::nullopt);
    ASSERT_EQ(alerts.seen.size(), 1u);
    EXPECT_EQ(alerts.seen[0].text, "That folder is outside your knowledge root");
    EXPECT_EQ(alerts.seen[0].informative, "A session files into a folder inside " + home +
                                              "/Notes. Pick one there, or move your knowledge root first.");
}

TEST_F(Bindings, AdoptingAFolderOutsideASandboxAsksNothing) {
    platform::foundation::FixedEnvironment plain;
    int panels = 0;
    // Counts how often it is asked, which shows whether the environment led to a panel.
    const auto count = [&](const FolderChooser::Request&) -> std::optional<std::filesystem::path> {
        ++panels;
        return std::filesystem::path("/elsewhere");
    };
    // Without the sandbox variable the folder comes back exactly as given, "~" included.
    EXPECT_EQ(FolderChooser::adoptFolder("~/Vault", "Vault", count, plain), "~/Vault");
    EXPECT_EQ(panels, 0);
    platform::foundation::FixedEnvironment sandboxed;
    sandboxed.set("APP_SANDBOX_CONTAINER_ID", "x");
    sandboxed.set("HOME", "/home/ann");
    // With the variable set the panel is asked once, and its answer replaces the folder passed in.
    EXPECT_EQ(FolderChooser::adoptFolder("/vault", "Vault", count, sandboxed), "/elsewhere");
    EXPECT_EQ(panels, 1);
}

}  // namespace
}  // namespace mirelo
