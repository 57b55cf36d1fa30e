/*
 * Converts word timings to and from JSON, and assembles them from token timings. The assembly
 * keeps one open word, its text and its times, which a word-start token or the end of the input
 * closes. For example, "▁hel" at 0.0-0.2, "lo" at 0.2-0.4 and "▁you" at 0.5-0.7 become "hello" at
 * 0.0-0.4 and "you" at 0.5-0.7.
 */
#include "aurivox/shared/WordTiming.h"

#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonRead;
using platform::foundation::Text;

Json WordTiming::toJson() const {
    return Json{{"word", word},
                {"startTime", detail::finiteNumber(startTime, "startTime")},
                {"endTime", detail::finiteNumber(endTime, "endTime")}};
}

WordTiming WordTiming::fromJson(const Json& json) {
    JsonRead::requireObject(json, "WordTiming");
    return WordTiming{JsonRead::required<std::string>(json, "word"), JsonRead::required<double>(json, "startTime"),
                      JsonRead::required<double>(json, "endTime")};
}

namespace {

// The result is a view into the argument's characters, so it must be used before that text changes
// or goes away.
std::string_view trimmedOfSpacesAndTabs(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<WordTiming> buildWordTimings(const std::vector<TokenTiming>& tokenTimings) {
    std::vector<WordTiming> words;
    std::string current;
    double start = 0;
    double end = 0;

    // Leaves the open word in place, so a caller that carries on must overwrite the text and both
    // times.
    const auto emitCurrent = [&] {
        if (current.empty()) return;
        const std::string_view word = trimmedOfSpacesAndTabs(current);
        if (!word.empty()) words.push_back(WordTiming{std::string(word), start, end});
    };

    for (const TokenTiming& timing : tokenTimings) {
        const std::string& token = timing.token;
        // A skipped token neither closes the open word nor moves its end time.
        if (token.empty() || token == "<blank>" || token == "<pad>") continue;

        // The first user-perceived character decides, so a marker carrying a combining
        // mark is a character of its own and not a marker.
        const std::string first = Text::prefix(token, 1);
        if (first == "\u2581" || first == " ") {
            emitCurrent();
            // The size is in bytes, so the whole marker goes, not just its first byte. A token
            // that is only the marker leaves the text empty, and the next unmarked token then
            // starts the word with its own start time.
            current = token.substr(first.size());
            start = timing.startTime;
            end = timing.endTime;
        } else if (!current.empty()) {
            current += token;
            end = timing.endTime;
        } else {
            current = token;
            start = timing.startTime;
            end = timing.endTime;
        }
    }
    // No further marker follows the last word, so it has to be closed here.
    emitCurrent();
    return words;
}

}  // namespace aurivox
