/*
 * Switches a login item on and off by writing and deleting one desktop-entry file, and reads that
 * file back to tell its state. Registering builds the text with entryText, which passes the
 * program's path through execArgument, and hands it to an atomic write; status looks up its keys
 * in the same file with entryValue. Failures while writing or deleting surface as
 * SMAppServiceError, whereas status answers a failed read with a plain "not registered".
 */
#include "platform/servicemanagement/SMAppService.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/servicemanagement/SMAppServiceError.h"

namespace platform::servicemanagement {
namespace {

using platform::foundation::FileError;
using platform::foundation::FileIO;

// Carriage returns are stripped as well, so a file with CRLF line ends parses the same. Blank text
// yields an empty string; without that early return, substr would throw on npos.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The value of a key in the [Desktop Entry] group, or none.
std::optional<std::string> entryValue(const std::string& text, std::string_view key) {
    std::istringstream lines(text);
    bool inEntry = false;
    // The first match wins, and spaces around the key and value are dropped: "Hidden = true" gives
    // "true".
    for (std::string line; std::getline(lines, line);) {
        const auto clean = trimmed(line);
        if (clean.empty() || clean.front() == '#') continue;
        if (clean.front() == '[') {
            // Another group's header switches matching off, so a same-named key in an action group
            // is not picked up.
            inEntry = clean == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        // Splits at the first '=' only, so a value may itself contain '='.
        const auto equals = clean.find('=');
        if (equals == std::string::npos) continue;
        if (trimmed(std::string_view(clean).substr(0, equals)) == key)
            return trimmed(std::string_view(clean).substr(equals + 1));
    }
    return std::nullopt;
}

}  // namespace

SMAppService::SMAppService(std::filesystem::path entry, std::optional<std::filesystem::path> executable)
    : entry_(std::move(entry)), executable_(std::move(executable)) {}

SMAppService SMAppService::mainApp(const platform::foundation::Environment& env) {
    return SMAppService(platform::foundation::Folders::configuration(env) / "autostart" / "mirelo.desktop",
                        platform::foundation::Bundle::executablePath());
}

SMAppService::Status SMAppService::status() const {
    std::optional<std::string> text;
    try {
        text = FileIO::readIfExists(entry_);
    } catch (const FileError&) {
        // An entry we cannot read is one the session cannot start either.
        return Status::notRegistered;
    }
    if (!text) return Status::notRegistered;
    // A missing key compares unequal to any text, so an entry with neither key counts as enabled.
    // The match is exact: "True" does not hide the item.
    if (entryValue(*text, "Hidden") == "true") return Status::notRegistered;
    if (entryValue(*text, "X-GNOME-Autostart-enabled") == "false") return Status::notRegistered;
    return Status::enabled;
}

std::string SMAppService::execArgument(std::string_view argument) {
    static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string word;
    // An empty argument needs the quotes too, or it would vanish from the command line.
    if (argument.empty() || argument.find_first_of(reserved) != std::string_view::npos) {
        word += '"';
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') word += '\\';
            word += c;
        }
        word += '"';
    } else {
        word = argument;
    }
    // The field-code escape, then the escapes every string value has.
    std::string value;
    // Runs over the quoted word, so backslashes added above are doubled here: /opt/a$b becomes
    // "/opt/a\$b" and then "/opt/a\\$b". A '%' alone asks for no quotes: 100% becomes 100%%.
    for (char c : word) {
        switch (c) {
            case '%': value += "%%"; break;
            case '\\': value += "\\\\"; break;
            case '\n': value += "\\n"; break;
            case '\t': value += "\\t"; break;
            case '\r': value += "\\r"; break;
            default: value += c;
        }
    }
    return value;
}

std::string SMAppService::entryText(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mirelo\n"
           "Exec=" + execArgument(executable.string()) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void SMAppService::registerService() const {
    // Checked first, so that an unknown program leaves the disk untouched.
    if (!executable_)
        throw SMAppServiceError("The login item could not be written: the program's own location is unknown.");
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(entry_.parent_path(), error);
    if (error)
        throw SMAppServiceError("The folder \u201C" + entry_.parent_path().string() +
                                "\u201D could not be created: " + error.message());
    try {
        FileIO::writeAtomically(entry_, entryText(*executable_));
    } catch (const FileError& failed) {
        throw SMAppServiceError(failed.what());
    }
}

void SMAppService::unregisterService() const {
    std::error_code error;
    // Removing a file that does not exist sets no error, so unregistering twice succeeds.
    std::filesystem::remove(entry_, error);
    if (error)
        throw SMAppServiceError("The login item \u201C" + entry_.string() + "\u201D could not be removed: " +
                                error.message());
}

}  // namespace platform::servicemanagement
