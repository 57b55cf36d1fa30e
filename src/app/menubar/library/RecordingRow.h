#pragma once

#include <QColor>
#include <QString>

#include "app/controller/RecentItem.h"
#include "app/menubar/library/detail/SidebarRow.h"

namespace mirelo {

class AppController;

// One recording in the library's sidebar: a symbol for its state, its title (or "No audio
// captured" for a capture that heard nothing) and a line with its start and folder.
class RecordingRow : public detail::SidebarRow {
    Q_OBJECT

public:
    RecordingRow(const AppController& controller, RecentItem item, QWidget* parent = nullptr);

    const RecentItem& item() const { return item_; }

    // The symbol and its colour: an empty capture first, then by status.
    QString statusSymbol() const;
    QColor statusColor() const;
    // The start; then " · silent mic" for an empty capture, else " · " and the folder if any.
    QString subtitle() const;

private:
    const AppController& controller_;
    RecentItem item_;
};

}  // namespace mirelo
