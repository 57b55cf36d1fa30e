/*
 * Splits, joins, trims and replaces text for the note stages, returning new strings and leaving
 * the input untouched.
 */
#include "core/stages/detail/NoteText.h"

#include "platform/foundation/Text.h"

namespace mirelo::detail {

using platform::foundation::Text;

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (true) {
        const size_t at = text.find('\n', from);
        if (at == std::string_view::npos) {
            // After a final line feed `from` equals the size, which substr allows, so "a\n" gives
            // "a" and "".
            lines.emplace_back(text.substr(from));
            return lines;
        }
        lines.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// An empty list and a single empty line both give "".
std::string joinLines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(lines[i]);
    }
    return out;
}

std::string trimmedNewlines(std::string_view text) {
    // Decoded first because some line breaks take several bytes in UTF-8.
    const std::u32string all = Text::scalars(text);
    size_t begin = 0, end = all.size();
    while (begin < end && Text::isNewline(all[begin])) ++begin;
    while (end > begin && Text::isNewline(all[end - 1])) --end;
    if (begin == 0 && end == all.size() && Text::isValidUtf8(text)) return std::string(text);
    return Text::fromScalars(std::u32string_view(all).substr(begin, end - begin));
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match without moving on, and the loop would never end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    // The search resumes behind the match in the input, so inserted text is not searched: "aaa"
    // with "aa" to "b" gives "ba".
    while ((at = text.find(from, copied)) != std::string_view::npos) {
        out.append(text.substr(copied, at - copied));
        out.append(to);
        copied = at + from.size();
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace mirelo::detail
