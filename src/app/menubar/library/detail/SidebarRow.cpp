/*
 * Lays out a symbol beside two text lines and redraws them from stored values. Subclasses pass
 * their content to display(), which keeps the full strings and the normal colours; applyColors()
 * and fitTexts() then derive what the labels show. Highlighting reruns only the colours and
 * resizing only the texts, so neither loses the originals.
 */
#include "app/menubar/library/detail/SidebarRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/menubar/library/detail/SymbolPicture.h"
#include "app/support/ViewStyle.h"
#include "platform/foundation/DateFormatter.h"

namespace mirelo::detail {

using platform::foundation::DateFormatter;

namespace {

QLabel* oneLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // Ignored drops the text's width from the layout's reckoning, so a long title is cut instead
    // of forcing the sidebar wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    return label;
}

}  // namespace

SidebarRow::SidebarRow(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), titleLabel_(oneLine(this)), subtitleLabel_(oneLine(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(8);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel_);
    texts->addWidget(subtitleLabel_);
    row->addLayout(texts, 1);
    // The fonts are set here, before display() can run, because fitTexts() measures with them.
    ViewStyle::apply(*titleLabel_, TextStyle::body);
    ViewStyle::apply(*subtitleLabel_, TextStyle::caption, ColorRole::secondary);
}

std::string SidebarRow::whenText(platform::foundation::Date when) {
    return DateFormatter::format(when, DateFormatter::Style::mediumStyle, DateFormatter::Style::shortStyle);
}

void SidebarRow::display(const QString& symbol, const QColor& symbolColor, const QString& title, ColorRole titleRole,
                      const QString& subtitle) {
    symbol_ = symbol;
    symbolColor_ = symbolColor;
    title_ = title;
    titleRole_ = titleRole;
    subtitle_ = subtitle;
    // The tooltip carries the whole title, which the label may show cut.
    titleLabel_->setToolTip(title);
    applyColors();
    fitTexts();
}

void SidebarRow::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    applyColors();
}

// Depends on highlighted_, the stored colours and the current palette. The icon is a pixmap, so
// changing its colour means drawing it again.
void SidebarRow::applyColors() {
    const QColor selected = palette().color(QPalette::HighlightedText);
    icon_->setPixmap(symbolPicture(symbol_, TextStyle::body, highlighted_ ? selected : symbolColor_, *this));
    ViewStyle::setTextColor(*titleLabel_, highlighted_ ? selected : ViewStyle::color(titleRole_, palette()));
    QColor caption = selected;
    // Keeps the caption a little fainter than the title when both use the selection's text colour.
    caption.setAlphaF(0.8f);
    ViewStyle::setTextColor(*subtitleLabel_, highlighted_ ? caption : ViewStyle::color(ColorRole::secondary, palette()));
}

void SidebarRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTexts();
}

void SidebarRow::fitTexts() {
    // Cuts from the stored strings, not from the labels' present text, so a row that grows wider
    // gets its missing words back.
    for (auto [label, text] : {std::pair{titleLabel_, &title_}, std::pair{subtitleLabel_, &subtitle_}}) {
        const int width = label->width();
        // A label with no width yet gets the full text; a later resize cuts it.
        label->setText(width > 0 ? label->fontMetrics().elidedText(*text, Qt::ElideRight, width) : *text);
    }
}

}  // namespace mirelo::detail
