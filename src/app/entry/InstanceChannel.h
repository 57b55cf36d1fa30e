#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace mirelo {

// Where the app holding the instance lock (InstanceLock) answers a second start that cannot
// reach it on the session bus: a Unix stream socket in the private scratch folder
// ($XDG_RUNTIME_DIR/mirelo, ScratchBase), named after the support folder it stands for. A start
// connects (InstanceQuestion) and reads one line: "quitting" while the app quits (it shows
// nothing then), else "shown" once the app has shown its popover (or its window), just as the
// instance's Show on the bus answers. Connections from another user are closed unanswered.
// Answers on the main thread's event loop, so an app that is stopped or whose main thread is
// held up answers nothing.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view shownAnswer = "shown\n";
    static constexpr std::string_view quittingAnswer = "quitting\n";

    // The socket for a support folder: "instance-<device>-<inode>.socket" in the scratch folder,
    // so each support folder has one and the next holder of its lock reuses it, whatever the
    // lock file there is. Throws std::system_error when the folder cannot be looked at,
    // ScratchError when the scratch folder cannot be used.
    static std::filesystem::path socketFor(
        const std::filesystem::path& supportFolder,
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    // Its name in the scratch folder. Throws std::system_error when the folder cannot be looked at.
    static std::string socketName(const std::filesystem::path& supportFolder);

    // Listens at `socket` (replacing a file left there by an earlier holder of the lock; only
    // the lock's holder makes one). Throws std::system_error when it cannot.
    InstanceChannel(std::filesystem::path socket, std::function<bool()> quitting, std::function<void()> show,
                    QObject* parent = nullptr);
    ~InstanceChannel() override;

    const std::filesystem::path& socket() const { return socket_; }

private:
    void answerWaiting();

    std::filesystem::path socket_;
    std::function<bool()> quitting_;
    std::function<void()> show_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace mirelo
