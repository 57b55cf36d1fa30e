#pragma once

#include <QLabel>

namespace mirelo::detail {

// A path on one line, selectable, shortened in the middle when it is too wide so that the end (a
// file name) stays visible.
class PathLabel : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

}  // namespace mirelo::detail
