#pragma once

#include <QString>
#include <QWidget>

// A helper of the popover's views.
namespace mirelo::popover {

// Text cut to at most `maxLines` lines, the last one ending in "…" when more would follow.
class LineLimitedLabel : public QWidget {
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maxLines = 1, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int linesFor(int width) const;

    int maxLines_;
    QString text_;
};

}  // namespace mirelo::popover
