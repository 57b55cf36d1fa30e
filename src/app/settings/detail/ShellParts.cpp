#include "app/settings/detail/ShellParts.h"

#include <set>

namespace mirelo::detail {

// Interim forms until the settings shell's own command text and choosers are in.

std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

std::string commandText(const std::optional<ExternalCommand>& command) {
    if (!command) return {};
    std::vector<std::string> words{command->executable};
    words.insert(words.end(), command->arguments.begin(), command->arguments.end());
    return joinArguments(words);
}

std::optional<ExternalCommand> commandKeeping(std::string_view text, const std::optional<ExternalCommand>& kept) {
    auto words = splitArguments(text);
    if (words.empty()) return std::nullopt;
    ExternalCommand command = kept.value_or(ExternalCommand{});
    command.executable = words.front();
    command.arguments.assign(words.begin() + 1, words.end());
    return command;
}

std::string freshSessionID(const std::vector<SessionProfile>& profiles) {
    std::set<std::string> taken;
    for (const SessionProfile& profile : profiles) taken.insert(profile.id);
    for (int n = 1;; ++n)
        if (const std::string id = "session-" + std::to_string(n); !taken.count(id)) return id;
}

FolderChoosers FolderChoosers::standard() { return {}; }

}  // namespace mirelo::detail
