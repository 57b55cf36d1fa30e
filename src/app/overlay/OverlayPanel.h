#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/overlay/OverlayModel.h"
#include "core/overlay/OverlayPlacement.h"


namespace mirelo {

// The floating window of a call's live overlay: borderless, above the other windows on every
// desktop, never taking focus; draggable by its background, kept on a screen, and growing
// downwards from a fixed top edge while the pointer expands it. It owns the view model for
// the whole process and builds a new window and content around it on each show.
//
// Points are in the overlay's screen coordinates: y upwards, origin at the bottom left of the
// main screen; a corner is the window's top-left. Main thread only.
class OverlayPanel : public QObject {
    Q_OBJECT

public:
    using Point = OverlayPlacement::Point;
    static constexpr double collapsedWidth = 380;
    static constexpr double collapsedHeight = 44;

    // `moveSettle` is the quiet time after the last move before the corner is clamped and
    // reported; `animation` the length of the content's expand and collapse.
    explicit OverlayPanel(std::chrono::milliseconds moveSettle = std::chrono::milliseconds(500),
                          std::chrono::milliseconds animation = std::chrono::milliseconds(140),
                          QObject* parent = nullptr);
    ~OverlayPanel() override;

    // Shows the overlay with its top-left corner at `origin` (the default under the top of
    // the main screen when none), clamped onto the screens. Resets the model except its
    // partial text. Does nothing at all while shown.
    void show(std::optional<Point> origin = std::nullopt);
    // Takes the overlay off the screen and drops its window; the model, corner and callbacks
    // stay. Safe while hidden.
    void hide();

    OverlayModel& model() { return model_; }
    // The window while shown; null while hidden.
    QWidget* panel() const { return panel_; }
    Point anchor() const { return anchor_; }

    // Called when the user clicks the overlay's close button.
    std::function<void()> onClose;
    // Called with the settled (clamped) top-left corner once the user has stopped moving the
    // panel for the settle time; also when the corner needed no clamping.
    std::function<void(Point)> onMoved;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void panelMoved();
    void panelResized();
    void settle();
    void moveWindowTo(Point corner);
    static Point place(Point proposed);

    QPointer<QWidget> panel_;
    // Windows taken off the screen whose deletion is still queued: their content observes the
    // model, so whichever goes first, they never outlive this panel.
    std::vector<QPointer<QWidget>> retired_;
    OverlayModel model_;
    Point anchor_;
    bool repositioning_ = false;
    QTimer moveSettleTimer_;
    std::chrono::milliseconds animation_;
};

}  // namespace mirelo
