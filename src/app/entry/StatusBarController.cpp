#include "app/entry/StatusBarController.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "app/controller/AppController.h"
#include "app/menubar/library/LibraryView.h"
#include "app/menubar/popover/MenuBarView.h"
#include "app/settings/SettingsView.h"
#include "app/support/Notifier.h"

namespace mirelo {

namespace {

// A popover shown again within this long after it closed was closed by the same click.
constexpr auto reopenGuard = std::chrono::milliseconds(250);

// A window around `content`; where the screen is smaller than the content, the window scrolls
// it: the popover only up and down (its width is the content's), the other windows both ways.
std::unique_ptr<QWidget> windowHolding(QWidget* content, const QString& title, Qt::WindowFlags flags,
                                       Qt::ScrollBarPolicy sideways) {
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(sideways);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    layout->addWidget(scroller);
    return window;
}

// The size of a window showing `content` whole, within the screen's free area; a bar's room is
// added beside (below) the content where it is taller (wider) than the screen allows. With
// `sideways` false the width is the content's whatever the screen's.
QSize fittedSize(const QWidget& window, const QWidget& content, bool sideways) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize wanted = content.sizeHint();
    // The window manager's frame comes off the free area (nothing before the window first shows).
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize most = screen ? screen->availableGeometry().size() - frame : wanted;
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    QSize size = wanted;
    bool tall = false;
    bool wide = false;
    for (int pass = 0; pass < 2; ++pass) {  // a bar for one side can make the other one needed
        tall = size.height() > most.height();
        wide = sideways && size.width() > most.width();
        size = wanted + QSize(tall ? bar : 0, wide ? bar : 0);
    }
    return {sideways ? std::min(size.width(), most.width()) : size.width(), std::min(size.height(), most.height())};
}

}  // namespace

StatusBarController::StatusBarController(AppController& controller, std::function<void()> quitRequest,
                                         Options options)
    : controller_(controller), options_(std::move(options)) {
    const bool tray = options_.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    auto* content = new MenuBarView(controller_, std::move(quitRequest));
    if (tray) {
        // Transient: Qt closes a popup at the next click anywhere else.
        popover_ = windowHolding(content, "Mirelo", Qt::Popup | Qt::FramelessWindowHint, Qt::ScrollBarAlwaysOff);
        popover_->installEventFilter(this);
        statusItem_ = std::make_unique<QSystemTrayIcon>();
        statusItem_->setToolTip("Mirelo");
        connect(statusItem_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) togglePopover();
        });
    } else {
        popover_ = windowHolding(content, "Mirelo", Qt::Window, Qt::ScrollBarAlwaysOff);
    }
    popoverContent_ = content;
    // Rows shown, hidden or rewrapped change the content's height: the window follows it.
    content->installEventFilter(this);
    setStatusImage(controller_.menuBarImage());
    if (statusItem_) statusItem_->show();

    QPointer<StatusBarController> self(this);
    controller_.onOpenRecordings = [self](std::optional<platform::foundation::Uuid> id) {
        if (self) self->showRecordings(id);
    };
    controller_.onOpenSettings = [self] {
        if (self) self->openSettings();
    };
    if (options_.notifier) {
        options_.notifier->onOpen = [self] {
            if (self) self->showPopover();
        };
    }
    startIconTimer();
    openForScreenshots();
    if (!statusItem_) showPopover();
}

StatusBarController::~StatusBarController() = default;

bool StatusBarController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popover_.get() && event->type() == QEvent::Hide) popoverClosedAt_ = std::chrono::steady_clock::now();
    if (watched == popoverContent_ && event->type() == QEvent::LayoutRequest) fitPopover();
    if (watched == settingsContent_ && event->type() == QEvent::LayoutRequest) fitSettings();
    return QObject::eventFilter(watched, event);
}

void StatusBarController::togglePopover() {
    if (!statusItem_) {
        showPopover();
        return;
    }
    if (popover_->isVisible()) {
        closePopover();
        return;
    }
    if (std::chrono::steady_clock::now() - popoverClosedAt_ < reopenGuard) return;
    showPopover();
}

void StatusBarController::showPopover() {
    controller_.refreshRouting();  // its session menu shows routing.json as it is now
    fitPopover();
    if (statusItem_) {
        // Below the tray icon where the tray says where it is, else at the pointer.
        const QRect icon = statusItem_->geometry();
        QPoint at = icon.isValid() ? QPoint(icon.center().x() - popover_->width() / 2, icon.bottom() + 1) : QCursor::pos();
        if (const QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                                    : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popover_->width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popover_->height())));
        }
        popover_->move(at);
    }
    bringForward(*popover_);
}

void StatusBarController::fitPopover() {
    const QSize size = fittedSize(*popover_, *popoverContent_, false);
    if (popover_->size() != size) popover_->resize(size);
}

void StatusBarController::fitSettings() {
    const QSize size = fittedSize(*settingsWindow_, *settingsContent_, true);
    if (settingsWindow_->minimumSize() != size || settingsWindow_->maximumSize() != size)
        settingsWindow_->setFixedSize(size);
}

void StatusBarController::closePopover() {
    // The window that stands in for a missing tray stays: only a popup closes.
    if (statusItem_) popover_->hide();
}

void StatusBarController::startIconTimer() {
    iconTimer_ = std::make_unique<QTimer>();
    iconTimer_->setTimerType(Qt::PreciseTimer);
    iconTimer_->setInterval(options_.iconInterval);
    QPointer<StatusBarController> self(this);
    connect(iconTimer_.get(), &QTimer::timeout, this, [self] {
        if (self) self->refreshIcon();
    });
    iconTimer_->start();
}

void StatusBarController::refreshIcon() {
    const QIcon image =
        controller_.state().isRecording() ? controller_.recordingIcon() : controller_.menuBarImage();
    // The renderer hands out one object per look: an equal key is the very image shown.
    if (image.cacheKey() == statusImage_.cacheKey()) return;
    setStatusImage(image);
}

void StatusBarController::setStatusImage(const QIcon& image) {
    statusImage_ = image;
    ++statusImageChanges_;
    if (statusItem_)
        statusItem_->setIcon(image);
    else
        popover_->setWindowIcon(image);
}

void StatusBarController::showRecordings(std::optional<platform::foundation::Uuid> select) {
    controller_.setSelectedRecordID(select);
    closePopover();
    if (!recordingsWindow_) {
        recordingsWindow_ = windowHolding(new LibraryView(controller_), "Recordings", Qt::Window, Qt::ScrollBarAsNeeded);
        // The content size, or the screen's free area where that is smaller.
        const QScreen* screen = QGuiApplication::primaryScreen();
        recordingsWindow_->resize(screen ? QSize(940, 640).boundedTo(screen->availableGeometry().size())
                                         : QSize(940, 640));
        centre(*recordingsWindow_);
    }
    bringForward(*recordingsWindow_);
}

void StatusBarController::openSettings() {
    closePopover();
    if (!settingsWindow_) {
        // Titled and closable only: it cannot be resized or minimised. It is as large as its
        // content, which grows with the panes where the desktop's font needs more room.
        settingsContent_ = new SettingsView(controller_);
        settingsWindow_ = windowHolding(settingsContent_, "Mirelo Settings",
                                        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint,
                                        Qt::ScrollBarAsNeeded);
        settingsContent_->installEventFilter(this);
        fitSettings();
        centre(*settingsWindow_);
    }
    bringForward(*settingsWindow_);
}

void StatusBarController::openForScreenshots() {
    auto show = options_.environment->value("MIRELO_SHOW");
    if (!show) return;
    std::string which = *show;
    std::transform(which.begin(), which.end(), which.begin(), [](unsigned char c) { return std::tolower(c); });
    if (which.empty()) return;
    QPointer<StatusBarController> self(this);
    QTimer::singleShot(options_.screenshotDelay, this, [self, which] {
        if (!self) return;
        if (which == "recordings" || which == "library") {
            // A value that is not a UUID selects nothing.
            std::optional<platform::foundation::Uuid> select;
            if (auto text = self->options_.environment->value("MIRELO_SELECT"))
                select = platform::foundation::Uuid::parse(*text);
            self->showRecordings(select);
        } else if (which == "settings") {
            self->openSettings();
        }
    });
}

void StatusBarController::bringForward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void StatusBarController::centre(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace mirelo
