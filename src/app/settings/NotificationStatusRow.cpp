/*
 * Turns the notification permission into an icon, a sentence and at most one button. read() asks
 * for the status through a callback and store() puts the answer on screen, whenever it comes.
 * Showing the row starts a read that a hide cancels, while refresh() and the delayed read after
 * "Enable" survive a hide. The system calls sit in a Services struct, so the row works with
 * whichever functions it is given.
 */
#include "app/settings/NotificationStatusRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/support/Notifier.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

NotificationStatusRow::Services NotificationStatusRow::standardServices() {
    Services services;
    services.readStatus = [](std::function<void(Status)> answer) {
        Notifier::shared().center().getNotificationSettings(std::move(answer));
    };
    services.requestAuthorization = [] { Notifier::shared().requestAuthorization(); };
    services.openSettings = [] { return Notifier::openSystemSettings(); };
    return services;
}

NotificationStatusRow::NotificationStatusRow(QWidget* parent) : NotificationStatusRow(standardServices(), parent) {}

NotificationStatusRow::NotificationStatusRow(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), icon_(new QLabel), label_(new QLabel),
      enable_(new QPushButton(QStringLiteral("Enable"))),
      openSettings_(new QPushButton(QStringLiteral("Open Notification Settings"))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    label_->setWordWrap(true);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    layout->addStretch();
    layout->addWidget(enable_, 0, Qt::AlignVCenter);
    layout->addWidget(openSettings_, 0, Qt::AlignVCenter);
    enable_->setFont(ViewStyle::font(TextStyle::callout));
    openSettings_->setFont(ViewStyle::font(TextStyle::callout));
    connect(enable_, &QPushButton::clicked, this, [this] {
        if (services_.requestAuthorization) services_.requestAuthorization();
        QPointer<NotificationStatusRow> self(this);
        // The timer is given no context object, so it fires even if the row has been destroyed;
        // the QPointer is null by then and the read is skipped.
        QTimer::singleShot(services_.enableWait, [self] {
            if (self) self->read(false);
        });
    });
    connect(openSettings_, &QPushButton::clicked, this, [this] {
        // Ends here either when no function was given or when the settings program was started;
        // the message is for the failed start.
        if (!services_.openSettings || services_.openSettings()) return;
        // Nothing would happen at all: the user is told where to go instead.
        auto* message = new QMessageBox(
            QMessageBox::Information, QStringLiteral("Open Notification Settings"),
            QStringLiteral("Mirelo could not open your desktop's notification settings: no settings program it knows "
                           "(gnome-control-center) is installed."),
            QMessageBox::Ok, this);
        message->setInformativeText(
            QStringLiteral("Allow notifications for Mirelo in your desktop's own settings."));
        message->setObjectName(QStringLiteral("noNotificationSettings"));
        // open() returns at once, so the message box has to delete itself when it is closed.
        message->setAttribute(Qt::WA_DeleteOnClose);
        message->open();
    });
    // Shows the "Checking" text with both buttons hidden until the first answer arrives.
    store(std::nullopt);
}

QString NotificationStatusRow::labelText() const { return label_->text(); }

// isHidden() reports the state set on the button itself. isVisible() would also be false while the
// pane around it is not shown, and no button would be found then.
QPushButton* NotificationStatusRow::actionButton() const {
    if (!enable_->isHidden()) return enable_;
    if (!openSettings_->isHidden()) return openSettings_;
    return nullptr;
}

void NotificationStatusRow::refresh() { read(false); }

void NotificationStatusRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    read(true);
}

void NotificationStatusRow::hideEvent(QHideEvent* event) {
    // Makes the reads begun during this showing out of date.
    ++showing_;
    QWidget::hideEvent(event);
}

void NotificationStatusRow::read(bool tiedToShowing) {
    if (!services_.readStatus) return;
    QPointer<NotificationStatusRow> self(this);
    // The counter is remembered when the read begins. If it starts at 0 and the row is hidden, the
    // counter becomes 1 and the late answer is dropped, even if the row is showing again; the new
    // showing's own read remembered 1 and is accepted.
    const unsigned showing = showing_;
    services_.readStatus([self, showing, tiedToShowing](Status status) {
        // The row may be gone when the answer comes, so self is checked before its counter is
        // read.
        if (!self || (tiedToShowing && self->showing_ != showing)) return;
        self->store(status);
    });
}

// An empty optional equals none of the statuses, so it passes every branch and keeps the defaults
// set first; a status not listed here does the same.
void NotificationStatusRow::store(std::optional<Status> status) {
    status_ = status;
    QString text = QStringLiteral("Checking notification access\u2026");
    const char* symbol = "bell";
    ColorRole role = ColorRole::secondary;
    bool showEnable = false, showOpen = false;
    if (status == Status::authorized || status == Status::provisional) {
        text = QStringLiteral("Notifications enabled");
    } else if (status == Status::denied) {
        text = QStringLiteral("Notifications are off \u2014 call-consent and mic alerts won't show");
        symbol = "bell.slash";
        role = ColorRole::orange;
        showOpen = true;
    } else if (status == Status::notDetermined) {
        text = QStringLiteral("Notifications not yet allowed");
        symbol = "bell.badge";
        showEnable = true;
    }
    ViewStyle::apply(*label_, TextStyle::callout, role);
    label_->setText(text);
    const QFont font = ViewStyle::font(TextStyle::callout);
    icon_->setPixmap(QPixmap::fromImage(SymbolImage::image(QString::fromUtf8(symbol), font.pointSizeF(), QFont::Normal,
                                                           ViewStyle::color(role, palette()), 2)));
    // The pixmap cannot tell which symbol it shows, so the name is kept beside it as a property.
    icon_->setProperty("symbol", QString::fromUtf8(symbol));
    enable_->setHidden(!showEnable);
    openSettings_->setHidden(!showOpen);
}

}  // namespace mirelo
