/*
 * Wraps ICU's regular expressions for UTF-8 callers. The constructor compiles a pattern once, and
 * each search then converts its subject to UTF-16 and runs a matcher of its own over it. Searches
 * that report positions go through Subject, which maps ICU's UTF-16 indexes back to byte offsets;
 * the yes/no tests and replaceAll need no offsets and convert directly. replaceMatches is built on
 * allMatches and edits a copy of the original bytes.
 */
#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/foundation/RegexError.h"
#include "platform/foundation/detail/IcuString.h"

namespace platform::foundation {

// Defined here so that Regex.h needs no ICU header.
struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using detail::toUnicode;
using detail::toUtf8;

// The subject as ICU reads it, with the byte offset in the UTF-8 subject of every UTF-16 index.
// Both come from one decoding of the bytes, in which each ill-formed sequence becomes one
// U+FFFD, so a match's offsets always lie in the subject as given and end on its own bytes
// (an invalid byte is one byte there, not the three bytes of U+FFFD).
class Subject {
public:
    // For "é" followed by an emoji (2 + 4 bytes) the offsets are {0, 2, 2, 6}: one unit for "é",
    // two for the emoji's surrogate pair, then the end.
    explicit Subject(std::string_view bytes) {
        const auto length = static_cast<int32_t>(bytes.size());
        offsets_.reserve(bytes.size() + 1);
        for (int32_t i = 0; i < length;) {
            const auto start = static_cast<size_t>(i);
            UChar32 c;
            U8_NEXT(bytes.data(), i, length, c);
            // U8_NEXT gives a negative value for an ill-formed sequence but still moves i past it,
            // so the loop goes on after the bad bytes.
            if (c < 0) c = 0xFFFD;
            text_.append(c);
            for (int32_t k = 0; k < U16_LENGTH(c); ++k) offsets_.push_back(start);
        }
        // A match may end one past the last unit, so that index needs an offset too; it also makes
        // index 0 valid for an empty subject.
        offsets_.push_back(bytes.size());
    }
    const icu::UnicodeString& text() const { return text_; }
    size_t operator()(int32_t index) const { return offsets_[static_cast<size_t>(index)]; }

private:
    icu::UnicodeString text_;
    std::vector<size_t> offsets_;
};

// The matcher refers to the pattern and the subject without copying them. Both must outlive it,
// which is why callers keep the converted text in a named local and never pass a temporary.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const icu::UnicodeString& subject) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
    if (U_FAILURE(status)) throw RegexError(std::string("Regular expression cannot run: ") + u_errorName(status));
    return matcher;
}

// A group's text is the subject's own bytes between its offsets.
Regex::Match readMatch(icu::RegexMatcher& matcher, const Subject& subject, std::string_view bytes) {
    // Call only after a successful find: group 0 is dereferenced unchecked, and it has a start
    // only when there is a current match.
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    auto group = [&](int32_t n) -> std::optional<Regex::Group> {
        const int32_t start = matcher.start(n, status);
        // ICU reports -1 for a group that took no part, as for (b) when "(a)|(b)" matches "a". An
        // empty group that did take part has a start and so gets a value.
        if (start < 0) return std::nullopt;
        const size_t begin = subject(start);
        const size_t end = subject(matcher.end(n, status));
        return Regex::Group{begin, end, std::string(bytes.substr(begin, end - begin))};
    };
    match.whole = *group(0);
    for (int32_t n = 1; n <= matcher.groupCount(); ++n) match.groups.push_back(group(n));
    return match;
}

}  // namespace

// Option bits are translated one by one, so Regex.h does not depend on ICU's flag values.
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
    // Stored only after compiling succeeded; from here on the pattern is reached through a pointer
    // to const, which copies of the Regex share.
    compiled_ = std::move(compiled);
}

bool Regex::contains(std::string_view subject) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    // A match that fails while running, for example by exhausting ICU's backtracking stack, counts
    // as no match here and does not throw.
    return matcher->find(0, status) && U_SUCCESS(status);
}

// The match must span the subject from end to end: "b+" is contained in "abb" but does not match
// it whole.
bool Regex::matchesWhole(std::string_view subject) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    return matcher->matches(status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view subject) const {
    const Subject text(subject);
    auto matcher = matcherFor(*compiled_->pattern, text.text());
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(0, status) || U_FAILURE(status)) return std::nullopt;
    return readMatch(*matcher, text, subject);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view subject) const {
    const Subject text(subject);
    auto matcher = matcherFor(*compiled_->pattern, text.text());
    // find() continues from the previous match and steps forward after an empty one, so a pattern
    // such as "x*" still ends.
    std::vector<Match> out;
    while (matcher->find()) out.push_back(readMatch(*matcher, text, subject));
    return out;
}

// The whole result passes through UTF-16, unlike in replaceMatches, which leaves bytes outside the
// matches untouched.
std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
    const icu::UnicodeString text = toUnicode(subject);
    auto matcher = matcherFor(*compiled_->pattern, text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = matcher->replaceAll(toUnicode(replacement), status);
    // A template naming a group the pattern lacks, such as "$3" with one group, ends up here.
    if (U_FAILURE(status)) throw RegexError(std::string("Regular expression replacement failed: ") + u_errorName(status));
    return toUtf8(out);
}

std::string Regex::replaceMatches(
    std::string_view subject, const std::function<std::optional<std::string>(const MatchTexts&)>& transform) const {
    const auto matches = allMatches(subject);
    if (matches.empty()) return std::string(subject);
    std::string result(subject);
    // Going backwards keeps the remaining offsets valid: with matches at [1,2) and [3,5), changing
    // the length of the second does not move the first. It also means transform sees the last
    // match first.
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
        // One pass over the literal, so added backslashes are not escaped again: "a.b" becomes
        // "a\.b".
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace platform::foundation
