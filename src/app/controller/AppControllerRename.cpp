// Renaming a recording: only the title the app shows changes, never a file.
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTimer>

#include "app/controller/AppController.h"
#include "app/controller/detail/FrontAlert.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

using platform::foundation::Uuid;

namespace {

// How many average characters of a title the field shows at least.
constexpr int titleCharacters = 40;

// White space and line breaks off both ends.
std::string trimmed(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

void AppController::promptRename(const Uuid& id) {
    const auto row = history_.record(id);
    if (!row) return;

    QMessageBox alert;
    alert.setText(QStringLiteral("Rename recording"));
    alert.setInformativeText(QStringLiteral("Enter a new title."));
    QPushButton* renameButton = alert.addButton(QStringLiteral("Rename"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(renameButton);
    auto* field = new QLineEdit(QString::fromStdString(row->title), &alert);
    // 288 by 24 at the desktop's usual font; as much more as a larger font needs for a title.
    field->setFixedSize(QSize(288, 24).expandedTo(field->minimumSizeHint()));
    ViewStyle::reserveCharacters(*field, titleCharacters);
    field->selectAll();
    // Below the texts and above the buttons, where an alert's accessory sits.
    if (auto* grid = qobject_cast<QGridLayout*>(alert.layout())) {
        auto* buttons = alert.findChild<QDialogButtonBox*>();
        if (const int index = buttons ? grid->indexOf(buttons) : -1; index >= 0) {
            int at = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &at, &column, &rows, &columns);
            grid->removeWidget(buttons);
            grid->addWidget(field, at, 1, 1, 1);
            grid->addWidget(buttons, at + 1, column, rows, columns);
        } else {
            grid->addWidget(field, grid->rowCount(), 1, 1, 1);
        }
    }
    // Once more when the alert's loop runs, in case its activation handed the keyboard on.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
    detail::runInFront(alert, field);
    if (alert.clickedButton() != renameButton) return;

    const std::string title = trimmed(field->text());
    if (title.empty() || title == row->title) return;
    rename(id, title);
}

void AppController::rename(const Uuid& id, const std::string& title) {
    if (auto row = history_.record(id)) {
        row->title = title;
        row->renamedByUser = true;
        history_.upsert(*row);
    }
    refreshRecents();
    log("rename: " + id.string() + " \u2192 " + title);
}

}  // namespace mirelo
