#include "platform/foundation/Regex.h"

#include <unicode/regex.h>

#include "platform/foundation/RegexError.h"
#include "platform/foundation/detail/IcuString.h"

namespace platform::foundation {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using detail::toUnicode;
using detail::toUtf8;

// Maps UTF-16 indexes of the ICU subject back to byte offsets of the UTF-8 subject.
class OffsetMap {
public:
    explicit OffsetMap(const icu::UnicodeString& subject) {
        offsets_.reserve(static_cast<size_t>(subject.length()) + 1);
        size_t bytes = 0;
        for (int32_t i = 0; i < subject.length();) {
            const UChar32 c = subject.char32At(i);
            const int32_t units = U16_LENGTH(c);
            const size_t width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            for (int32_t k = 0; k < units; ++k) offsets_.push_back(bytes);
            bytes += width;
            i += units;
        }
        offsets_.push_back(bytes);
    }
    size_t operator()(int32_t index) const { return offsets_[static_cast<size_t>(index)]; }

private:
    std::vector<size_t> offsets_;
};

std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const icu::UnicodeString& subject) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
    if (U_FAILURE(status)) throw RegexError(std::string("Regular expression cannot run: ") + u_errorName(status));
    return matcher;
}

Regex::Match readMatch(icu::RegexMatcher& matcher, const OffsetMap& offsets) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    auto group = [&](int32_t n) -> std::optional<Regex::Group> {
        const int32_t start = matcher.start(n, status);
        if (start < 0) return std::nullopt;
        const int32_t end = matcher.end(n, status);
        return Regex::Group{offsets(start), offsets(end), toUtf8(matcher.group(n, status))};
    };
    match.whole = *group(0);
    for (int32_t n = 1; n <= matcher.groupCount(); ++n) match.groups.push_back(group(n));
    return match;
}

}  // namespace

Regex::Regex(std::string_view pattern, unsigned options) {
    uint32_t flags = 0;
    if (options & caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & anchorsMatchLines) flags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, where, status));
    if (U_FAILURE(status))
        throw RegexError("Invalid regular expression \"" + std::string(pattern) + "\" at offset " +
                         std::to_string(where.offset) + ": " + u_errorName(status));
    compiled_ = std::move(compiled);
}

bool Regex::contains(std::string_view subject) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    return matcher->find(0, status) && U_SUCCESS(status);
}

bool Regex::matchesWhole(std::string_view subject) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    return matcher->matches(status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view subject) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(0, status) || U_FAILURE(status)) return std::nullopt;
    return readMatch(*matcher, OffsetMap(text));
}

std::vector<Regex::Match> Regex::allMatches(std::string_view subject) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    const OffsetMap offsets(text);
    std::vector<Match> out;
    while (matcher->find()) out.push_back(readMatch(*matcher, offsets));
    return out;
}

std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = matcher->replaceAll(toUnicode(replacement), status);
    if (U_FAILURE(status)) throw RegexError(std::string("Regular expression replacement failed: ") + u_errorName(status));
    return toUtf8(out);
}

std::string Regex::replaceMatches(
    std::string_view subject, const std::function<std::optional<std::string>(const MatchTexts&)>& transform) const {
    const auto matches = allMatches(subject);
    if (matches.empty()) return std::string(subject);
    std::string result(subject);
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        MatchTexts texts{match->whole.text};
        for (const auto& group : match->groups) texts.push_back(group ? group->text : std::string());
        if (auto replacement = transform(texts)) {
            result.replace(match->whole.begin, match->whole.end - match->whole.begin, *replacement);
        }
    }
    return result;
}

std::string Regex::escapedPattern(std::string_view literal) {
    std::string out;
    for (const char c : literal) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace platform::foundation
