/*
 * Translates one RecentItem into the symbol, colours and two text lines that SidebarRow draws. The
 * constructor gathers them and calls display() once, so the row shows the item as it was then. An
 * empty capture is tested before the status throughout and overrides it.
 */
#include "app/menubar/library/RecordingRow.h"

#include "app/controller/AppController.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

using Status = RecordingRecord::Status;

// The helpers read item_ and controller_, so both are initialised before display() is called. The
// controller is held by reference and must outlive the row.
RecordingRow::RecordingRow(const AppController& controller, RecentItem item, QWidget* parent)
    : SidebarRow(parent), controller_(controller), item_(std::move(item)) {
    display(statusSymbol(), statusColor(),
            item_.isEmpty ? QStringLiteral("No audio captured") : QString::fromStdString(item_.title),
            item_.isEmpty ? ColorRole::secondary : ColorRole::primary, subtitle());
}

QString RecordingRow::statusSymbol() const {
    if (item_.isEmpty) return QStringLiteral("mic.slash");
    switch (item_.status) {
    case Status::recording: return QStringLiteral("record.circle");
    case Status::processing: return QStringLiteral("gearshape.2");
    case Status::completed: return QStringLiteral("doc.text");
    case Status::failed: return QStringLiteral("exclamationmark.triangle.fill");
    }
    // Reached only by a value outside the four enumerators; the symbol name is then a null string.
    return {};
}

QColor RecordingRow::statusColor() const {
    const QPalette& colors = palette();
    if (item_.isEmpty) return ViewStyle::color(ColorRole::tertiary, colors);
    switch (item_.status) {
    case Status::recording: return controller_.recordingColor();
    case Status::processing: return ViewStyle::color(ColorRole::secondary, colors);
    case Status::completed: return ViewStyle::color(ColorRole::accent, colors);
    case Status::failed: return ViewStyle::color(ColorRole::orange, colors);
    }
    return {};
}

// An empty capture hides its destination; otherwise a destination of "Work" adds " · Work" to the
// start time.
QString RecordingRow::subtitle() const {
    std::string text = whenText(item_.when);
    if (item_.isEmpty)
        text += " \u00B7 silent mic";
    else if (item_.destination)
        text += " \u00B7 " + *item_.destination;
    return QString::fromStdString(text);
}

}  // namespace mirelo
