#include "app/settings/SettingsView.h"

#include "app/controller/AppController.h"
#include "app/settings/SortingPane.h"
#include "app/settings/VoicesPane.h"

namespace mirelo {

SettingsView::SettingsView(AppController& controller, std::optional<int> forcedTab, bool drawnTabBar, QWidget* parent)
    : QWidget(parent), controller_(controller), forcedTab_(forcedTab), drawnTabBar_(drawnTabBar) {}

QWidget* SettingsView::pane(int tag) {
    switch (tag) {
    case 1:
        return new VoicesPane(controller_, *this);
    case 2:
        return new SortingPane(controller_, *this);
    default:
        return new QWidget;
    }
}

void SettingsView::refreshDeviceState() {}

}  // namespace mirelo
