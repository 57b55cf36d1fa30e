#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <string>

#include "app/support/ColorRole.h"
#include "platform/foundation/Date.h"

class QLabel;

namespace mirelo::detail {

// The look the library's sidebar rows share: a symbol, then a title line over a caption line,
// each one line, cut with "…" when the sidebar is too narrow.
class SidebarRow : public QWidget {
    Q_OBJECT

public:
    explicit SidebarRow(QWidget* parent = nullptr);

    const QString& symbolName() const { return symbol_; }
    const QColor& symbolColor() const { return symbolColor_; }
    const QString& titleText() const { return title_; }
    ColorRole titleRole() const { return titleRole_; }
    const QString& subtitleText() const { return subtitle_; }

    // Selected rows draw in the selection's text colour, over its highlight.
    void setHighlighted(bool highlighted);
    bool highlighted() const { return highlighted_; }

    // A start time as the rows show it: the locale's abbreviated date and short time.
    static std::string whenText(platform::foundation::Date when);

protected:
    void display(const QString& symbol, const QColor& symbolColor, const QString& title, ColorRole titleRole,
              const QString& subtitle);
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTexts();
    void applyColors();

    QLabel* icon_;
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
    QString symbol_;
    QColor symbolColor_;
    QString title_;
    ColorRole titleRole_ = ColorRole::primary;
    QString subtitle_;
    bool highlighted_ = false;
};

}  // namespace mirelo::detail
