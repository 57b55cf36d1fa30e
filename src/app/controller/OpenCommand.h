#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelo {

// The settings' open command: a shell command line that opens a filed note in another
// application, with "{path}" standing for the note's path and "{path_encoded}" for the same
// path percent-encoded (for commands that pass the note in a URI). Pure functions; any thread.
class OpenCommand {
public:
    // Set when, trimmed of spaces and tabs at both ends, it is not empty.
    static bool isSet(const std::optional<std::string>& command);

    // A display name for the application the command names, or none: the last word (of two
    // or more letters or digits) before the first "://", capitalised; else what follows the
    // first "-a " (up to the closing double quote when it starts with one, else up to the
    // first space).
    static std::optional<std::string> appName(const std::optional<std::string>& command);

    // The path percent-encoded for a URI: letters, digits and marks of every script and
    // "-", "." "_", "~" stay; every other byte, "/" and space included, becomes "%" and two
    // upper-case hexadecimal digits. Bytes that are not UTF-8 are encoded too, so the result
    // never holds anything a shell reads specially.
    static std::string percentEncoded(std::string_view path);

    // The shell command line that opens `path` (the command trimmed of spaces and tabs).
    // "{path_encoded}" goes in encoded, as it is. "{path}" always becomes the path as one
    // single-quoted word: `"{path}"` together with its double quotes; inside a longer quoted
    // text the quote is closed around the word and reopened, so the path is never shell code
    // wherever the command places it. A command without either placeholder gets a space and
    // the quoted path appended.
    static std::string commandLine(std::string_view command, std::string_view path);
};

}  // namespace mirelo
