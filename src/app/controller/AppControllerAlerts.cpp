// The controller's general yes-or-no alert.
#include <QMessageBox>
#include <QPushButton>

#include "app/controller/AppController.h"
#include "app/controller/detail/FrontAlert.h"

namespace mirelo {

bool AppController::confirm(const std::string& title, const std::string& message) {
    QMessageBox alert;
    alert.setText(QString::fromStdString(title));
    alert.setInformativeText(QString::fromStdString(message));
    QPushButton* ok = alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Pressing Enter answers yes, as OK is the default.
    alert.setDefaultButton(ok);
    detail::runInFront(alert);
    // Compares pointers, which stay valid because the alert owns its buttons until it goes out of
    // scope; Cancel, Escape or no clicked button gives false.
    return alert.clickedButton() == ok;
}

}  // namespace mirelo
