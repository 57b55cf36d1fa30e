#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace mirelo::detail {

// One line of plain text that, when too long for its width, is cut where its mode says: at
// its start for a running transcript (so the most recent words stay visible), at its end for
// a title.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // The text as it fits the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
    QString text_;
    QColor color_;
};

}  // namespace mirelo::detail
