#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ExternalCommand.h"

namespace mirelo {

// An external command as the one line of text the settings fields edit, and back.
//
// Words are separated by the space character only (tabs and line breaks stay inside a word).
// A word that holds a space, a quote, a backslash, or nothing at all is shown in single
// quotes (a single quote inside written as '\''), and reading understands the same quoting
// ('…' literal, "…" with \" and \\ escaped, a backslash outside quotes escaping the next
// character), so every argument survives an edit unchanged: the default handoff script stays
// one argument after "-c". Pure functions, any thread.
class CommandText {
public:
    // The executable and then the arguments, each quoted where needed, joined by one space.
    // None gives the empty text; working directory, environment and time-out are not shown.
    static std::string text(const std::optional<ExternalCommand>& command);
    // The first word is the executable, the rest the arguments; no working directory, an empty
    // environment and 600 seconds. No words: none.
    static std::optional<ExternalCommand> command(std::string_view text);
    // As above, keeping the working directory, environment and time-out of `kept`.
    static std::optional<ExternalCommand> command(std::string_view text, const ExternalCommand& kept);

    // The arguments of a field that edits them alone.
    static std::string joinArguments(const std::vector<std::string>& arguments);
    static std::vector<std::string> splitArguments(std::string_view text);

    // One word as the text shows it.
    static std::string quote(std::string_view word);
};

}  // namespace mirelo
