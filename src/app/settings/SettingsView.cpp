/*
 * Builds the content of the settings window and keeps the device state its panes read. The
 * constructor decides once between a tab widget holding all panes and a drawn tab row above a
 * single one. Showing the view or activating the application has the controller refresh the
 * routing first and then renews the device state, whose closing announcement lets the panes
 * redraw.
 */
#include "app/settings/SettingsView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

#include "app/capture/AudioInputDevices.h"
#include "app/controller/AppController.h"
#include "app/settings/AboutTab.h"
#include "app/settings/DrawnTabBar.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/PipelinePane.h"
#include "app/settings/SortingPane.h"
#include "app/settings/VoicesPane.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"
#include "platform/servicemanagement/SMAppService.h"

namespace mirelo {

namespace {

// Tags out of range map to the last index, so About has to stay the last entry of tabs, in step
// with the default case of pane.
constexpr int tabCount = static_cast<int>(std::size(SettingsView::tabs));

// The tab that shows a tag's pane: every tag outside the five shows About.
int tabIndex(int tag) { return tag >= 0 && tag < tabCount ? tag : tabCount - 1; }

// The content area: the window's fixed size, or larger where the panes need more at the
// desktop's font (the panes scroll up and down, never at the side).
class ContentArea : public QWidget {
public:
    // With a fixed policy the layout gives the area exactly its sizeHint. expandedTo takes the
    // larger of each side, so panes needing 640 by 500 make it 640 by 520.
    ContentArea() { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }
    QSize sizeHint() const override {
        return QSize(SettingsView::contentWidth, SettingsView::contentHeight).expandedTo(minimumSizeHint());
    }
};

}  // namespace

SettingsView::SettingsView(AppController& controller, std::optional<int> forcedTab, bool drawnTabBar, QWidget* parent)
    : QWidget(parent), controller_(controller), forcedTab_(forcedTab), drawnTabBar_(drawnTabBar) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* outer = new QVBoxLayout(this);  // the style's standard inset on every edge
    auto* content = new ContentArea;
    outer->addWidget(content, 0, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    // A drawn tab row asked for without a forced tab falls back to the real tab widget.
    if (drawnTabBar_ && forcedTab_) {
        layout->setSpacing(10);
        layout->addWidget(new DrawnTabBar(*forcedTab_), 0, Qt::AlignHCenter);
        layout->addWidget(pane(*forcedTab_), 1);
    } else {
        tabWidget_ = new QTabWidget;
        const QColor iconColor = ViewStyle::color(ColorRole::primary, palette());
        for (int tag = 0; tag < tabCount; ++tag) {
            const QImage symbol = SymbolImage::image(QString::fromUtf8(tabs[tag].symbol), 16, QFont::Normal, iconColor, 2);
            tabWidget_->addTab(pane(tag), QIcon(QPixmap::fromImage(symbol)), QString::fromUtf8(tabs[tag].title));
        }
        // Set before the connection below, so this first choice does not reach the handler and
        // selection_ stays 0 even when another tab is forced.
        tabWidget_->setCurrentIndex(tabIndex(forcedTab_.value_or(selection_)));
        connect(tabWidget_, &QTabWidget::currentChanged, this, [this](int index) {
            selection_ = index;
            if (forcedTab_ && index != tabIndex(*forcedTab_)) {
                // Keeps the jump back from running this handler again, which would overwrite
                // selection_ with the forced tab. Only the tab widget is silenced; its inner tab
                // bar still switches the page.
                const QSignalBlocker quiet(tabWidget_);
                tabWidget_->setCurrentIndex(tabIndex(*forcedTab_));
            }
        });
        layout->addWidget(tabWidget_);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) return;
        controller_.refreshRouting();  // back from editing routing.json by hand
        refreshDeviceState();
    });
}

// Makes a new pane on each call, without a parent; the caller has to put it into a layout or tab
// widget that takes ownership.
QWidget* SettingsView::pane(int tag) {
    switch (tag) {
    case 0:
        return new GeneralPane(controller_, *this);
    case 1:
        return new VoicesPane(controller_, *this);
    case 2:
        return new SortingPane(controller_, *this);
    case 3:
        return new PipelinePane(controller_, *this);
    default:
        return new AboutTab(controller_);
    }
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    controller_.refreshRouting();  // the sorting and session settings as routing.json is now
    activateWindow();
    // Runs when the event loop turns, after the activation requested above, and raises whichever
    // window of the application is active by then.
    QTimer::singleShot(0, this, [] {
        if (QWidget* key = QApplication::activeWindow()) key->raise();
    });
    refreshDeviceState();
}

void SettingsView::setLaunchAtLogin(bool on) {
    // Changes the remembered value only; the next refreshDeviceState replaces it with the login
    // item's actual status.
    launchAtLogin_ = on;
    controller_.announceChange();
}

void SettingsView::refreshDeviceState() {
    auto devices = AudioInputDevices::selectable(controller_.environment());
    // Needs the list before the move below empties it.
    controller_.cacheFavoriteInputNames(devices);
    connectedInputs_ = std::move(devices);
    resolvedInput_ = controller_.resolvedInput();
    // Only enabled counts as on; any other status reads as off.
    launchAtLogin_ = platform::servicemanagement::SMAppService::mainApp(controller_.environment()).status() ==
                     platform::servicemanagement::SMAppService::Status::enabled;
    controller_.announceChange();
}

std::string SettingsView::freshSessionID(const std::vector<SessionProfile>& profiles) {
    std::set<std::string> taken;
    for (const auto& profile : profiles) taken.insert(profile.id);
    // Gaps are filled: with session-1 and session-3 taken the answer is session-2. The loop ends
    // after at most one try more than there are profiles.
    for (std::size_t n = 1;; ++n) {
        std::string id = "session-" + std::to_string(n);
        if (!taken.contains(id)) return id;
    }
}

}  // namespace mirelo
