#pragma once

#include <QWidget>

class QToolButton;

// A helper of the popover's views.
namespace mirelo::popover {

// A collapsible group: a header with a disclosure arrow and a label, and content shown only
// while expanded. Starts collapsed.
class DisclosureGroup : public QWidget {
    Q_OBJECT

public:
    DisclosureGroup(QWidget* label, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

private:
    QToolButton* arrow_;
    QWidget* content_;
};

}  // namespace mirelo::popover
