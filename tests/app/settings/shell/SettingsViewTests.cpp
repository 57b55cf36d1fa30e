// The settings window's shell: tabs, the pane of each tag, the forced and the drawn
// presentations, and the device-state refresh.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <fstream>

#include "app/settings/AboutTab.h"
#include "app/settings/DrawnTabBar.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/PipelinePane.h"
#include "app/settings/SortingPane.h"
#include "app/settings/VoicesPane.h"
#include "app/settings/shell/SettingsFixture.h"
#include "app/support/SymbolImage.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo {
namespace {

using Shell = testing::SettingsFixture;

// Takes ownership of the widget and deletes it, so it must be given a freshly made pane and never
// one that a window still holds.
template <class T>
bool is(QWidget* widget) {
    // The type is tested before the deletion, as the cast needs a living object. A null widget
    // simply gives false.
    const bool yes = qobject_cast<T*>(widget) != nullptr;
    delete widget;
    return yes;
}

TEST_F(Shell, FiveTabsInOrderWithTheirSymbols) {
    auto& view = openSettings();
    auto* tabs = view.tabWidget();
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        titles << tabs->tabText(i);
        EXPECT_FALSE(tabs->tabIcon(i).isNull());
    }
    EXPECT_EQ(titles, (QStringList{"General", "Voices", "Sorting", "Pipeline", "About"}));
    // Checks the symbol names themselves, in addition to the icons on the tabs being present.
    for (const auto& tab : SettingsView::tabs) EXPECT_TRUE(SymbolImage::exists(QString::fromUtf8(tab.symbol)));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(view.findChildren<DrawnTabBar*>().size(), 0);
    // The content is 580 by 520 plus the standard inset.
    view.show();
    // The layout gives its final sizes only once the events queued by show() have run.
    settle();
    EXPECT_EQ(tabs->size(), QSize(SettingsView::contentWidth, SettingsView::contentHeight));
    // Only a lower bound is tested, so the test does not depend on the exact width of the inset.
    EXPECT_GT(view.width(), SettingsView::contentWidth);
}

// Every pane speaks of this Linux desktop: no menu bar, no Metal, no Mac; the tray icon, the
// built-in summarizer and the program folder are named as they are here.
TEST_F(Shell, TheTextsAreWrittenForALinuxDesktop) {
    auto& view = openSettings();
    QStringList texts;
    for (int tag = 0; tag < 5; ++tag) {
        // pane() hands a new widget to the caller, which has to free it.
        std::unique_ptr<QWidget> pane(view.pane(tag));
        // Only the texts of labels and buttons are gathered. A foreign word in a tooltip or an
        // input field would go unnoticed here.
        for (const QLabel* label : pane->findChildren<QLabel*>()) texts << label->text();
        for (const QAbstractButton* button : pane->findChildren<QAbstractButton*>()) texts << button->text();
    }
    const QString all = texts.join(QStringLiteral("\n"));
    for (const char* foreign : {"menu bar", "menu-bar"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(foreign), Qt::CaseInsensitive)) << foreign;
    // These are matched with their case, and "Mac " with its blank, so that ordinary words such as
    // "Machine" do not count.
    for (const char* foreign : {"Metal", "MLX", "macOS", "Mac ", "Finder", "Dock", "installs new versions to"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(foreign))) << foreign;
    // These have to appear word for word, so rewording them in a pane means changing them here
    // too.
    for (const char* own : {"Tray icon", "The pulsing tray icon and the popover's recording marks.",
                            "Active: Built-in summarizer (rough titles; the built-in language model does not run on "
                            "Linux)",
                            "installs new versions as a program folder in your home folder "
                            "(~/Applications/Mirelo.app), with no administrator needed."})
        EXPECT_TRUE(all.contains(QString::fromUtf8(own))) << own;
}

TEST_F(Shell, EveryTagHasAPaneAndUnknownTagsShowAbout) {
    auto& view = openSettings();
    EXPECT_TRUE(is<GeneralPane>(view.pane(0)));
    EXPECT_TRUE(is<VoicesPane>(view.pane(1)));
    EXPECT_TRUE(is<SortingPane>(view.pane(2)));
    EXPECT_TRUE(is<PipelinePane>(view.pane(3)));
    // 4 is the tag of About itself; 5, 7 and -1 show that tags on either side of the range fall
    // back to it.
    for (int tag : {4, 5, 7, -1}) EXPECT_TRUE(is<AboutTab>(view.pane(tag))) << tag;
}

TEST_F(Shell, AForcedTabStaysWhateverTabIsChosen) {
    auto& view = openSettings(3, false);
    auto* tabs = view.tabWidget();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 3);
    // The choice is made on the tab bar, as a user would make it. It is recorded as selection 1,
    // while the widget goes back to the forced index 3.
    tabs->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(view.selection(), 1);
    // The drawn flag alone changes nothing.
    auto& plain = openSettings(std::nullopt, true);
    // Opening this second window destroyed the first, so `view` and `tabs` must not be used from
    // here on.
    ASSERT_NE(plain.tabWidget(), nullptr);
    EXPECT_EQ(plain.tabWidget()->currentIndex(), 0);
}

TEST_F(Shell, TheDrawnPresentationPaintsTheTabRowAboveTheForcedPane) {
    struct Case {
        int tag;
        // -1 when no item may be highlighted, which is the case for tags without a tab.
        int highlighted;
    };
    for (const Case c : {Case{2, 2}, Case{4, 4}, Case{7, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.tag);
        auto& view = openSettings(c.tag, true);
        // A forced tab and the drawn flag together replace the tab widget with the painted bar.
        EXPECT_EQ(view.tabWidget(), nullptr);
        auto* bar = view.findChild<DrawnTabBar*>();
        ASSERT_NE(bar, nullptr);
        // The bar keeps the tag as it was given, even 7 or -1, and just highlights nothing for
        // those.
        EXPECT_EQ(bar->selected(), c.tag);
        if (c.tag == 2)
            EXPECT_NE(view.findChild<SortingPane*>(), nullptr);
        else
            EXPECT_NE(view.findChild<AboutTab*>(), nullptr);

        // Only the highlighted item has the tinted ground.
        const QImage picture = bar->grab().toImage();
        const auto rects = bar->itemRects();
        for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
            // Samples 7 units in from the left edge at half height. The picture is in device
            // pixels, so the point is scaled: with a ratio of 2, (7, 20) is read at (14, 40).
            const QPoint corner = (rects[i].topLeft() + QPointF(7, rects[i].height() / 2)).toPoint() * bar->devicePixelRatioF();
            // The bar's top left pixel serves as the plain ground, so no particular colour is
            // fixed in the test.
            const bool tinted = picture.pixelColor(corner) != picture.pixelColor(QPoint(0, 0));
            EXPECT_EQ(tinted, i == c.highlighted) << i;
        }
        if (c.tag == 2 || c.tag == 7) {
            view.show();
            settle();
            EXPECT_FALSE(test::TestArtefacts::keep(*bar, "settings", QStringLiteral("tab-row-%1").arg(c.tag)).isEmpty());
            EXPECT_FALSE(test::TestArtefacts::keep(view, "settings", QStringLiteral("drawn-%1").arg(c.tag)).isEmpty());
        }
    }
}

TEST_F(Shell, TheRefreshReadsInputsRecordsFavouriteNamesAndTheLoginItem) {
    config_.favoriteInputUIDs = {"desk"};
    // The remembered name differs from the staged "Desk Mic", which makes the update by the
    // refresh visible.
    config_.favoriteInputNamesByUID = {{"desk", "Desk"}};
    env_.set("MIRELO_FAKE_INPUTS", "desk=Desk Mic,usb=USB Mic");
    auto& view = openSettings();
    EXPECT_TRUE(view.connectedInputs().empty());  // nothing before the first refresh
    // Showing the window triggers the first refresh.
    view.show();
    settle();
    ASSERT_EQ(view.connectedInputs().size(), 2u);
    EXPECT_EQ(view.resolvedInput()->uid, "desk");
    EXPECT_EQ(savedConfig().favoriteInputNamesByUID.at("desk"), "Desk Mic");
    EXPECT_FALSE(view.launchAtLogin());

    // Unplugged in the background, a login item registered elsewhere: both show at the next
    // activation.
    env_.set("MIRELO_FAKE_INPUTS", "usb=USB Mic");
    const auto entry = dir_ / "xdg-config/autostart/mirelo.desktop";
    std::filesystem::create_directories(entry.parent_path());
    // The temporary stream closes at the end of this statement, so the entry is on disk before the
    // activation below.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Mirelo\nExec=mirelo\n";
    // Emits the signal by hand to simulate the activation. The call is direct within this thread,
    // and the checks follow without settle(), so the refresh has to happen inside it.
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    EXPECT_EQ(view.connectedInputs().size(), 1u);
    // The favourite is no longer connected, so the remaining input is resolved although it is not
    // a favourite.
    EXPECT_EQ(view.resolvedInput()->uid, "usb");
    EXPECT_TRUE(view.launchAtLogin());

    // A hidden entry counts as off.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Mirelo\nExec=mirelo\nHidden=true\n";
    // Opening the stream truncated the file, so the entry was replaced as a whole. It is read
    // again only by this refresh.
    view.refreshDeviceState();
    EXPECT_FALSE(view.launchAtLogin());
}

}  // namespace
}  // namespace mirelo
