/*
 * Places an arrow button and the caller's label above an indented content widget that is shown or
 * hidden as a whole. The arrow's checked state is the only record of being expanded: a click and
 * setExpanded both change it, and its toggled signal then updates the arrow, the content and the
 * listeners.
 */
#include "app/menubar/popover/detail/DisclosureGroup.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirelo::popover {

DisclosureGroup::DisclosureGroup(QWidget* label, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    arrow_ = new QToolButton(this);
    arrow_->setAutoRaise(true);
    arrow_->setArrowType(Qt::RightArrow);
    arrow_->setCheckable(true);
    arrow_->setObjectName(QStringLiteral("disclosure"));
    header->addWidget(arrow_);
    header->addWidget(label, 1);
    // Joining the column makes the label a child of this group, which deletes it from then on.
    column->addLayout(header);
    content_ = new QWidget(this);
    auto* items = new QVBoxLayout(content_);
    items->setContentsMargins(16, 0, 0, 0);
    items->setSpacing(6);
    content_->setVisible(false);
    column->addWidget(content_);
    connect(arrow_, &QToolButton::toggled, this, [this](bool on) {
        arrow_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        content_->setVisible(on);
        emit expandedChanged(on);
    });
}

bool DisclosureGroup::isExpanded() const { return arrow_->isChecked(); }
// Setting the state it already has emits nothing, since toggled fires only on a change.
void DisclosureGroup::setExpanded(bool expanded) { arrow_->setChecked(expanded); }

}  // namespace mirelo::popover
