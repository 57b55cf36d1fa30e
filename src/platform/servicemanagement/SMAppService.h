#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace platform::servicemanagement {

// The application's login item, as a desktop session starts it: an XDG autostart entry.
// The item is enabled while its entry file exists and neither hides it (Hidden=true) nor
// switches it off (X-GNOME-Autostart-enabled=false). Linux has no approval step, so the
// status is only ever enabled or not registered. Stateless: every call reads or writes the
// file afresh; callable from any thread.
class SMAppService {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    // `entry` is the autostart file, `executable` the program it starts (none: unknown, so
    // registering fails).
    SMAppService(std::filesystem::path entry, std::optional<std::filesystem::path> executable);

    // This program's item: $XDG_CONFIG_HOME/autostart/mirelo.desktop, starting the running
    // executable.
    static SMAppService mainApp(const platform::foundation::Environment& env =
                                    platform::foundation::Environment::process());

    const std::filesystem::path& entry() const { return entry_; }
    Status status() const;

    // Writes the entry atomically (creating the autostart folder). Throws SMAppServiceError.
    void registerService() const;
    // Deletes the entry. Throws SMAppServiceError when it exists and cannot be deleted.
    void unregisterService() const;

    // The entry's text for an executable: Exec holds the path as one argument, quoted as the
    // desktop-entry rules ask (reserved characters inside double quotes, '"', '`', '$' and
    // '\' escaped, then the value's own escapes; '%' doubled).
    static std::string entryText(const std::filesystem::path& executable);
    // One argument of an Exec line, quoted where the desktop-entry rules ask.
    static std::string execArgument(std::string_view argument);

private:
    std::filesystem::path entry_;
    std::optional<std::filesystem::path> executable_;
};

}  // namespace platform::servicemanagement
