#include "app/menubar/library/LibraryView.h"

#include "app/controller/AppController.h"

namespace mirelo {

LibraryView::LibraryView(AppController& controller, QWidget* parent) : QWidget(parent), controller_(controller) {}

}  // namespace mirelo
