/*
 * Turns the user's command text into a display name or a runnable shell line, working on a copy
 * trimmed of spaces and tabs. The shell line is built in one left-to-right scan that tracks which
 * quotes are open, because the text a placeholder becomes depends on them. Percent-encoding goes
 * through the path one UTF-8 sequence at a time and falls back to single bytes where the path is
 * not valid UTF-8.
 */
#include "app/controller/OpenCommand.h"

#include <algorithm>
#include <vector>

#include "core/providers/TemplateEngine.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

constexpr std::string_view pathPlaceholder = "{path}";
constexpr std::string_view encodedPlaceholder = "{path_encoded}";

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // The lead byte alone gives the expected length: 0xC3 shifted right by 5 is 0x6, so two bytes.
    // A continuation byte such as 0x80 matches no pattern and gives 0.
    const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    return Text::isValidUtf8(text.substr(at, length)) ? length : 0;
}

}  // namespace

bool OpenCommand::isSet(const std::optional<std::string>& command) {
    return command && !Text::trimmedHorizontalWhitespace(*command).empty();
}

std::optional<std::string> OpenCommand::appName(const std::optional<std::string>& command) {
    if (!isSet(command)) return std::nullopt;
    const std::string trimmed = Text::trimmedHorizontalWhitespace(*command);

    if (const auto scheme = trimmed.find("://"); scheme != std::string::npos) {
        std::vector<std::u32string> words(1);
        for (const char32_t scalar : Text::scalars(std::string_view(trimmed).substr(0, scheme))) {
            if (Text::isLetter(scalar) || Text::isNumber(scalar))
                words.back().push_back(scalar);
            else if (!words.back().empty())
                words.emplace_back();
        }
        if (words.back().empty()) words.pop_back();
        // Only the last word counts: when it is a single character, earlier words are not tried
        // and the search goes on to "-a ".
        if (!words.empty() && words.back().size() >= 2) {
            const std::u32string& last = words.back();
            return Text::uppercased(Text::fromScalars(last.substr(0, 1))) + Text::fromScalars(last.substr(1));
        }
    }

    const auto flag = trimmed.find("-a ");
    if (flag == std::string::npos) return std::nullopt;
    const std::string rest = Text::trimmedHorizontalWhitespace(std::string_view(trimmed).substr(flag + 3));
    if (rest.empty()) return std::nullopt;
    if (rest.front() == '"') {
        const auto closing = rest.find('"', 1);
        // An opening quote that is never closed gives no name rather than a guess at where it
        // ends.
        if (closing == std::string::npos) return std::nullopt;
        return rest.substr(1, closing - 1);
    }
    return rest.substr(0, rest.find(' '));
}

std::string OpenCommand::percentEncoded(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t length = sequenceLength(path, at);
        if (length > 0) {
            const std::u32string scalar = Text::scalars(path.substr(at, length));
            const char32_t c = scalar.empty() ? 0 : scalar.front();
            if (Text::isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out.append(path.substr(at, length));
                at += length;
                continue;
            }
        }
        // A sequence is encoded byte by byte, so the euro sign becomes %E2%82%AC. Length 0 marks
        // an invalid byte, which is taken as one byte so that the loop still advances: 0xFF
        // becomes %FF.
        for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
            const auto byte = static_cast<unsigned char>(path[at + i]);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
        at += std::max<std::size_t>(length, 1);
    }
    return out;
}

std::string OpenCommand::commandLine(std::string_view command, std::string_view path) {
    const std::string trimmed = Text::trimmedHorizontalWhitespace(command);
    const std::string quoted = TemplateEngine::shellQuoted(path);
    if (trimmed.find(pathPlaceholder) == std::string::npos && trimmed.find(encodedPlaceholder) == std::string::npos)
        return trimmed + " " + quoted;

    // One pass that follows the shell's quoting, so each "{path}" is placed as a word of its own
    // whatever quotes surround it.
    enum class Quote { none, single, dual };
    Quote quote = Quote::none;
    // With the path /a b, the text "see {path}" in double quotes becomes "see "'/a b'"": the first
    // added quote ends the text, the last one starts it again for the command's own closing quote.
    const std::string pathInDouble = "\"" + quoted + "\"";  // close, the word, reopen
    const std::string pathInSingle = "'" + quoted + "'";
    std::string out;
    std::size_t at = 0;
    const std::string_view text = trimmed;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with(encodedPlaceholder)) {
            out += percentEncoded(path);
            at += encodedPlaceholder.size();
            continue;
        }
        if (rest.starts_with(pathPlaceholder)) {
            out += quote == Quote::none ? quoted : quote == Quote::dual ? pathInDouble : pathInSingle;
            at += pathPlaceholder.size();
            continue;
        }
        const char c = text[at];
        // Must come before the quote tracking below, which would already have copied the opening
        // quote. It applies only outside quotes, since inside double quotes this character would
        // be the closing one.
        if (quote == Quote::none && rest.starts_with("\"{path}\"")) {
            out += quoted;
            at += pathPlaceholder.size() + 2;
            continue;
        }
        // An escaped character is copied together with its backslash, so \" does not change the
        // quote state and \{path} is not replaced. Within single quotes the shell takes a
        // backslash literally, so there it is an ordinary character.
        if (c == '\\' && quote != Quote::single && at + 1 < text.size()) {
            out.append(text.substr(at, 2));
            at += 2;
            continue;
        }
        // A quote mark of the other kind inside open quotes is plain text: the apostrophe in
        // "it's" leaves the state at dual.
        if (c == '\'' && quote != Quote::dual) quote = quote == Quote::single ? Quote::none : Quote::single;
        if (c == '"' && quote != Quote::single) quote = quote == Quote::dual ? Quote::none : Quote::dual;
        out += c;
        ++at;
    }
    return out;
}

}  // namespace mirelo
