/*
 * Picks the likeliest meeting name out of a list of window titles. Each title is cut at " | ",
 * every part is cleaned of decoration, and parts that look like interface labels, addresses or
 * file names are dropped. The survivors of all titles compete on one score, and the result is
 * empty when none is left.
 */
#include "core/models/MeetingName.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

// Keeps empty parts and returns at least one, so front() on the result is valid. The separator
// must not be empty, or the loop would never advance.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// Trims spaces and tabs (white space other than line breaks) at both ends.
std::string trimmedOfSpaces(std::string_view text) {
    const std::u32string all = Text::scalars(text);
    auto isSpace = [](char32_t c) { return Text::isWhitespace(c) && !Text::isNewline(c); };
    size_t begin = 0, end = all.size();
    while (begin < end && isSpace(all[begin])) ++begin;
    while (end > begin && isSpace(all[end - 1])) --end;
    return Text::fromScalars(std::u32string_view(all).substr(begin, end - begin));
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Word count outweighs length: "Weekly sync" scores 2 * 100 + 11 = 211, "Standup" 107. Only a
// plain space separates words.
size_t score(const std::string& candidate) {
    size_t words = 0;
    bool inWord = false;
    for (const char c : candidate) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return 100 * words + Text::characterCount(candidate);
}

}  // namespace

// Entries must be lower case, because pick() looks up the lowercased candidate. The whole text has
// to match, so "Zoom retro" is kept.
const std::set<std::string>& MeetingName::chrome() {
    static const std::set<std::string> names = {
        "microsoft teams", "teams", "zoom", "zoom meeting", "meet", "google meet", "webex", "slack",
        "meeting", "meeting join", "join", "meeting compact view", "compact view", "chat", "calendar",
        "activity", "call", "home", "notifications", "thread", "huddle", "unreads", "drafts", "later",
        "sharing control bar", "presenter view", "screen sharing", "you're sharing", "meeting controls",
        "meeting now", "stop sharing",
    };
    return names;
}

std::optional<std::string> MeetingName::pick(const std::vector<std::string>& titles) {
    static const Regex prefix(chromePrefix);

    std::optional<std::string> best;
    long long bestScore = -1;
    for (const auto& title : titles) {
        const std::string lowerTitle = Text::lowercased(title);
        // One of these marks rejects the whole title, including its other parts.
        if (contains(lowerTitle, "(dm)") || contains(lowerTitle, "(channel)") || contains(lowerTitle, "new item") ||
            contains(lowerTitle, "[main]"))
            continue;

        for (const auto& part : split(title, " | ")) {
            std::string candidate = Text::trimmed(part);
            if (contains(Text::lowercased(candidate), "slack")) {
                const auto pieces = split(candidate, " - ");
                // "Design review - Acme - Slack" becomes "Design review"; without a " - " the part
                // stays whole.
                if (pieces.size() >= 2) candidate = Text::trimmed(pieces.front());
            }
            while (candidate.starts_with("!")) candidate = trimmedOfSpaces(std::string_view(candidate).substr(1));
            candidate = Text::trimmed(prefix.replaceAll(candidate, ""));

            // The filters run on the cleaned text, so decoration neither adds to the length nor
            // hides a label.
            if (Text::characterCount(candidate) < 4) continue;
            if (chrome().contains(Text::lowercased(candidate))) continue;
            if (contains(candidate, "@")) continue;
            if (contains(candidate, ".") && !contains(candidate, " ")) continue;  // a domain or file name

            const auto candidateScore = static_cast<long long>(score(candidate));
            // Strictly greater, so the earliest candidate wins a tie. The score is signed so that
            // the starting -1 loses to any candidate.
            if (candidateScore > bestScore) {
                bestScore = candidateScore;
                best = std::move(candidate);
            }
        }
    }
    return best;
}

}  // namespace mirelo
