#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

#include "core/overlay/OverlayCard.h"
#include "core/overlay/OverlayModel.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QVariantAnimation;

namespace mirelo {

class WindowDragHandle;
namespace detail {
class ElidedLabel;
}

// The overlay's root view. Collapsed, a 380 × 44 pill with a running waveform and the words
// being spoken; expanded (while the pointer is over it), 380 × 300 with a header that pages
// through the topics and closes the overlay, above three lanes: where the topic landed, its
// facts and figures, and its last question with the answer and its source. All content comes
// from the model; the view writes back only `expanded` and the paging. It re-renders after
// each announced change of the model, from the next turn of the event loop (the model
// announces before it changes). Main thread only.
class OverlayContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 380;
    static constexpr int collapsedHeight = 44;
    static constexpr int expandedHeight = 300;
    static constexpr double collapsedCornerRadius = 22;
    static constexpr double expandedCornerRadius = 18;

    // `onClose` runs when the user clicks the close button. `animation` is the length of the
    // ease-out between the two sizes.
    OverlayContent(OverlayModel& model, std::function<void()> onClose,
                   std::chrono::milliseconds animation = std::chrono::milliseconds(140), QWidget* parent = nullptr);
    ~OverlayContent() override;

    double cornerRadius() const { return cornerRadius_; }
    // Whether the expanded lanes are built (they are from the moment the overlay expands).
    bool showsLanes() const { return showsLanes_; }

    // The source line under a question: where its answer came from.
    static QString attribution(const OverlayCard& card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleSync();
    void sync();
    void buildFace(bool expanded);
    QWidget* pill();
    QWidget* lanes();
    QWidget* header();
    QToolButton* pageButton(int delta, const QString& icon, const QString& help);
    void refreshPill();
    void refreshHeader();
    void refreshLanes();
    void animateTo(int height);
    void clipFace();

    OverlayModel& model_;
    std::function<void()> onClose_;
    OverlayModel::ObserverID observer_ = 0;
    bool syncQueued_ = false;

    WindowDragHandle* handle_ = nullptr;
    QPointer<QWidget> face_;
    bool showsLanes_ = false;
    double cornerRadius_ = collapsedCornerRadius;
    QVariantAnimation* animation_ = nullptr;

    // Parts of the face on show; null while the other face is up.
    QPointer<detail::ElidedLabel> pillText_;
    QPointer<detail::ElidedLabel> title_;
    QPointer<QLabel> pageLabel_;
    QPointer<QToolButton> previous_;
    QPointer<QToolButton> next_;
    QPointer<QScrollArea> scroll_;
};

}  // namespace mirelo
