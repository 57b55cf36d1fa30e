/*
 * Turns timed speech segments and speaker spans into a Markdown transcript, and reads and edits
 * such a transcript again. On the way out, labelMap and renumber settle display names, assign
 * picks a speaker for each segment by overlap, turns merges neighbouring segments, and markdown
 * writes one line per turn with the help of stamp. On the way back, readTurnLine takes a line
 * apart, using readStamp, while stripStamps and renameSpeaker rebuild the text line by line. The
 * functions share no state, but the "**name:**" shape is spelled out in markdown, readTurnLine,
 * stripStamps and renameSpeaker, so a change to it must reach all four.
 */
#include "core/audio/SpeakerTurns.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/stages/FrontMatterQuote.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

// A decimal integer: optional "+" or "-", then ASCII digits only, within 64 signed bits.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches a lone sign as well as an empty text.
    if (text.empty()) return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. Division truncates towards
        // zero, so the bound is exact: with value -922337203685477580 a next digit 8 still fits
        // and gives the lowest value, while 9 is refused.
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart in 64 bits, so "9223372036854775808" is
        // refused without a minus sign and accepted with one.
        if (value == lowest) return std::nullopt;
        value = -value;
    }
    return value;
}

// Splits at every line feed, keeping empty lines (a final line feed gives a last empty line).
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t from = 0;
    while (true) {
        const size_t at = text.find('\n', from);
        if (at == std::string_view::npos) {
            // Here `from` may equal the size of the text, which substr allows; that is how the
            // last empty line arises.
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// The separator goes between lines only, so joining the result of splitLines with "\n" gives the
// same text back, final line feed included.
std::string joinLines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += separator;
        out += lines[i];
    }
    return out;
}

// Literal, left to right, non-overlapping.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position and would keep the loop below running.
    if (from.empty()) return;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Resumes behind the inserted text, so a replacement that itself contains `from` is not
        // replaced again.
        at += to.size();
    }
}

// Times are finite as recognisers and diarizers give them; a NaN sorts as 0 so that sorting
// always sees a strict weak order.
double sortKey(double seconds) { return std::isnan(seconds) ? 0.0 : seconds; }

// Sorts a copy, so the caller's order stays; the stable sort keeps spans with equal starts in
// their given order, which decides who is numbered first.
std::vector<SpeakerSpan> sortedByStart(const std::vector<SpeakerSpan>& spans) {
    std::vector<SpeakerSpan> sorted = spans;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SpeakerSpan& a, const SpeakerSpan& b) { return sortKey(a.start) < sortKey(b.start); });
    return sorted;
}

bool sameLabel(std::string_view a, std::string_view b) { return Text::canonicallyEquivalent(a, b); }

// Labels by canonical identity; remembers the first spelling seen of each.
class LabelIndex {
public:
    // The position of the label among those seen, adding it when new.
    size_t indexOf(const std::string& label, bool* added = nullptr) {
        // The normalised form serves only as the key: "é" as one code point and as "e" plus a
        // combining accent land on the same entry.
        std::string key = Text::nfc(label);
        const auto found = positions_.find(key);
        if (added) *added = found == positions_.end();
        if (found != positions_.end()) return found->second;
        // Positions run from 0 without gaps, which lets callers keep a vector of their own in step
        // with this index.
        positions_.emplace(std::move(key), labels_.size());
        labels_.push_back(label);
        return labels_.size() - 1;
    }
    // The reference points into labels_, so a later indexOf that adds a label may invalidate it.
    // The index must come from indexOf; it is not checked.
    const std::string& label(size_t index) const { return labels_[index]; }

private:
    // Normalised label to its position in labels_; both grow together in indexOf.
    std::map<std::string, size_t> positions_;
    std::vector<std::string> labels_;
};

}  // namespace

bool SpeakerTurns::isAnonymousLabel(std::string_view label) {
    // "7" and "-1" count as anonymous here, "3b" does not; "speaker_01" is caught by the
    // upper-cased prefix below.
    if (parseInteger(label)) return true;
    return Text::uppercased(label).starts_with("SPEAKER");
}

std::map<std::string, std::string> SpeakerTurns::labelMap(const std::vector<SpeakerSpan>& spans) {
    std::map<std::string, std::string> map;
    LabelIndex index;
    std::vector<std::string> displays;  // by label index
    // Rises for anonymous labels only: "SPEAKER_03", "Ann", "SPEAKER_00" in order of start become
    // "Speaker 1", "Ann", "Speaker 2". A named label cannot collide with these, because anything
    // beginning with "Speaker" is itself anonymous.
    int counter = 0;
    for (const SpeakerSpan& span : sortedByStart(spans)) {
        if (map.contains(span.speaker)) continue;
        bool added = false;
        const size_t i = index.indexOf(span.speaker, &added);
        // displays grows exactly when the index does, so displays[i] below exists for new and
        // known labels alike.
        if (added) {
            displays.push_back(isAnonymousLabel(span.speaker) ? "Speaker " + std::to_string(++counter)
                                                              : span.speaker);
        }
        // A differently encoded spelling of a label seen before shares its display label.
        map.emplace(span.speaker, displays[i]);
    }
    return map;
}

std::vector<SpeakerSpan> SpeakerTurns::renumber(const std::vector<SpeakerSpan>& spans) {
    const auto map = labelMap(spans);
    std::vector<SpeakerSpan> out = sortedByStart(spans);
    // at() finds every label, since the map was built from these same spans.
    for (SpeakerSpan& span : out) span.speaker = map.at(span.speaker);
    return out;
}

std::map<std::string, SpeakerTurns::SampleWindow> SpeakerTurns::sampleWindows(const std::vector<SpeakerSpan>& spans,
                                                                              double maxSeconds, double minSeconds,
                                                                              double onsetSkip) {
    LabelIndex index;
    std::vector<std::optional<SpeakerSpan>> longest;
    for (const SpeakerSpan& span : spans) {
        const double length = span.end - span.start;
        // Written as a negation so that a NaN length is skipped along with zero and negative ones.
        // Skipping before indexOf also keeps such spans from claiming a position.
        if (!(length > 0)) continue;
        const size_t i = index.indexOf(span.speaker);
        // A new label gets the next free position, so one empty slot keeps `longest` in step with
        // the index.
        if (i == longest.size()) longest.emplace_back();
        if (!longest[i] || length > longest[i]->end - longest[i]->start) longest[i] = span;
    }
    std::map<std::string, SampleWindow> windows;
    for (size_t i = 0; i < longest.size(); ++i) {
        if (!longest[i]) continue;
        const double length = longest[i]->end - longest[i]->start;
        if (length < minSeconds) continue;
        SampleWindow window;
        // With a minimum of 3, a skip of 1 and a maximum of 8, a span from 10 to 20 leaves 9
        // seconds after the skip and gives start 11, length 8. A span from 10 to 13.5 would leave
        // only 2.5, so it is used from its very start, for 3.5 seconds.
        if (length - onsetSkip >= minSeconds) {
            window.start = longest[i]->start + onsetSkip;
            window.seconds = std::min(length - onsetSkip, maxSeconds);
        } else {
            window.start = longest[i]->start;
            window.seconds = std::min(length, maxSeconds);
        }
        // Keyed by the first spelling met among spans of positive length, not by the normalised
        // form or a display label.
        windows.emplace(index.label(i), window);
    }
    return windows;
}

std::vector<AttributedSegment> SpeakerTurns::assign(const std::vector<TranscribedSegment>& segments,
                                                    const std::vector<SpeakerSpan>& spans, std::string_view fallback) {
    std::vector<AttributedSegment> out;
    out.reserve(segments.size());
    for (const TranscribedSegment& segment : segments) {
        const SpeakerSpan* best = nullptr;
        double bestOverlap = 0;
        for (const SpeakerSpan& span : spans) {
            // Negative when the two do not touch. A segment from 2 to 6 overlaps a span 0 to 3 by
            // 1 second and a span 3 to 7 by 3, so the second one gets it.
            const double overlap = std::min(segment.end, span.end) - std::max(segment.start, span.start);
            // Only a strictly larger overlap replaces the best, so the earlier span wins ties.
            if (overlap > 0 && (!best || overlap > bestOverlap)) {
                best = &span;
                bestOverlap = overlap;
            }
        }
        out.push_back({best ? best->speaker : std::string(fallback), segment.start, segment.text});
    }
    return out;
}

std::vector<SpeakerTurn> SpeakerTurns::turns(const std::vector<AttributedSegment>& segments,
                                             std::int64_t maxCharacters) {
    struct Piece {
        // Points into the caller's segments, which outlive the pieces; only the trimmed text is
        // owned.
        const AttributedSegment* segment;
        std::string text;  // trimmed
    };
    std::vector<Piece> pieces;
    for (const AttributedSegment& segment : segments) {
        std::string text = Text::trimmed(segment.text);
        if (!text.empty()) pieces.push_back({&segment, std::move(text)});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return sortKey(a.segment->start) < sortKey(b.segment->start);
    });

    std::vector<SpeakerTurn> out;
    std::int64_t lastCount = 0;  // characters of out.back().text
    for (Piece& piece : pieces) {
        const auto count = static_cast<std::int64_t>(Text::characterCount(piece.text));
        // The 1 is the joining space: two pieces of 5 characters merge at a limit of 11 but not at
        // 10. The first piece of a turn is not checked against the limit, and the turn keeps the
        // label spelling and start of that piece.
        if (!out.empty() && sameLabel(out.back().speaker, piece.segment->speaker) &&
            lastCount + 1 + count <= maxCharacters) {
            out.back().text += ' ';
            out.back().text += piece.text;
            // Counted afresh rather than added up, because user-perceived characters can combine
            // across the join, as when a piece begins with a combining mark.
            lastCount = static_cast<std::int64_t>(Text::characterCount(out.back().text));
        } else {
            out.push_back({piece.segment->speaker, piece.segment->start, std::move(piece.text)});
            lastCount = count;
        }
    }
    return out;
}

std::string SpeakerTurns::markdown(const std::vector<SpeakerTurn>& turns, bool timed) {
    std::vector<std::string> lines;
    lines.reserve(turns.size());
    for (const SpeakerTurn& turn : turns) {
        std::string line = "**" + turn.speaker + ":** ";
        if (timed) line += stamp(turn.start) + " ";
        line += turn.text;
        lines.push_back(std::move(line));
    }
    return joinLines(lines, "\n\n");
}

std::string SpeakerTurns::stamp(double seconds) {
    // The negated test sends NaN to 0 too; converting NaN to an integer would be undefined.
    if (!(seconds > 0)) seconds = 0;
    // Rounding comes before the choice of format, so 3599.6 becomes 3600 and shows as "[1:00:00]",
    // not as sixty minutes.
    const double rounded = std::round(seconds);
    // Callers never pass such times; saturate rather than overflow.
    constexpr double limit = 9223372036854775807.0;
    // As a double the limit is 2^63, one above the largest integer, so reaching it must already
    // saturate; the cast would be undefined there.
    const std::int64_t s = rounded >= limit ? std::numeric_limits<std::int64_t>::max()
                                            : static_cast<std::int64_t>(rounded);
    char buffer[64];
    if (s < 3600) {
        std::snprintf(buffer, sizeof buffer, "[%" PRId64 ":%02" PRId64 "]", s / 60, s % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "[%" PRId64 ":%02" PRId64 ":%02" PRId64 "]", s / 3600, (s % 3600) / 60,
                      s % 60);
    }
    return buffer;
}

std::optional<SpeakerTurns::Stamp> SpeakerTurns::readStamp(std::string_view text) {
    if (!text.starts_with('[')) return std::nullopt;
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;

    std::vector<std::string_view> pieces;
    const std::string_view inner = text.substr(1, close - 1);
    size_t from = 0;
    // Stepping past the last piece sets `from` to one more than the size, which ends the loop;
    // "[]" yields no pieces and is refused below.
    while (from <= inner.size()) {
        size_t at = inner.find(':', from);
        if (at == std::string_view::npos) at = inner.size();
        if (at > from) pieces.push_back(inner.substr(from, at - from));
        from = at + 1;
    }
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;

    std::int64_t value = 0;
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto piece = parseInteger(pieces[i]);
        if (!piece || *piece < 0) return std::nullopt;
        if (i > 0 && pieces[i].size() != 2) return std::nullopt;
        // A stamp too large for 64 bits is no stamp.
        if (value > (highest - *piece) / 60) return std::nullopt;
        // Each piece shifts the earlier ones up by a factor of 60: "1:02:03" goes 1, 62, 3723.
        value = value * 60 + *piece;
    }
    return Stamp{value, Text::trimmedHorizontalWhitespace(text.substr(close + 1))};
}

std::optional<SpeakerTurns::TurnLine> SpeakerTurns::readTurnLine(std::string_view line) {
    const std::string trimmed = Text::trimmedHorizontalWhitespace(line);
    if (!trimmed.starts_with("**")) return std::nullopt;
    const size_t close = trimmed.find(":**");
    if (close == std::string::npos || close < 2) return std::nullopt;
    TurnLine out;
    // For "**Ann:** [1:05] hi" the closing mark is at 5, so the name is the 3 characters from
    // position 2; readStamp then gives 65 seconds and "hi".
    out.speaker = trimmed.substr(2, close - 2);
    const std::string after = Text::trimmedHorizontalWhitespace(std::string_view(trimmed).substr(close + 3));
    if (auto stamped = readStamp(after)) {
        out.seconds = stamped->seconds;
        out.text = std::move(stamped->rest);
    } else {
        // Text in brackets that is no valid stamp stays part of the turn's text.
        out.text = after;
    }
    return out;
}

std::string SpeakerTurns::stripStamps(std::string_view text) {
    std::vector<std::string> lines;
    for (const std::string_view line : splitLines(text)) {
        const auto turn = readTurnLine(line);
        // Only stamped lines are rebuilt, which also drops white space around them; unstamped turn
        // lines go through byte for byte.
        if (turn && turn->seconds)
            lines.push_back("**" + turn->speaker + ":** " + turn->text);
        else
            lines.emplace_back(line);
    }
    return joinLines(lines, "\n");
}

std::string SpeakerTurns::renameSpeaker(std::string_view text, std::string_view from, std::string_view to) {
    const std::string oldName = Text::trimmedHorizontalWhitespace(from);
    const std::string newName = Text::trimmedHorizontalWhitespace(to);
    // Names that differ only in how their accents are encoded count as the same, so such a rename
    // changes nothing.
    if (oldName.empty() || newName.empty() || sameLabel(oldName, newName)) return std::string(text);

    const std::string oldTurn = "**" + oldName + ":**";
    const std::string newTurn = "**" + newName + ":**";
    // The names in the speakers line are stored escaped; compare what was stored of the old
    // name, and write the new one escaped the same way.
    const std::string oldStored = FrontMatterQuote::stored(oldName);
    const std::string newQuoted = FrontMatterQuote::quoted(newName);

    std::vector<std::string> lines;
    for (const std::string_view original : splitLines(text)) {
        std::string line(original);
        replaceAll(line, oldTurn, newTurn);
        if (line.starts_with("speakers:")) {
            std::string rewritten;
            // End of the part of `line` already carried over. The offsets of the quoted strings
            // refer to the unchanged line, so the result is built in a separate string.
            size_t copied = 0;
            for (const auto& quoted : FrontMatterQuote::quotedStrings(line)) {
                if (quoted.value != oldStored) continue;
                rewritten.append(line, copied, quoted.begin - copied);
                rewritten += newQuoted;
                copied = quoted.end;
            }
            // Copies the rest after the last replaced name, or the whole line when none matched.
            rewritten.append(line, copied);
            line = std::move(rewritten);
        }
        lines.push_back(std::move(line));
    }
    return joinLines(lines, "\n");
}

std::vector<std::string> SpeakerTurns::speakers(const std::vector<SpeakerTurn>& turns) {
    LabelIndex index;
    std::vector<std::string> out;
    for (const SpeakerTurn& turn : turns) {
        bool added = false;
        // Spellings that are canonically equivalent count once, and the first one is returned.
        index.indexOf(turn.speaker, &added);
        if (added) out.push_back(turn.speaker);
    }
    return out;
}

}  // namespace mirelo
