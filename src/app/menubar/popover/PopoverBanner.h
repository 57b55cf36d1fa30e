#pragma once

#include <QString>

#include <functional>

#include "app/menubar/popover/detail/RoundedPanel.h"

class QLabel;

class QPushButton;
class QToolButton;

namespace mirelo {

// One dismissible banner of the popover: a symbol, a message that wraps onto as many lines as
// it needs, a main button and a dismiss button, on a rounded panel. The two actions are
// whatever was set last. Main thread only.
class PopoverBanner : public popover::RoundedPanel {
    Q_OBJECT

public:
    explicit PopoverBanner(QWidget* parent = nullptr);

    void setContent(const QString& icon, const QString& text, const QString& primary, std::function<void()> action,
                    std::function<void()> dismiss);

    QString icon() const;
    QString text() const;
    QPushButton& primaryButton() const { return *primary_; }
    QToolButton& dismissButton() const { return *dismiss_; }

private:
    QLabel* icon_;
    QLabel* message_;
    QPushButton* primary_;
    QToolButton* dismiss_;
    std::function<void()> action_;
    std::function<void()> dismissAction_;
};

}  // namespace mirelo
