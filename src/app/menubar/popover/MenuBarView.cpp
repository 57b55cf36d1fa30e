#include "app/menubar/popover/MenuBarView.h"

#include "app/controller/AppController.h"

namespace mirelo {

MenuBarView::MenuBarView(AppController& controller, std::function<void()> quitRequest, QWidget* parent)
    : QWidget(parent), controller_(controller), quitRequest_(std::move(quitRequest)) {
    setFixedWidth(320);
}

}  // namespace mirelo
