/*
 * Turns folder picks into the path texts that callers keep. Each chooser builds a Request, hands
 * it to a Panel, stops with none on a cancelled or empty pick, and otherwise passes the pick to
 * FolderAccess::grant() before using it. What follows differs: the pick as it is, its library
 * folder, or its path relative to the knowledge root. The check against the root compares texts,
 * so both sides go through standardized() first.
 */
#include "app/settings/FolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

#include <system_error>

#include "app/controller/AppController.h"
#include "app/support/FolderAccess.h"
#include "core/config/Locations.h"

namespace mirelo {

namespace {

// Normalising works on the text alone, without the disk, and keeps a trailing slash, which the
// loop then drops: "/a/./b/" becomes "/a/b". A lone "/" stays.
std::string standardized(const std::filesystem::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::optional<std::filesystem::path> FolderChooser::standardPanel(const Request& request) {
    QFileDialog dialog(nullptr, request.title);
    // Qt's own dialog is used because the message label below is added to its grid layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, false);  // folder creation allowed
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (request.startingAt) dialog.setDirectory(QString::fromStdString(request.startingAt->string()));
    if (request.message) {
        // The label takes a new last row across all columns. If the layout is not a grid, the
        // message is left out and the panel still works.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* label = new QLabel(*request.message);
            label->setWordWrap(true);
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const auto files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return std::filesystem::path(files.front().toStdString());
}

std::string FolderChooser::libraryFolderFor(const std::filesystem::path& picked, const std::string& home) {
    const std::string chosen = picked.string();
    const std::string library = Locations::libraryFolder(chosen, home);
    if (library == chosen) return library;
    std::error_code ignored;
    std::filesystem::create_directories(library, ignored);
    return library;
}

std::optional<std::string> FolderChooser::chooseFolder(const QString& title,
                                                       const std::optional<std::filesystem::path>& startingAt,
                                                       const std::optional<QString>& message, bool library,
                                                       const Panel& panel) {
    const auto chosen = panel(Request{title, startingAt, message});
    if (!chosen || chosen->empty()) return std::nullopt;
    // Comes before the library step, which may have to create a folder.
    FolderAccess::grant(*chosen);
    if (!library) return chosen->string();
    return libraryFolderFor(*chosen, Locations::userHome());
}

std::optional<std::string> FolderChooser::adoptFolder(const std::string& path, const QString& title,
                                                      const Panel& panel, const platform::foundation::Environment& env) {
    // The variable's presence alone counts as being in a sandbox; what it holds is not looked at.
    if (!env.value("APP_SANDBOX_CONTAINER_ID")) return path;
    const auto chosen = panel(Request{title, std::filesystem::path(Locations::expand(path, env)), std::nullopt});
    if (!chosen || chosen->empty()) return std::nullopt;
    FolderAccess::grant(*chosen);
    // The pick is the answer even when the user chose a folder other than `path`.
    return chosen->string();
}

std::optional<std::string> FolderChooser::chooseICloudLibrary(const QString& title, const Panel& panel) {
    // When Locations finds no iCloud Drive folder, the panel is still pointed at its usual place
    // below the home folder.
    auto start = Locations::iCloudDrive();
    if (!start) start = std::filesystem::path(Locations::userHome() + "/Library/Mobile Documents/com~apple~CloudDocs");
    return chooseFolder(title, start, QString::fromUtf8(iCloudMessage.data(), iCloudMessage.size()), true, panel);
}

std::string FolderChooser::rootPath(const std::string& knowledgeRoot) {
    return standardized(std::filesystem::path(Locations::expand(knowledgeRoot)));
}

std::optional<std::string> FolderChooser::folderInside(const std::string& picked, const std::string& root) {
    // The trailing slash stops a sibling from matching: with root "/n/Notes", "/n/Notes2" is
    // refused, while "/n/Notes/Clients/Acme" leaves "Clients/Acme" and returns "Clients/Acme/". A
    // root of "/" already ends in a slash and is used as it is.
    const std::string prefix = !root.empty() && root.back() == '/' ? root : root + "/";
    if (picked != root && picked.rfind(prefix, 0) != 0) return std::nullopt;
    std::string rest = picked == root ? std::string() : picked.substr(prefix.size());
    // Extra slashes at both ends are trimmed; a rest of nothing but slashes counts as the root
    // itself.
    const auto first = rest.find_first_not_of('/');
    if (first == std::string::npos) return std::string();
    rest = rest.substr(first, rest.find_last_not_of('/') - first + 1);
    return rest + "/";
}

std::optional<std::string> FolderChooser::chooseSessionFolder(AppController& controller, const Panel& panel) {
    const auto chosen = panel(
        Request{QString::fromUtf8(sessionPanelTitle.data(), sessionPanelTitle.size()), std::nullopt, std::nullopt});
    if (!chosen || chosen->empty()) return std::nullopt;
    FolderAccess::grant(*chosen);
    const std::string root = rootPath(controller.config().destinations.knowledgeRoot);
    // An empty text is a valid answer here, the root itself; only nullopt leads on to the warning.
    if (auto inside = folderInside(standardized(*chosen), root)) return inside;
    QMessageBox alert(QMessageBox::Warning, QString(),
                      QString::fromUtf8(outsideRootMessage.data(), outsideRootMessage.size()), QMessageBox::Ok);
    alert.setInformativeText(QStringLiteral("A session files into a folder inside %1. Pick one there, or move your "
                                            "knowledge root first.")
                                 .arg(QString::fromStdString(root)));
    alert.exec();
    return std::nullopt;
}

}  // namespace mirelo
