/*
 * Fills the ${name} placeholders of an external command with the values of one pipeline run.
 * variables builds the table, and resolve passes the executable, arguments, working folder and
 * environment values through the same left-to-right substitution. The executable is resolved
 * first, because its name decides whether some arguments are shell code; values put into those are
 * quoted, while all other values go in as they are.
 */
#include "core/providers/TemplateEngine.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Json.h"

namespace mirelo {

using platform::foundation::Iso8601;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

std::string pathOf(const Url& url) { return url.path().string(); }

std::string pathOr(const std::optional<Url>& url, std::string fallback = {}) {
    return url ? pathOf(*url) : std::move(fallback);
}

std::string roundedSeconds(std::optional<double> seconds) {
    // A missing or non-finite duration gives an empty text; 12.5 gives "13", and -0.3 gives "0".
    if (!seconds || !std::isfinite(*seconds)) return {};
    double whole = std::round(*seconds);  // halves away from zero
    if (whole == 0) whole = 0;            // no "-0"
    // The largest finite double has 309 digits in this format, so the buffer holds it with a sign
    // and the terminator.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", whole);
    return text;
}

// Inserted values are not scanned again, so a value that itself contains "${startedAt}" stays as
// it is. The transform is applied to the value alone, not to the text around it.
template <typename Transform>
std::string substituteWith(std::string_view text, const TemplateEngine::Variables& variables, Transform transform) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find("${", i);
        if (open == std::string_view::npos) break;
        out.append(text.substr(i, open - i));
        const size_t close = text.find('}', open + 2);
        if (close == std::string_view::npos) {
            // The text before the opening has already been appended, so going back to it lets the
            // final append copy the unclosed rest once, unchanged.
            i = open;
            break;
        }
        const auto found = variables.find(std::string(text.substr(open + 2, close - open - 2)));
        if (found == variables.end()) {
            // An unknown name gives up only its "${" and scanning resumes right behind it, so a
            // placeholder nested in it is still found: "${x${activeApp}" becomes "${x" followed by
            // the app's name.
            out.append("${");
            i = open + 2;
            continue;
        }
        out.append(transform(found->second));
        i = close + 1;
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

// Compares the last path component exactly, so "/bin/zsh" counts through "zsh" and a name without
// a slash is compared whole.
bool isShell(std::string_view executable) {
    const size_t slash = executable.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? executable : executable.substr(slash + 1);
    static constexpr std::array<std::string_view, 4> shells{"sh", "bash", "dash", "zsh"};
    for (const auto shell : shells)
        if (base == shell) return true;
    return false;
}

// Which arguments of a shell's command line hold shell code: from the -c option to the first
// operand after it (the script), options and their values in between included. Quoting an
// option value that held a placeholder does no harm; missing the script would.
std::vector<bool> shellCodeArguments(const std::vector<std::string>& arguments) {
    // One flag for each argument, at the same index; resolveArguments relies on the equal length.
    // For -c, -o, pipefail, "echo ${activeApp}", a the flags end as false, true, true, true,
    // false.
    std::vector<bool> code(arguments.size(), false);
    bool sawScriptOption = false;
    bool optionValueNext = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Marked before the word is classified, so that option values and the script itself are
        // covered although the branches below leave early.
        if (sawScriptOption) code[i] = true;
        if (optionValueNext) {
            optionValueNext = false;
            continue;
        }
        if (argument == "--") {
            // After "--" the next word is the first operand even if it starts with a dash, so it
            // is the script when -c came before.
            if (sawScriptOption && i + 1 < arguments.size()) code[i + 1] = true;
            break;
        }
        // Must precede the short-option test, which would take the "c" in "--rcfile" for -c.
        if (argument.size() >= 2 && argument[0] == '-' && argument[1] == '-') {
            // Long options; the two that take a value take the next argument.
            optionValueNext = argument == "--rcfile" || argument == "--init-file";
            continue;
        }
        if (argument.size() >= 2 && (argument[0] == '-' || argument[0] == '+')) {
            // Short options may be bundled, so "-lc" counts as well; a "+" word never introduces a
            // script.
            if (argument[0] == '-' && argument.find('c', 1) != std::string::npos) {
                sawScriptOption = true;
                code[i] = false;
            }
            const char last = argument.back();
            // A bundle ending in o, such as "-eo", takes its option name from the next word;
            // without this, "pipefail" would pass for the first operand and end the search before
            // the script.
            optionValueNext = last == 'o' || last == 'O';
            continue;
        }
        // The first operand: the script after -c, or a script file (whose words are data).
        break;
    }
    return code;
}

}  // namespace

// Absent values are entered as empty texts rather than left out, so their placeholders disappear
// instead of staying in the command as unknown names. Without an archived copy, archivedAudioURL
// falls back to the recording's own path.
TemplateEngine::Variables TemplateEngine::variables(const PipelineContext& context) {
    const Recording& recording = context.recording;
    Variables table;
    table["audioURL"] = pathOf(recording.audioURL);
    table["archivedAudioURL"] = pathOr(context.archivedAudioURL, pathOf(recording.audioURL));
    table["transcriptURL"] = pathOr(context.transcriptURL);
    table["summaryURL"] = pathOr(context.summaryURL);
    table["activeApp"] = recording.activeApp ? recording.activeApp->appName.value_or("") : "";
    table["activeAppBundleID"] = recording.activeApp ? recording.activeApp->bundleID.value_or("") : "";
    table["startedAt"] = Iso8601::format(recording.startedAt);
    table["durationSeconds"] = roundedSeconds(recording.durationSeconds());
    table["scratchDir"] = pathOf(context.scratchDir);
    table["routingJSON"] = context.routing ? JsonText::write(context.routing->toJson(), {.escapeSlashes = true}) : "";
    return table;
}

std::string TemplateEngine::substitute(std::string_view text, const Variables& variables) {
    return substituteWith(text, variables, [](const std::string& value) -> const std::string& { return value; });
}

std::vector<std::string> TemplateEngine::resolveArguments(std::string_view executable,
                                                          const std::vector<std::string>& arguments,
                                                          const Variables& variables) {
    std::vector<bool> code(arguments.size(), false);
    // The flags are worked out on the templates, before substitution, so a value that begins with
    // a dash cannot change which argument counts as the script.
    if (isShell(executable)) code = shellCodeArguments(arguments);
    std::vector<std::string> out;
    out.reserve(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The quotes come with the value, which suits a placeholder standing outside quotes: "echo
        // ${activeApp}" with the value "a b" becomes "echo 'a b'".
        if (code[i])
            out.push_back(substituteWith(arguments[i], variables, [](const std::string& value) { return shellQuoted(value); }));
        else
            out.push_back(substitute(arguments[i], variables));
    }
    return out;
}

ExternalCommand TemplateEngine::resolve(const ExternalCommand& command, const Variables& variables) {
    ExternalCommand resolved = command;
    resolved.executable = substitute(command.executable, variables);
    // Takes the resolved executable, not the template, so a shell named through a placeholder is
    // still recognised.
    resolved.arguments = resolveArguments(resolved.executable, command.arguments, variables);
    if (command.workingDirectory) resolved.workingDirectory = substitute(*command.workingDirectory, variables);
    for (auto& [name, value] : resolved.environment) value = substitute(value, variables);
    return resolved;
}

// Raises only the letters a to z, whatever the locale, and puts nothing between words: "activeApp"
// becomes "MIRELO_ACTIVEAPP".
std::string TemplateEngine::environmentName(std::string_view variable) {
    std::string name = "MIRELO_";
    for (const char c : variable) name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return name;
}

// Nothing can be escaped inside single quotes, so a quote in the value closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. An empty value becomes '', which the
// shell still counts as a word.
std::string TemplateEngine::shellQuoted(std::string_view value) {
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

}  // namespace mirelo
