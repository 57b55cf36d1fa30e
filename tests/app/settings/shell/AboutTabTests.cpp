// The About pane on a real controller, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "app/settings/AboutTab.h"
#include "app/settings/shell/SettingsFixture.h"
#include "support/qt/AlertAnswerer.h"

namespace mirelo {
namespace {

using About = testing::SettingsFixture;

// Each case hands the tab its version pair directly, so the expected text does not depend on how
// the test binary was built. The two values fall back independently: "0.9.2" with nothing beside
// it reads "Version 0.9.2 (?)".
TEST_F(About, TheVersionLineShowsAQuestionMarkForEachMissingValue) {
    auto& controller = launch();
    struct Case {
        AboutTab::Version version;
        QString line;
    };
    const Case cases[] = {
        {{"0.9.2", "41"}, "Version 0.9.2 (41)"},
        {{"0.9.2", std::nullopt}, "Version 0.9.2 (?)"},
        {{std::nullopt, std::nullopt}, "Version ? (?)"},
    };
    for (const auto& c : cases) EXPECT_EQ(AboutTab(controller, c.version).versionLine(), c.line);
    // The build's own values come from the build settings.
    EXPECT_TRUE(AboutTab(controller).versionLine().startsWith("Version "));
}

// Follows the setting both ways: the click must reach the saved config, and a record set on the
// controller must come back to the checkbox.
TEST_F(About, ThePrereleaseToggleWritesTheSettingAndFollowsIt) {
    auto& controller = launch();
    AboutTab about(controller, {"1.0", "1"});
    about.prereleaseToggle()->click();
    EXPECT_TRUE(savedConfig().includePrereleases);
    // setConfig takes a whole record, so a copy of the current one is changed in a single field
    // and the rest goes back as it was.
    AppConfig record = controller.config();
    record.includePrereleases = false;
    controller.setConfig(record);
    settle();
    EXPECT_FALSE(about.prereleaseToggle()->isChecked());
    EXPECT_EQ(about.prereleaseToggle()->text(), QString::fromUtf8("Ride the beta train \u2014 offer pre-release builds"));
}

TEST_F(About, BothButtonsCheckForUpdates) {
    // The local variable hides the fixture's method of the same name, even in its own initializer,
    // so the call needs this->.
    auto options = this->options();
    Updater::Settings updater;  // no release host: every check fails with its reason
    options.updater = updater;
    auto& controller = launch(std::move(options));
    AboutTab about(controller, {"1.0", "1"});
    for (const char* name : {"checkForUpdates", "checkNow"}) {
        // Made anew for each button. With one answerer for both, the wait below would end at once
        // on the first button's alert.
        testing::AlertAnswerer alerts({"OK"});
        QTest::mouseClick(named<QAbstractButton>(about, name), Qt::LeftButton);
        // An assertion that stops the test, because the next line indexes seen[0], which must not
        // happen on an empty list.
        ASSERT_TRUE(testing::waitFor([&] { return !alerts.seen.empty(); }, std::chrono::milliseconds(5000))) << name;
        EXPECT_EQ(alerts.seen[0].text, "Couldn't check for updates");
    }
}

TEST_F(About, FixedTextsAreThere) {
    auto& controller = launch();
    AboutTab about(controller, {"1.0", "1"});
    for (const char* title : {"Mirelo", "Recording consent", "Privacy & security", "About", "Updates"})
        EXPECT_TRUE(hasLabel(about, QString::fromUtf8(title))) << title;
    EXPECT_TRUE(hasLabel(about, "A local Ollama server is used for summaries only if you explicitly run one."));
    EXPECT_TRUE(hasLabel(about, QString::fromUtf8("\u2022")));
}

}  // namespace
}  // namespace mirelo
