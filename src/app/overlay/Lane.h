#pragma once

#include <QString>
#include <QWidget>

namespace mirelo {

// One titled section of the expanded overlay: its symbol and upper-cased title in a 10-point
// semibold secondary label, its content below, across the full width.
class Lane : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `content`.
    Lane(const QString& title, const QString& icon, QWidget* content, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QWidget* content() const { return content_; }

private:
    QString title_;
    QWidget* content_;
};

}  // namespace mirelo
