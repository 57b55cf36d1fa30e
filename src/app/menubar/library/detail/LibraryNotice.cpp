/*
 * Builds a column of symbol, optional title and message between two equal stretches, which keep
 * the group vertically centred at any height. The constructor lays out everything but the button,
 * which addButton() later slips in above the lower stretch.
 */
#include "app/menubar/library/detail/LibraryNotice.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/menubar/library/detail/SymbolPicture.h"
#include "app/support/ViewStyle.h"

namespace mirelo::detail {

namespace {

QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text shows any markup in a title or message literally.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

LibraryNotice::LibraryNotice(const QString& symbol, const QColor& symbolColor, const std::optional<QString>& title,
                             const QString& message, int spacing, QWidget* parent)
    : QWidget(parent), symbol_(symbol), symbolColor_(symbolColor), stack_(new QVBoxLayout(this)) {
    const int inset = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    stack_->setContentsMargins(inset, inset, inset, inset);
    stack_->setSpacing(spacing);
    stack_->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(symbolPicture(symbol, TextStyle::largeTitle, symbolColor, *this));
    stack_->addWidget(icon);
    // Without a title no label is made and title_ stays null, which titleText() relies on.
    if (title) {
        title_ = centred(*title, this);
        ViewStyle::apply(*title_, TextStyle::headline);
        stack_->addWidget(title_);
    }
    message_ = centred(message, this);
    ViewStyle::apply(*message_, TextStyle::body, ColorRole::secondary);
    stack_->addWidget(message_);
    stack_->addStretch(1);
}

QString LibraryNotice::titleText() const { return title_ ? title_->text() : QString(); }

QString LibraryNotice::messageText() const { return message_->text(); }

QPushButton* LibraryNotice::addButton(const QString& text) {
    // One button at most: later calls return the first one and ignore their text.
    if (button_) return button_;
    button_ = new QPushButton(text, this);
    // The prominent kind: the default button's look, without taking the Return key elsewhere.
    button_->setDefault(true);
    // The last item is the lower stretch, so count() - 1 lands just above it. With a title there
    // are five items and the button goes in at index 4, under the message.
    stack_->insertWidget(stack_->count() - 1, button_, 0, Qt::AlignHCenter);
    return button_;
}

}  // namespace mirelo::detail
