/*
 * Small building blocks for settings panes: sections and notes, tool buttons with drawn symbols,
 * and text helpers. The functions keep no state of their own; the button helpers come in pairs,
 * one creating the button and another setting what it shows, to be called again when that changes.
 */
#include "app/settings/detail/PaneText.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QToolButton>

#include <cmath>

#include "app/settings/SettingsPaneParts.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo::detail {

QGroupBox* section(const QString& title, QWidget* parent) {
    QGroupBox* box = SettingsPaneParts::section(title, {});
    box->setParent(parent);
    return box;
}

// The cast is unchecked: pass only a widget whose layout is a QVBoxLayout.
QVBoxLayout* rows(QWidget* section) { return static_cast<QVBoxLayout*>(section->layout()); }

QLabel* paneNote(const QString& text, TextStyle style, ColorRole role, bool markdown, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(markdown ? Qt::MarkdownText : Qt::PlainText);
    label->setWordWrap(true);
    ViewStyle::apply(*label, style, role);
    return label;
}

// The chevron is drawn with the button's present palette and pixel ratio, so a later change of
// either shows only after another call.
void setMenuLabel(QToolButton& button, const QString& text, bool placeholder, TextStyle style) {
    button.setText(text + QStringLiteral(" "));
    ViewStyle::apply(button, style, placeholder ? ColorRole::secondary : ColorRole::primary);
    const QFont font = ViewStyle::font(TextStyle::caption2);
    const double scale = button.devicePixelRatioF();
    const QImage chevron = SymbolImage::image(QStringLiteral("chevron.up.chevron.down"), font.pointSizeF(),
                                              QFont::Normal, ViewStyle::color(ColorRole::secondary, button.palette()),
                                              scale);
    QPixmap pixmap = QPixmap::fromImage(chevron);
    // Makes the pixmap count in logical units: at a ratio of 2, an image 24 pixels wide takes up
    // 12.
    pixmap.setDevicePixelRatio(scale);
    button.setIcon(QIcon(pixmap));
    button.setLayoutDirection(Qt::RightToLeft);  // the chevron after the text
    button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QToolButton* menuButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    // Hides Qt's own menu arrow, which would otherwise appear beside the chevron from
    // setMenuLabel().
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

QToolButton* disclosureButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setArrowType(Qt::RightArrow);
    return button;
}

// Sets check mark state and arrow together, as nothing else links them. The blocker keeps this
// from emitting toggled, so showing a state does not look like a click.
void showDisclosed(QToolButton& button, bool open) {
    const QSignalBlocker blocker(&button);
    button.setChecked(open);
    button.setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
}

void setSymbol(QToolButton& button, const QString& symbol, TextStyle style, ColorRole role) {
    const QFont font = ViewStyle::font(style);
    const double scale = button.devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(SymbolImage::image(symbol, font.pointSizeF(), QFont::Normal,
                                                           ViewStyle::color(role, button.palette()), scale));
    pixmap.setDevicePixelRatio(scale);
    button.setIcon(QIcon(pixmap));
    // The cast cuts off the fraction: 11 points give 15.4, so 15.
    button.setIconSize(QSize(static_cast<int>(font.pointSizeF() * 1.4), static_cast<int>(font.pointSizeF() * 1.4)));
}

QString trimmed(const QString& text) { return text.trimmed(); }

std::string trimmedUtf8(const QString& text) { return text.trimmed().toStdString(); }

void whenConfirmed(QLineEdit& field, std::function<void()> effect) {
    QObject::connect(&field, &QLineEdit::editingFinished, &field, [&field, effect = std::move(effect)] {
        // Left without a change: nothing to confirm. Text set by a redraw is no change either.
        if (!field.isModified()) return;
        // Cleared before the effect runs: editingFinished can come for Return and again when focus
        // leaves, and the second one must find nothing to confirm.
        field.setModified(false);
        effect();
    });
}

}  // namespace mirelo::detail

namespace mirelo::detail {

// Cuts towards zero, so 0.629 reads "62%" and 0.999 does not yet read "100%". NaN, infinity and
// huge values give a dash, since converting them to an integer would be undefined.
QString wholePercent(double fraction) {
    const double percent = std::trunc(fraction * 100);
    if (!std::isfinite(percent) || std::fabs(percent) > 9.0e15) return QStringLiteral("—%");
    return QString::number(static_cast<long long>(percent)) + QStringLiteral("%");
}

}  // namespace mirelo::detail
