#pragma once

#include <QString>
#include <QWidget>

// A helper of the popover's views.
namespace mirelo::popover {

// Text cut to at most `maxLines` lines, the last one ending in "…" when more would follow; with
// `unlimited` it wraps onto as many lines as it needs (at word boundaries, or anywhere in a word
// too long for a line, such as a path) and is never cut.
class LineLimitedLabel : public QWidget {
    Q_OBJECT

public:
    static constexpr int unlimited = 0;

    explicit LineLimitedLabel(int maxLines = 1, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return maxLines_ != 1; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int linesFor(int width) const;

    // Whether a line may follow `lines` lines already laid out.
    bool roomFor(int lines) const { return maxLines_ == unlimited || lines < maxLines_; }

    int maxLines_;
    QString text_;
};

}  // namespace mirelo::popover
