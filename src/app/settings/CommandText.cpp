/*
 * Converts between a command and one editable line of text, using a small shell-like quoting
 * syntax. Quoting and splitting are counterparts: splitting a line made by joinArguments() returns
 * the same words, so a change to one side needs the matching change to the other. A missing
 * command and a line without words stand for each other.
 */
#include "app/settings/CommandText.h"

#include <iterator>

namespace mirelo {

std::string CommandText::quote(std::string_view word) {
    // These are the characters splitArguments() treats specially. An empty word needs quotes too,
    // or it would vanish when split.
    if (!word.empty() && word.find_first_of(" '\"\\") == std::string_view::npos) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string CommandText::joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += quote(arguments[i]);
    }
    return line;
}

std::vector<std::string> CommandText::splitArguments(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word from no word at all: '' yields one empty word, while repeated
    // spaces yield none.
    bool started = false;
    enum class Mode { plain, single, dbl } mode = Mode::plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (mode) {
        case Mode::plain:
            if (c == ' ') {
                if (started) words.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is cleared before reuse.
                word.clear();
                started = false;
            } else if (c == '\'') {
                // A quote changes the mode without ending the word, so a"b c"d is the single word
                // ab cd.
                mode = Mode::single;
                started = true;
            } else if (c == '"') {
                mode = Mode::dbl;
                started = true;
            } else if (c == '\\' && i + 1 < text.size()) {
                word += text[++i];
                started = true;
            } else {
                word += c;
                started = true;
            }
            break;
        case Mode::single:
            if (c == '\'')
                mode = Mode::plain;
            else
                word += c;
            break;
        case Mode::dbl:
            if (c == '"')
                mode = Mode::plain;
            else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word += text[++i];
            else
                word += c;
            break;
        }
    }
    // Ends the last word, also when its quote was left open.
    if (started) words.push_back(std::move(word));
    return words;
}

std::string CommandText::text(const std::optional<ExternalCommand>& command) {
    if (!command) return {};
    std::string line = quote(command->executable);
    for (const auto& argument : command->arguments) line += ' ' + quote(argument);
    return line;
}

std::optional<ExternalCommand> CommandText::command(std::string_view text) { return command(text, ExternalCommand{}); }

// Fields of kept other than the executable and arguments carry over, so editing the line does not
// lose them.
std::optional<ExternalCommand> CommandText::command(std::string_view text, const ExternalCommand& kept) {
    auto words = splitArguments(text);
    if (words.empty()) return std::nullopt;
    ExternalCommand command = kept;
    command.executable = std::move(words.front());
    command.arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return command;
}

}  // namespace mirelo
