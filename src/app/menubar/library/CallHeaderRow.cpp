/*
 * Fills a sidebar row from a call group once, at construction: whether all pieces were empty
 * decides the title and both colours, and subtitle() supplies the second line.
 */
#include "app/menubar/library/CallHeaderRow.h"

#include "app/support/ViewStyle.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

CallHeaderRow::CallHeaderRow(CallGroup call, QWidget* parent) : SidebarRow(parent), call_(std::move(call)) {
    // Reads call_ because the parameter has been moved from; subtitle() needs call_ too, so it
    // must already be set here.
    display(QStringLiteral("person.wave.2"),
            ViewStyle::color(call_.allEmpty ? ColorRole::secondary : ColorRole::accent, palette()),
            call_.allEmpty ? QStringLiteral("No audio captured") : QString::fromStdString(call_.title),
            call_.allEmpty ? ColorRole::secondary : ColorRole::primary, subtitle());
}

QString CallHeaderRow::subtitle() const {
    std::string text = platform::foundation::countText(static_cast<std::int64_t>(call_.items.size()), "recording",
                                                       "recordings") +
                       " \u00B7 " + whenText(call_.when);
    if (call_.destination) text += " \u00B7 " + *call_.destination;
    return QString::fromStdString(text);
}

}  // namespace mirelo
