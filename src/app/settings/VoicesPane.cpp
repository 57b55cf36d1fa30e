#include "app/settings/VoicesPane.h"

#include "app/controller/AppController.h"
#include "app/settings/SettingsView.h"

namespace mirelo {

VoicesPane::VoicesPane(AppController& controller, SettingsView& settings, QWidget* parent)
    : QWidget(parent), controller_(controller), settings_(settings) {}

}  // namespace mirelo
