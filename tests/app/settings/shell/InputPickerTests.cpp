// The microphone picker over staged inputs, offscreen.
#include <gtest/gtest.h>

#include <QFrame>
#include <QTest>
#include <QVBoxLayout>

#include "app/settings/InputDevicePicker.h"
#include "app/settings/shell/SettingsFixture.h"

namespace mirelo {
namespace {

// Each test calls open() before anything else, because picker_ is null until then and the helpers
// use it unchecked. After a change made through a widget, redraw() has to run before the rows are
// read again.
class Picker : public testing::SettingsFixture {
protected:
    // Favourites and staged inputs are set before openSettings(), which launches a controller only
    // if none exists. A second call with other favourites therefore needs controller_ reset first.
    InputDevicePicker& open(std::vector<std::string> favorites, std::string inputs) {
        config_.favoriteInputUIDs = std::move(favorites);
        // B is left out of the staged inputs in these tests, so its row has no device to take a
        // name from and must fall back on this remembered one.
        config_.favoriteInputNamesByUID = {{"B", "Bee Mic"}};
        // Inputs are staged as uid=name pairs split by commas: "A=Alpha,C=Gamma" connects two
        // devices, A and C.
        env_.set("MIRELO_FAKE_INPUTS", std::move(inputs));
        auto& view = openSettings(0);
        // The window is never shown here, so the inputs have to be read by an explicit refresh.
        view.refreshDeviceState();
        picker_ = view.findChild<InputDevicePicker*>();
        redraw();
        return *picker_;
    }
    void redraw() {
        settle();
        picker_->redraw();
    }
    // The rows in order: each device row's uid, "divider" and the headers' and notes' texts.
    QStringList lines() {
        QStringList seen;
        auto* layout = picker_->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* w = layout->itemAt(i)->widget();
            if (!w) continue;
            // isValid() asks whether the property is set, not whether it is true, so the rows of
            // devices that are not favourites are listed by uid as well.
            if (w->property("favorite").isValid())
                seen << w->objectName();
            else if (w->objectName() == "divider")
                seen << "divider";
            else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().startsWith(QChar(0x2605)))
                seen << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                seen << button->text();
        }
        return seen;
    }
    // Device rows carry the uid as their object name. The result is null for a uid without a row,
    // and part() does not check for that.
    QWidget* row(const QString& uid) { return picker_->findChild<QWidget*>(uid); }
    QAbstractButton* part(const QString& uid, const QString& name) {
        return row(uid)->findChild<QAbstractButton*>(name);
    }
    QString resolvedName() { return named<QLabel>(*picker_, "resolvedName")->text(); }

    InputDevicePicker* picker_ = nullptr;
};

TEST_F(Picker, ListsFavouritesInOrderThenTheOtherConnectedInputs) {
    open({"A", "B", "C"}, "A=Alpha,C=Gamma,D=Delta");
    EXPECT_EQ(lines(), (QStringList{"Favorites (top = highest priority)", "A", "B", "C", "divider",
                                    "Other connected microphones", "D"}));
    // A is the first favourite that is connected, so it is the resolved input and, below, the one
    // row with a checkmark.
    EXPECT_EQ(resolvedName(), "Alpha");
    // The arrows stop at the two ends of the favourites: A cannot go up and C cannot go down. The
    // unplugged B still counts as a place between them.
    EXPECT_FALSE(part("A", "chevron.up")->isEnabled());
    EXPECT_TRUE(part("A", "chevron.down")->isEnabled());
    EXPECT_FALSE(part("C", "chevron.down")->isEnabled());
    EXPECT_TRUE(part("B", "chevron.up")->isEnabled());  // usable while unplugged
    EXPECT_NE(row("B")->findChild<QWidget*>("notConnected"), nullptr);
    EXPECT_TRUE(hasLabel(*row("B"), "Bee Mic"));
    EXPECT_TRUE(hasLabel(*row("B"), "not connected"));
    EXPECT_NE(row("A")->findChild<QLabel*>("checkmark"), nullptr);
    EXPECT_EQ(row("C")->findChild<QLabel*>("checkmark"), nullptr);
    EXPECT_EQ(part("A", "star")->toolTip(), "Remove favorite");
    EXPECT_EQ(part("D", "star")->toolTip(), "Make favorite");
    EXPECT_TRUE(hasLabel(*picker_, QString::fromUtf8(InputDevicePicker::helpText)));
}

TEST_F(Picker, StarsAndArrowsChangeTheFavourites) {
    open({"A", "B", "C"}, "A=Alpha,C=Gamma,D=Delta");
    part("A", "star")->click();  // a connected favourite goes back among the others
    redraw();
    EXPECT_EQ(lines(), (QStringList{"Favorites (top = highest priority)", "B", "C", "divider",
                                    "Other connected microphones", "A", "D"}));
    // Both clicks happen before the redraw. The favourites go from {B, C} to {B, C, A} and then to
    // {C, A}; B has no connected device, so it is not listed among the others either.
    part("A", "star")->click();  // and comes back as the last favourite
    part("B", "star")->click();  // an unplugged one leaves the picker
    redraw();
    EXPECT_EQ(controller_->config().favoriteInputUIDs, (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(lines(), (QStringList{"Favorites (top = highest priority)", "C", "A", "divider",
                                    "Other connected microphones", "D"}));
    // Moving A up swaps {C, A} into {A, C}. This is checked in the saved configuration, so the
    // move must also have been stored.
    part("A", "chevron.up")->click();
    EXPECT_EQ(savedConfig().favoriteInputUIDs, (std::vector<std::string>{"A", "C"}));
}

TEST_F(Picker, ForcingAnInputShowsAtOnceTheResolvedLineOnlyAfterARefresh) {
    open({"A", "B", "C"}, "A=Alpha,C=Gamma,D=Delta");
    QTest::mouseClick(part("D", "deviceLine"), Qt::LeftButton);
    redraw();
    EXPECT_EQ(controller_->config().overrideInputUID, "D");
    EXPECT_NE(row("D")->findChild<QLabel*>("forced"), nullptr);
    EXPECT_NE(named(*picker_, "clearOverride"), nullptr);
    // The forced mark comes from the stored override, but the resolved name comes from the last
    // device refresh and stays Alpha until the next one.
    EXPECT_EQ(resolvedName(), "Alpha");
    view_->refreshDeviceState();
    redraw();
    EXPECT_EQ(resolvedName(), "Delta");
    EXPECT_NE(row("D")->findChild<QLabel*>("checkmark"), nullptr);

    QTest::mouseClick(part("D", "deviceLine"), Qt::LeftButton);  // again: released
    redraw();
    EXPECT_EQ(controller_->config().overrideInputUID, std::nullopt);
    EXPECT_EQ(row("D")->findChild<QLabel*>("forced"), nullptr);
    EXPECT_EQ(named(*picker_, "clearOverride"), nullptr);
}

TEST_F(Picker, EdgeListings) {
    struct Case {
        const char* what;
        std::vector<std::string> favorites;
        std::string inputs;
        std::optional<std::string> override;
        QStringList lines;
    };
    const Case cases[] = {
        {"all connected are favourites", {"A", "C"}, "A=Alpha,C=Gamma", std::nullopt,
         {"Favorites (top = highest priority)", "A", "C"}},
        {"nothing at all", {}, "", std::nullopt, {"No microphone inputs found."}},
        {"favourites all unplugged", {"B"}, "", std::nullopt, {"Favorites (top = highest priority)", "B"}},
        {"an override that is not connected", {}, "D=Delta", "gone",
         {"Other connected microphones", "D", "Use favorites (clear override)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config_.overrideInputUID = c.override;
        // Without this, openSettings() would keep the running controller, and the favourites and
        // override of this case would not be launched with.
        controller_.reset();
        // The two cases without inputs stage the word "none", which holds no uid=name pair and
        // must give no device.
        open(c.favorites, c.inputs.empty() ? "none" : c.inputs);
        EXPECT_EQ(lines(), c.lines);
        // The override names a device without a row, so D must not be marked as forced in its
        // place. The button to clear the override is still offered.
        if (c.override) {
            EXPECT_EQ(row("D")->findChild<QLabel*>("forced"), nullptr);
        }
        if (c.favorites.empty() && c.inputs.empty()) EXPECT_EQ(resolvedName(), "no input found");
        // The window is built over the controller, so it has to go before the next pass resets
        // that controller.
        view_.reset();
    }
}

}  // namespace
}  // namespace mirelo
