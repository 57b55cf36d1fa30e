// Updates: the release channel asked in the background or on demand, and the installation of
// a newer release into ~/Applications with the relaunch from there.
#include <sys/stat.h>

#include <QCoreApplication>

#include <system_error>

#include "app/controller/AppController.h"
#include "app/controller/detail/FrontAlert.h"
#include "app/support/ProgramFolderInstall.h"
#include "app/update/ArchiveError.h"
#include "app/update/ArchiveExpander.h"
#include "core/config/AppVersion.h"
#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/DetachedProcess.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/ScratchBase.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

namespace {

// The installed folder gets this name whatever the .app folder in the archive is called, because
// findApp goes by the extension and not by the name.
constexpr const char* installedName = "Mirelo.app";
// Joined directly to the program folder, both when findApp checks a candidate and when
// relaunchInto starts the installed copy, so the two must agree on this layout.
constexpr const char* executableName = "mirelo";

}  // namespace

// What unpacking left: the folder, and the program folder found in it (none: the archive
// could not be expanded or holds no runnable program).
struct AppController::UnpackedUpdate {
    std::filesystem::path folder;
    // Left empty, this ends the update in expandUpdate's completion; placeUpdate dereferences it
    // without a check of its own.
    std::optional<std::filesystem::path> app;
};

// An updater given in the options replaces the build's settings as a whole, but its environment is
// then overwritten with the one from the options. The result is a copy, which the jobs below
// capture.
Updater::Settings AppController::updaterSettings() const {
    Updater::Settings settings = options_.updater ? *options_.updater : Updater::buildSettings();
    settings.environment = options_.environment;
    return settings;
}

// The settings and the prerelease choice are copied before the job is queued, so the request
// itself reads nothing from the controller. Only the second lambda, which receives the outcome,
// touches its state.
void AppController::checkForUpdatesQuietly() {
    const auto settings = updaterSettings();
    const bool prereleases = config_.includePrereleases;
    workers_.run([settings, prereleases] { return Updater::latest(prereleases, settings); },
                 [this, running = settings.runningVersion](WorkerThreads::Outcome<UpdateRelease> outcome) {
                     if (outcome.error) return;  // silent, whatever went wrong
                     // The error has to be ruled out first: the value is dereferenced without a
                     // check.
                     const UpdateRelease& release = *outcome.value;
                     // Zero means the same version and a negative result an older one, so a
                     // running 1.4.0 ignores a published 1.4.0 as well as 1.3.0.
                     if (AppVersion::compare(release.version, running) <= 0) return;
                     publish(updateAvailable_, std::optional<UpdateRelease>(release));
                     log("update: " + release.version + " available (have " + running + ")");
                 });
}

// Makes the same request as the quiet check, but answers each outcome with a dialog: the failure,
// that nothing newer exists, or the offer to install.
void AppController::checkForUpdatesInteractive() {
    const auto settings = updaterSettings();
    const bool prereleases = config_.includePrereleases;
    workers_.run([settings, prereleases] { return Updater::latest(prereleases, settings); },
                 [this, running = settings.runningVersion](WorkerThreads::Outcome<UpdateRelease> outcome) {
                     if (outcome.error) {
                         detail::informInFront("Couldn't check for updates",
                                     platform::foundation::localizedDescription(outcome.error));
                         return;
                     }
                     const UpdateRelease release = *outcome.value;
                     if (AppVersion::compare(release.version, running) <= 0) {
                         detail::informInFront("You're up to date", "Mirelo " + running + " is the latest version.");
                         return;
                     }
                     // The banner shows even when the offer below is declined.
                     publish(updateAvailable_, std::optional<UpdateRelease>(release));
                     if (confirm("Update available", "Mirelo " + release.version + " is available (you have " +
                                                         running + "). Download and install now?"))
                         installUpdate(release);
                 });
}

// First step of a chain in which each completion starts the next: download, expandUpdate,
// placeUpdate, relaunchInto. The release is passed and captured by value because the completions
// run after the caller's own copy may be gone.
void AppController::installUpdate(UpdateRelease release) {
    log("update: downloading " + release.version);
    const auto settings = updaterSettings();
    workers_.run([settings, release] { return Updater::download(release, settings); },
                 [this, release](WorkerThreads::Outcome<std::filesystem::path> outcome) {
                     if (outcome.error) return updateFailed(outcome.error);
                     expandUpdate(release, *outcome.value);
                 });
}

// Unpacks and searches in the job and reports failure in two ways. An archive that cannot be
// expanded comes back as a result without a program; other exceptions, such as a folder that
// cannot be created, arrive as the outcome's error and keep their own description.
void AppController::expandUpdate(UpdateRelease release, std::filesystem::path archive) {
    // Only the pointer is captured by the job, so the environment must live until the job has
    // finished.
    const platform::foundation::Environment* env = options_.environment;
    workers_.run(
        [env, archive] {
            // Private to the user, like every run folder: nobody else may plant files in it.
            UnpackedUpdate unpacked;
            // The random part gives each attempt an empty folder of its own, so findApp cannot
            // meet a program left by an earlier one.
            unpacked.folder = platform::foundation::ScratchBase::prepare(*env) /
                              ("MireloUpdate-" + platform::foundation::Uuid::random().string());
            std::error_code error;
            std::filesystem::create_directories(unpacked.folder, error);
            if (error) throw platform::foundation::FileError("create", unpacked.folder, error.value());
            try {
                ArchiveExpander::expand(archive, unpacked.folder);
            } catch (const ArchiveError&) {
                return unpacked;  // "couldn't be expanded", whatever the entry was
            }
            // Reached only when the whole archive was expanded, so a partly unpacked program is
            // not picked up.
            unpacked.app = findApp(unpacked.folder);
            return unpacked;
        },
        [this, release](WorkerThreads::Outcome<UnpackedUpdate> outcome) {
            if (outcome.error) return updateFailed(outcome.error);
            if (!outcome.value->app) {
                detail::informInFront("Update failed", "The downloaded archive couldn't be expanded.");
                return;
            }
            placeUpdate(release, std::move(*outcome.value));
        });
}

// Runs from a completion and not inside a job, since it may have to ask the user. Declining the
// folder ends the update without a failure message, and the published updateAvailable_ stays as it
// was.
void AppController::placeUpdate(UpdateRelease release, UnpackedUpdate unpacked) {
    const auto target = platform::foundation::Folders::home(*options_.environment) / "Applications";
    std::error_code error;
    if (!std::filesystem::is_directory(target, error)) {
        if (!confirm("Create ~/Applications?",
                     "Mirelo installs to your personal Applications folder, which needs no administrator. Create "
                     "~/Applications now?"))
            return;
        std::filesystem::create_directories(target, error);
        if (error)
            return updateFailed(
                std::make_exception_ptr(platform::foundation::FileError("create", target, error.value())));
    }
    // The name is fixed, so a later update replaces the same folder instead of adding a second one
    // beside it.
    const auto destination = target / installedName;
    // Complete beside the old copy first, then exchanged with it: a failure leaves it whole.
    workers_.run([app = *unpacked.app, destination] { ProgramFolderInstall::install(app, destination); },
                 [this, release, destination](WorkerThreads::Outcome<std::monostate> outcome) {
                     if (outcome.error) return updateFailed(outcome.error);
                     relaunchInto(release, destination);
                 });
}

// The new copy is started before this one is asked to quit, because afterwards nothing would be
// left to start it. The launch and quit hooks in the options are independent: either can be set
// while the other keeps its default.
void AppController::relaunchInto(const UpdateRelease& release, const std::filesystem::path& installed) {
    log("update: installed " + release.version + " \u2192 " + installed.string() + "; relaunching");
    const auto executable = installed / executableName;
    try {
        if (options_.launchDetached)
            options_.launchDetached(executable, {});
        else
            platform::foundation::DetachedProcess::start(executable, {}, options_.environment->all());
    } catch (const std::exception&) {
        // The copy is installed; this one quits all the same and the user opens it later.
    }
    // The new copy waits for this one to go (the single-instance rule).
    if (options_.requestQuit)
        options_.requestQuit();
    else
        QCoreApplication::quit();
}

// Common end of the failing steps. It logs and tells the user but does not withdraw
// updateAvailable_, so the offer remains published.
void AppController::updateFailed(const std::exception_ptr& error) {
    const std::string description = platform::foundation::localizedDescription(error);
    log("update: FAILED \u2014 " + description);
    detail::informInFront("Update failed", description);
}

// Looks only at the top level of the folder and returns the first runnable program it meets.
// Directory order is unspecified, so with two candidates either may be chosen.
std::optional<std::filesystem::path> AppController::findApp(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return std::nullopt;
    for (const auto& entry : entries) {
        const auto& path = entry.path();
        // "Mirelo.app" has the extension ".app" and passes the first test; a plain file of that
        // name is then skipped by the second.
        if (path.extension() != ".app" || !entry.is_directory(error)) continue;
        struct stat info {};
        const auto executable = path / executableName;
        // The executable must be a regular file with the owner's execute bit: mode 0755 passes,
        // 0644 does not. stat follows links, so a link to such a file counts too.
        if (::stat(executable.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0)
            return path;
    }
    return std::nullopt;
}

}  // namespace mirelo
