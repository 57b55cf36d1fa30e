#include "app/settings/SortingPane.h"

#include "app/controller/AppController.h"
#include "app/settings/SettingsView.h"

namespace mirelo {

SortingPane::SortingPane(AppController& controller, SettingsView& settings, QWidget* parent)
    : QWidget(parent), controller_(controller), settings_(settings) {}

}  // namespace mirelo
