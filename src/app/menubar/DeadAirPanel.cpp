#include "app/menubar/DeadAirPanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "app/menubar/FloatingWindow.h"
#include "app/support/LiteralLabel.h"

namespace mirelo {

namespace {

// The prompt's window: Return presses the primary button when the prompt has one.
class PromptWindow : public QWidget {
public:
    PromptWindow(DeadAirPanel& owner, bool hasPrimary) : owner_(&owner), hasPrimary_(hasPrimary) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier && hasPrimary_) {
            // The owner deletes this window later; the call below must not touch `this` after.
            if (owner_) owner_->runPrimary();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QPointer<DeadAirPanel> owner_;
    bool hasPrimary_;
};

QFont applicationFont(double pointSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

DeadAirPanel& DeadAirPanel::shared() {
    static DeadAirPanel* panel = new DeadAirPanel();  // lives as long as the process
    return *panel;
}

DeadAirPanel::DeadAirPanel(std::chrono::milliseconds secondLength, QObject* parent)
    : QObject(parent), secondLength_(secondLength) {}

DeadAirPanel::~DeadAirPanel() { delete panel_.data(); }

void DeadAirPanel::show(const QString& title, const QString& body, std::optional<Button> primary,
                        std::optional<Button> secondary, std::optional<double> autoDismissAfter) {
    dismiss();

    auto* window = new PromptWindow(*this, primary.has_value());
    FloatingWindow::prepare(*window, FloatingWindow::Frame::titled);
    window->setWindowTitle(QStringLiteral("Mirelo"));
    window->setMaximumWidth(340);

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setFont(applicationFont(13, QFont::Bold));
    titleLabel->setTextFormat(Qt::PlainText);
    auto* bodyLabel = new QLabel(body);
    bodyLabel->setObjectName(QStringLiteral("body"));
    bodyLabel->setFont(applicationFont(12, QFont::Normal));
    bodyLabel->setTextFormat(Qt::PlainText);
    bodyLabel->setWordWrap(true);
    // Wrapped at 300 points at most: as wide as the text needs up to there, as tall as that
    // width makes it.
    const int bodyWidth = std::min(300, bodyLabel->fontMetrics().boundingRect(QRect(0, 0, 300, 10000),
                                                                              Qt::TextWordWrap, body).width() + 1);
    bodyLabel->setFixedWidth(bodyWidth);
    bodyLabel->setFixedHeight(bodyLabel->heightForWidth(bodyWidth));

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(titleLabel, 0, Qt::AlignLeft);
    column->addWidget(bodyLabel, 0, Qt::AlignLeft);

    QHBoxLayout* buttons = nullptr;
    const auto addButton = [&](const QString& text, const char* name, void (DeadAirPanel::*slot)()) {
        if (!buttons) buttons = new QHBoxLayout();
        buttons->setSpacing(8);
        auto* button = new QPushButton(literalLabel(text));
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    if (secondary) {
        secondaryAction_ = std::move(secondary->action);
        addButton(secondary->title, "secondaryButton", &DeadAirPanel::runSecondary);
    }
    if (primary) {
        primaryAction_ = std::move(primary->action);
        addButton(primary->title, "primaryButton", &DeadAirPanel::runPrimary)->setDefault(true);
    }
    if (buttons) {
        buttons->addStretch(1);  // the buttons keep their own width, at the leading edge
        column->addLayout(buttons);
    }

    FloatingWindow::joinAllDesktops(*window);
    window->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // 16 in from the right edge of the usable area, 8 below its top.
        const QRect frame = screen->availableGeometry();
        const int width = window->frameGeometry().width();
        window->move(frame.x() + frame.width() - width - 16, frame.y() + 8);
    }
    FloatingWindow::show(*window);
    panel_ = window;

    if (autoDismissAfter) {
        const std::uint64_t generation = generation_;
        dismissTask_ = generation;
        const auto delay = std::chrono::milliseconds(
            std::llround(std::max(0.0, *autoDismissAfter) * static_cast<double>(secondLength_.count())));
        // The context object is the owner, so the timer dies with it (the weak hold).
        QTimer::singleShot(delay, this, [this, generation] {
            if (dismissTask_ == generation) dismiss();
        });
    }
}

void DeadAirPanel::dismiss() {
    ++generation_;
    dismissTask_.reset();
    if (panel_) {
        // Later, since a button of this window may be the one whose click got us here.
        panel_->hide();
        panel_->deleteLater();
    }
    panel_ = nullptr;
    primaryAction_ = nullptr;
    secondaryAction_ = nullptr;
}

void DeadAirPanel::runPrimary() {
    auto action = primaryAction_;
    dismiss();
    if (action) action();
}

void DeadAirPanel::runSecondary() {
    auto action = secondaryAction_;
    dismiss();
    if (action) action();
}

}  // namespace mirelo
