#pragma once

#include <QScrollArea>

namespace mirelo {

// A scroll area that scrolls its content up and down only. The content is never cut at the
// side: the area asks its own layout for the content's minimum width plus room for the
// vertical bar, and asks again whenever the content's layout changes (rows added, hidden or
// rewrapped), so the windows around it grow to fit. Frameless, the content resized to the
// area's width. Main thread only.
class VerticalScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit VerticalScrollArea(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width the content needs, bar and frame included; 0 without content.
    int contentWidth() const;
};

}  // namespace mirelo
