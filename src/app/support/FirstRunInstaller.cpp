#include "app/support/FirstRunInstaller.h"

#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <string>
#include <system_error>

#include "app/support/ProgramFolderError.h"
#include "app/support/ProgramFolderInstall.h"
#include "app/support/StandardDefaults.h"
#include "engine/support/Log.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/DetachedProcess.h"
#include "platform/foundation/Folders.h"

namespace mirelo {
namespace {

using platform::foundation::Environment;

constexpr std::string_view declinedKey = "declinedInstallToApplications";

std::string firstRunInstallerQuoted(const std::filesystem::path& path) { return "\u201C" + path.string() + "\u201D"; }

std::filesystem::path standardized(const std::filesystem::path& path) {
    auto normal = path.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const auto relative = standardized(file).lexically_relative(standardized(folder));
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Sends SIGTERM to every process of this user, this one spared, whose executable lies
// inside the folder.
void terminateInstancesInside(const std::filesystem::path& folder) {
    const pid_t self = ::getpid();
    for (const auto& app : platform::appkit::NSWorkspace::runningApplications()) {
        if (app.processIdentifier == self) continue;
        const auto executable = platform::appkit::NSWorkspace::executableURL(app.processIdentifier);
        if (executable && isInside(*executable, folder)) ::kill(app.processIdentifier, SIGTERM);
    }
}

// Copies the program folder into ~/Applications, in place only when complete; an earlier
// copy's instances are ended just before it is replaced.
void install(const std::filesystem::path& bundle, const std::filesystem::path& target,
             const std::filesystem::path& destination) {
    std::error_code error;
    std::filesystem::create_directories(target, error);
    if (error)
        throw ProgramFolderError("The folder " + firstRunInstallerQuoted(target) + " couldn't be created: " + error.message() + ".");
    ProgramFolderInstall::install(bundle, destination, [&destination] { terminateInstancesInside(destination); });
}

// A modal alert with the given buttons; returns the index of the button chosen (-1: none).
int runAlert(const std::string& message, const std::string& informative, const std::vector<std::string>& buttons) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(QString::fromStdString(message));
    box.setInformativeText(QString::fromStdString(informative));
    std::vector<QPushButton*> added;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        added.push_back(box.addButton(QString::fromStdString(buttons[i]),
                                      i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!added.empty()) box.setDefaultButton(added.front());
    box.raise();
    box.activateWindow();
    box.exec();
    for (std::size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool FirstRunInstaller::isInAnApplicationsFolder(const std::filesystem::path& bundle, const Environment& env) {
    const auto parent = standardized(bundle).parent_path();
    return parent == "/Applications" || parent == standardized(platform::foundation::Folders::home(env) / "Applications");
}

void FirstRunInstaller::offerIfNeeded(const std::function<void()>& quit) {
    offerIfNeeded(quit, Environment::process(), platform::foundation::Bundle::executablePath());
}

void FirstRunInstaller::offerIfNeeded(const std::function<void()>& quit, const Environment& env,
                                      const std::optional<std::filesystem::path>& executable) {
    if (env.contains("MIRELO_SHOW")) return;
    auto defaults = StandardDefaults::make(env);
    if (defaults.boolean(declinedKey)) return;
    if (!executable) return;
    const auto bundle = standardized(executable->parent_path());
    const auto name = bundle.filename().string();
    if (name.size() <= 4 || !name.ends_with(".app")) return;
    if (isInAnApplicationsFolder(bundle, env)) return;

    const auto target = platform::foundation::Folders::home(env) / "Applications";
    const auto destination = target / bundle.filename();
    std::error_code error;
    const bool replacing =
        std::filesystem::symlink_status(destination, error).type() != std::filesystem::file_type::not_found;

    const std::string informative =
        replacing ? "A copy of Mirelo is already in your personal Applications folder. Replace it with this one and "
                    "reopen from there?\n\nKeeping it in one place is what lets updates replace it and lets it open "
                    "at login."
                  : "Mirelo will copy itself to ~/Applications \u2014 your personal Applications folder, which needs "
                    "no administrator \u2014 and reopen from there.\n\nThis is worth doing: updates install there, "
                    "and an app run from your Downloads folder stops opening at login as soon as the folder is "
                    "cleaned up.";
    const int answer = runAlert("Move Mirelo to your Applications folder?", informative,
                                {replacing ? "Replace and Reopen" : "Move and Reopen", "Not Now"});
    if (answer != 0) {
        try {
            defaults.setBoolean(declinedKey, true);
        } catch (const std::exception& failed) {
            Log::write(std::string("install: could not remember the answer \u2014 ") + failed.what());
        }
        Log::write("install: offered to move into ~/Applications; user declined");
        return;
    }

    try {
        install(bundle, target, destination);
    } catch (const ProgramFolderError& failed) {
        Log::write(std::string("install: could not copy into ~/Applications \u2014 ") + failed.what());
        runAlert("Couldn't move Mirelo",
                 std::string(failed.what()) +
                     "\n\nDrag Mirelo.app into your Applications folder by hand and open it from there.",
                 {"OK"});
        return;
    }

    Log::write("install: copied into " + destination.string() + "; reopening from there");
    try {
        platform::foundation::DetachedProcess::start(destination / executable->filename(), {}, env.all());
    } catch (const platform::foundation::ChildProcessError&) {
        // The copy is in place; this process ends all the same and the user opens it later.
    }
    if (quit) quit();
}

}  // namespace mirelo
