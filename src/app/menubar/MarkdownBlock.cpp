/*
 * Turns a note's body into display blocks, and a number of seconds into clock text. Parsing takes
 * one line at a time and tries the heading and bullet prefixes first, then a speaker line with a
 * time, then a bare stamp; what is left is prose. Turn and prose text passes through the
 * transcript formatter and is split at its blank lines, so one line can give several blocks or
 * none. Headings and bullets skip that step.
 */
#include "app/menubar/MarkdownBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/audio/SpeakerTurns.h"
#include "engine/support/TranscriptFormatter.h"

namespace mirelo {

namespace {

constexpr std::string_view blanks = " \t";

// The result is a view into the caller's text, which must outlive it. For two spaces, "a b" and a
// tab, the kept indexes run from 2 to 4, a length of 3.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

MarkdownBlock block(MarkdownBlock::Kind kind, std::string text, std::optional<double> start = std::nullopt,
                    std::optional<std::string> speaker = std::nullopt) {
    MarkdownBlock made;
    made.id = platform::foundation::Uuid::random();
    made.kind = kind;
    made.text = std::move(text);
    made.start = start;
    made.speaker = std::move(speaker);
    return made;
}

// The formatter's paragraphs of a text, without empty ones.
std::vector<std::string> pieces(std::string_view text) {
    const std::string formatted = TranscriptFormatter::format(text);
    std::vector<std::string> result;
    std::size_t from = 0;
    for (;;) {
        const std::size_t gap = formatted.find("\n\n", from);
        std::string piece = formatted.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
        if (!piece.empty()) result.push_back(std::move(piece));
        if (gap == std::string::npos) break;
        from = gap + 2;
    }
    return result;
}

void addTurn(std::vector<MarkdownBlock>& blocks, std::string_view text, double start,
             std::optional<std::string> speaker) {
    bool first = true;
    for (std::string& piece : pieces(text)) {
        if (first)
            blocks.push_back(block(MarkdownBlock::Kind::turn, std::move(piece), start, speaker));
        else
            blocks.push_back(block(MarkdownBlock::Kind::paragraph, std::move(piece)));
        first = false;
    }
}

}  // namespace

std::vector<MarkdownBlock> MarkdownBlock::parse(std::string_view body) {
    std::vector<MarkdownBlock> blocks;
    std::size_t from = 0;
    // On the last line find gives npos, which min turns into the body's size, so from ends one
    // past it and stops the loop. A body of "a", a newline and "b" has size 3, and from goes 0, 2,
    // 4.
    while (from <= body.size()) {
        const std::size_t end = std::min(body.find('\n', from), body.size());
        const std::string_view line = trimmed(body.substr(from, end - from));
        from = end + 1;
        if (line.empty()) continue;
        const auto rest = [&](std::size_t markup) { return std::string(line.substr(markup)); };
        // The space belongs to each prefix, so "#tag" is no heading. A lone "#" or "-" is none of
        // these either, since trimming has removed any space after it.
        if (line.starts_with("### ")) {
            blocks.push_back(block(Kind::h3, rest(4)));
        } else if (line.starts_with("## ")) {
            blocks.push_back(block(Kind::h2, rest(3)));
        } else if (line.starts_with("# ")) {
            blocks.push_back(block(Kind::h1, rest(2)));
        } else if (line.starts_with("- ") || line.starts_with("* ")) {
            // A speaker line without a time is not taken as a turn here; it goes on to the stamp
            // test and then to prose.
            blocks.push_back(block(Kind::bullet, rest(2)));
        } else if (const auto turn = SpeakerTurns::readTurnLine(line); turn && turn->seconds) {
            addTurn(blocks, turn->text, static_cast<double>(*turn->seconds), turn->speaker);
        } else if (const auto stamp = SpeakerTurns::readStamp(line)) {
            addTurn(blocks, stamp->rest, static_cast<double>(stamp->seconds), std::nullopt);
        } else {
            for (std::string& piece : pieces(line)) blocks.push_back(block(Kind::paragraph, std::move(piece)));
        }
    }
    return blocks;
}

std::string MarkdownBlock::clock(double seconds) {
    // NaN needs its own test because every comparison with it is false, and converting it to an
    // integer is undefined.
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    const double rounded = std::round(seconds);
    // 2^63 is the first double past the largest 64-bit count; everything from there saturates.
    constexpr double limit = 9223372036854775808.0;
    const std::int64_t whole =
        rounded >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(rounded);
    char text[64];
    // The form is chosen after rounding, so 3599.5 becomes 3600 and reads "1:00:00". For 3725 the
    // remainder 125 gives 2 minutes and 5 seconds, "1:02:05".
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(whole / 60), static_cast<int>(whole % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(whole / 3600),
                      static_cast<int>(whole % 3600 / 60), static_cast<int>(whole % 60));
    return text;
}

}  // namespace mirelo
