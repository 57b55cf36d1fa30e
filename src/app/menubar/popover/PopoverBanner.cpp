/*
 * Lays out a symbol, a wrapping message and two buttons in one row, and lets a caller refill that
 * row in place. The constructor connects both buttons once, to lambdas that look up the stored
 * actions at the moment of a click, so setContent can swap the actions without reconnecting
 * anything. The name of the shown symbol lives in the icon label's "symbol" property, which
 * setSymbol writes and both setContent and icon() read.
 */
#include "app/menubar/popover/PopoverBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/menubar/popover/detail/SymbolPixmap.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

PopoverBanner::PopoverBanner(QWidget* parent) : RoundedPanel(parent) {
    setFill(ViewStyle::color(ColorRole::quaternary, palette()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setObjectName(QStringLiteral("message"));
    ViewStyle::apply(*message_, TextStyle::callout);
    // No alignment: the label takes the row's height, so its wrapped lines are never cut.
    row->addWidget(message_, 1);
    row->addSpacing(4);
    primary_ = new QPushButton(this);
    primary_->setFont(ViewStyle::font(TextStyle::callout));
    // Filled with the accent colour, as the prominent button of the banner.
    QPalette prominent = primary_->palette();
    prominent.setColor(QPalette::Button, ViewStyle::color(ColorRole::accent, palette()));
    prominent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    primary_->setPalette(prominent);
    row->addWidget(primary_, 0, Qt::AlignVCenter);
    dismiss_ = new QToolButton(this);
    dismiss_->setAutoRaise(true);
    dismiss_->setObjectName(QStringLiteral("dismiss"));
    dismiss_->setIcon(QIcon(popover::symbolPixmap(QStringLiteral("xmark"), TextStyle::caption,
                                                 ViewStyle::color(ColorRole::secondary, palette()), this)));
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);
    connect(primary_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a click before the first setContent, or after
        // one that passed an empty action, does nothing.
        if (action_) action_();
    });
    connect(dismiss_, &QToolButton::clicked, this, [this] {
        if (dismissAction_) dismissAction_();
    });
}

void PopoverBanner::setContent(const QString& icon, const QString& text, const QString& primary,
                               std::function<void()> action, std::function<void()> dismiss) {
    // The pixmap is drawn again only for a different name. Before the first call the property is
    // unset and reads as an empty string, so any real name differs from it.
    if (icon_->property("symbol").toString() != icon)
        popover::setSymbol(*icon_, icon, TextStyle::body, palette().color(QPalette::WindowText));
    if (message_->text() != text) message_->setText(text);
    if (primary_->text() != primary) primary_->setText(primary);
    // Both actions are replaced on every call, even when the texts are unchanged, because two
    // std::function objects cannot be compared.
    action_ = std::move(action);
    dismissAction_ = std::move(dismiss);
}

QString PopoverBanner::icon() const { return icon_->property("symbol").toString(); }
QString PopoverBanner::text() const { return message_->text(); }

}  // namespace mirelo
