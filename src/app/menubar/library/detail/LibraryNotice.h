#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mirelo::detail {

// A centred message filling the detail column: a large symbol, an optional title and a line
// of explanation, with room for one button under them.
class LibraryNotice : public QWidget {
    Q_OBJECT

public:
    LibraryNotice(const QString& symbol, const QColor& symbolColor, const std::optional<QString>& title,
                  const QString& message, int spacing, QWidget* parent = nullptr);

    const QString& symbolName() const { return symbol_; }
    const QColor& symbolColor() const { return symbolColor_; }
    // Empty without a title.
    QString titleText() const;
    QString messageText() const;
    // The button under the texts (the first call adds it); null until then.
    QPushButton* addButton(const QString& text);
    QPushButton* button() const { return button_; }

private:
    QString symbol_;
    QColor symbolColor_;
    QVBoxLayout* stack_;
    QLabel* title_ = nullptr;
    QLabel* message_;
    QPushButton* button_ = nullptr;
};

}  // namespace mirelo::detail
