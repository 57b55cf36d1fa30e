/*
 * Turns the checks' raw inputs into usable values and their results into short lines of text.
 * Numbers go through one shared C locale in both directions: the threshold is parsed with it and
 * printf-style output is written under it, so a decimal point stays a point. The other helpers
 * resolve the audio path, shorten long text and list speaker labels.
 */
#include "app/diagnostics/detail/CheckText.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <set>

#include "platform/foundation/Text.h"
#include "platform/foundation/TildePath.h"
#include "platform/foundation/Url.h"

namespace mirelo::detail {

using platform::foundation::Text;

namespace {

// The C locale, for numbers read and written the same way whatever the user's locale is.
locale_t cLocale() {
    // Created on the first call and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::optional<float> CheckText::clusteringThreshold(const platform::foundation::Environment& environment) {
    const std::optional<std::string> text = environment.value("MIRELO_CLUSTER");
    if (!text || text->empty()) return std::nullopt;
    // strtof skips leading white space on its own; a number must start at the first character.
    const unsigned char first = static_cast<unsigned char>(text->front());
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
    char* end = nullptr;
    const float value = strtof_l(text->c_str(), &end, cLocale());
    // The number has to reach the end of the text: "0.7x" stops at the x and gives nothing, and
    // "abc" stops at its first character.
    if (end != text->c_str() + text->size()) return std::nullopt;
    return value;
}

std::string CheckText::sensitivity(const std::optional<float>& threshold) {
    if (!threshold) return "default";
    return formatted("%.2f", static_cast<double>(*threshold));
}

std::filesystem::path CheckText::fileAt(const std::string& path, const platform::foundation::Environment& environment) {
    const std::filesystem::path expanded = platform::foundation::TildePath::expand(path, environment);
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(expanded, ignored);
    // std::filesystem::absolute returns an empty path when it fails; the expanded path is then
    // used as it is.
    return absolute.empty() ? expanded : absolute;
}

std::string CheckText::fileName(const std::filesystem::path& file) {
    return platform::foundation::Url::fileURL(file).lastPathComponent();
}

std::string CheckText::cut(std::string_view text, std::size_t characters) {
    // A text of exactly the limit stays whole. With a limit of 88, one of 89 characters becomes 88
    // plus the ellipsis.
    if (Text::characterCount(text) <= characters) return std::string(text);
    return Text::prefix(text, characters) + "…";
}

std::string CheckText::moreLine(std::size_t left) { return "  … " + std::to_string(left) + " more"; }

std::vector<std::string> CheckText::sortedLabels(const std::vector<SpeakerSpan>& spans) {
    // The set both drops repeats and sorts: spans labelled B, A, B give A, B.
    std::set<std::string> labels;
    for (const SpeakerSpan& span : spans) labels.insert(span.speaker);
    return {labels.begin(), labels.end()};
}

std::string CheckText::joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) result += separator;
        result += items[i];
    }
    return result;
}

std::string CheckText::formatted(const char* format, ...) {
    // uselocale changes the calling thread's locale alone; the previous one is put back before
    // returning.
    const locale_t previous = uselocale(cLocale());
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the original is left for
    // the writing pass.
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // The extra byte is for the terminating zero, which lands on the string's own terminator. A
    // format error or an empty result skips this and yields an empty string.
    if (size > 0) std::vsnprintf(result.data(), result.size() + 1, format, arguments);
    va_end(arguments);
    uselocale(previous);
    return result;
}

}  // namespace mirelo::detail
