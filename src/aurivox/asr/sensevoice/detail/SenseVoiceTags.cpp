/*
 * Splits a decoded SenseVoice text into its tags, the remaining text and a language. Tags are
 * collected in order first, then the same pieces are cut out of the text, and the language is
 * chosen from the collected tags.
 */
#include "aurivox/asr/sensevoice/detail/SenseVoiceTags.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace aurivox::detail {
namespace {

// Only membership counts, not order; the comparison is exact, so "EN" does not match.
constexpr std::array<std::string_view, 6> languageTags{"zh", "en", "yue", "ja", "ko", "nospeech"};

}  // namespace

SenseVoiceTranscription SenseVoiceTags::split(const std::string& raw) {
    // Both patterns match the same pieces; this one also captures the inner text, which may be
    // empty, as in "<||>".
    static const platform::foundation::Regex tagPattern(R"(<\|([^|]*)\|>)");
    static const platform::foundation::Regex tagPiece(R"(<\|[^|]*\|>)");
    SenseVoiceTranscription result;
    for (const auto& match : tagPattern.allMatches(raw))
        result.tags.push_back(match.groups[0] ? match.groups[0]->text : "");
    result.text = platform::foundation::Text::trimmedHorizontalWhitespace(tagPiece.replaceAll(raw, ""));
    // A known language wins over position: "<|Speech|><|en|> hi" gives "en", while "<|Speech|> hi"
    // falls back to "Speech".
    const auto known = std::find_if(result.tags.begin(), result.tags.end(), [](const std::string& tag) {
        return std::find(languageTags.begin(), languageTags.end(), tag) != languageTags.end();
    });
    if (known != result.tags.end())
        result.language = *known;
    else if (!result.tags.empty())
        result.language = result.tags.front();
    return result;
}

}  // namespace aurivox::detail
