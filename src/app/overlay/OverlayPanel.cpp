#include "app/overlay/OverlayPanel.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "app/menubar/FloatingWindow.h"
#include "app/overlay/OverlayContent.h"
#include "app/overlay/detail/ScreenSpace.h"

namespace mirelo {

namespace {
constexpr double defaultOffsetX = 190;  // half the panel's width, left of the centre
constexpr double defaultOffsetTop = 8;  // just under the top of the usable area
}  // namespace

OverlayPanel::OverlayPanel(std::chrono::milliseconds moveSettle, std::chrono::milliseconds animation, QObject* parent)
    : QObject(parent), animation_(animation) {
    moveSettleTimer_.setSingleShot(true);
    moveSettleTimer_.setInterval(moveSettle);
    connect(&moveSettleTimer_, &QTimer::timeout, this, &OverlayPanel::settle);
}

OverlayPanel::~OverlayPanel() {
    moveSettleTimer_.stop();
    delete panel_.data();
    // A deletion still queued must not reach the content after the model has gone with us.
    for (const auto& window : retired_) delete window.data();
}

void OverlayPanel::show(std::optional<Point> origin) {
    if (panel_) return;

    model_.setDigest(OverlayDigest::empty());
    model_.setExpanded(false);
    model_.setPinnedTopic(std::nullopt);

    auto* window = new QWidget();
    window->setObjectName(QStringLiteral("overlayPanel"));
    FloatingWindow::prepare(*window, FloatingWindow::Frame::none);
    window->setAttribute(Qt::WA_TranslucentBackground);  // the content draws its own rounded surface
    window->setWindowTitle(QStringLiteral("Mirelo"));
    QPointer<OverlayPanel> self(this);
    auto* content = new OverlayContent(
        model_,
        [self] {
            if (self && self->onClose) self->onClose();
        },
        animation_);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the window follows the content's size
    layout->addWidget(content);
    window->resize(static_cast<int>(collapsedWidth), static_cast<int>(collapsedHeight));
    FloatingWindow::joinAllDesktops(*window);

    Point proposed{100, 100};
    if (origin) {
        proposed = *origin;
    } else if (const auto frame = detail::mainVisibleFrame()) {
        proposed = {frame->x + frame->width / 2 - defaultOffsetX, frame->y + frame->height - defaultOffsetTop};
    }
    anchor_ = place(proposed);
    panel_ = window;
    moveWindowTo(anchor_);
    FloatingWindow::show(*window);
    window->installEventFilter(this);
}

void OverlayPanel::hide() {
    moveSettleTimer_.stop();
    if (panel_) {
        panel_->removeEventFilter(this);
        panel_->hide();
        // Later: the close button that got us here may still be inside its click.
        panel_->deleteLater();
        std::erase_if(retired_, [](const QPointer<QWidget>& window) { return window.isNull(); });
        retired_.push_back(panel_);
    }
    panel_ = nullptr;
}

bool OverlayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (panel_ && watched == panel_.data()) {
        if (event->type() == QEvent::Move)
            panelMoved();
        else if (event->type() == QEvent::Resize)
            panelResized();
    }
    return QObject::eventFilter(watched, event);
}

void OverlayPanel::moveWindowTo(Point corner) {
    repositioning_ = true;
    panel_->move(detail::toQt(corner));
    repositioning_ = false;
}

void OverlayPanel::panelResized() {
    if (repositioning_ || !panel_) return;
    // Whichever corner the window system kept, the top edge stays where the user left it.
    moveWindowTo(anchor_);
}

void OverlayPanel::panelMoved() {
    if (repositioning_ || !panel_) return;
    const Point corner = detail::fromQt(panel_->pos());
    // A window system that confirms a move later sends it after our own move has returned;
    // a corner equal to the anchor is that echo, or nothing new.
    if (corner == anchor_) return;
    anchor_ = corner;
    moveSettleTimer_.start();
}

void OverlayPanel::settle() {
    if (!panel_) return;
    const Point placed = place(detail::fromQt(panel_->pos()));
    if (placed.x != anchor_.x || placed.y != anchor_.y) {
        anchor_ = placed;
        moveWindowTo(placed);
    }
    if (onMoved) onMoved(placed);
}

OverlayPanel::Point OverlayPanel::place(Point proposed) {
    return OverlayPlacement::clamp(proposed, {collapsedWidth, collapsedHeight}, detail::visibleFrames())
        .value_or(proposed);
}

}  // namespace mirelo
