#pragma once

#include <QString>

#include "app/controller/CallGroup.h"
#include "app/menubar/library/detail/SidebarRow.h"

namespace mirelo {

// The label of a call recorded in several pieces: the call's title (or "No audio captured"
// when no piece heard anything) over how many recordings it holds, its start and its folder.
class CallHeaderRow : public detail::SidebarRow {
    Q_OBJECT

public:
    explicit CallHeaderRow(CallGroup call, QWidget* parent = nullptr);

    const CallGroup& call() const { return call_; }
    // "<count> recordings · <start>", then " · " and the folder if any.
    QString subtitle() const;

private:
    CallGroup call_;
};

}  // namespace mirelo
