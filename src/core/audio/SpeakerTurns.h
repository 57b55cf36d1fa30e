#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/AttributedSegment.h"
#include "core/audio/SpeakerSpan.h"
#include "core/audio/SpeakerTurn.h"
#include "core/audio/TranscribedSegment.h"

namespace mirelo {

// The transcript turn line and the functions that make, read and rewrite it.
//
// A timed line is "**" + speaker + ":** " + stamp + " " + text, an untimed one leaves the stamp
// out; a stamp is "[m:ss]" below one hour and "[h:mm:ss]" from then on. A transcript body is
// the turn lines joined by one blank line. Anonymous speakers show as "Speaker " + a number
// from 1 in order of first speech; named speakers keep their names.
//
// Everything here is a pure function of its arguments and safe on any thread. Times are
// seconds; character counts are user-perceived characters. Labels compare case-sensitively on
// canonically equivalent text; the replacements in turn lines are literal.
class SpeakerTurns {
public:
    // A voice-clip window inside one speaker's span, in seconds.
    struct SampleWindow {
        double start = 0;
        double seconds = 0;

        bool operator==(const SampleWindow&) const = default;
    };

    // A stamp read from the front of a text, and what follows it.
    struct Stamp {
        std::int64_t seconds = 0;
        std::string rest;  // the text after "]", without horizontal white space at its ends

        bool operator==(const Stamp&) const = default;
    };

    // One turn line, read back.
    struct TurnLine {
        std::string speaker;                  // as written, possibly empty
        std::optional<std::int64_t> seconds;  // the stamp, when the line has one
        std::string text;

        bool operator==(const TurnLine&) const = default;
    };

    // True for an unnamed diarizer label: a whole decimal integer that fits in 64 signed bits
    // (optional "+" or "-"), or a label whose upper-case form begins with "SPEAKER".
    static bool isAnonymousLabel(std::string_view label);

    // Each label of the spans to its display label: anonymous labels become "Speaker 1",
    // "Speaker 2", ... in the order in which they first speak (by start; equal starts keep
    // their order), named labels map to themselves.
    static std::map<std::string, std::string> labelMap(const std::vector<SpeakerSpan>& spans);

    // The spans sorted by start (stable) with their display labels.
    static std::vector<SpeakerSpan> renumber(const std::vector<SpeakerSpan>& spans);

    // One clip window per speaker, taken from the speaker's longest span of positive length
    // (the first of equally long ones). A span shorter than `minSeconds` gives none; the window
    // skips `onsetSkip` into the span when what remains is still `minSeconds` long, and lasts
    // at most `maxSeconds`.
    static std::map<std::string, SampleWindow> sampleWindows(const std::vector<SpeakerSpan>& spans, double maxSeconds,
                                                             double minSeconds, double onsetSkip);

    // Each segment, in order, gets the speaker of the span it overlaps most (overlaps of zero
    // or less do not count; on equal overlaps the earlier span wins), or `fallback`.
    static std::vector<AttributedSegment> assign(const std::vector<TranscribedSegment>& segments,
                                                 const std::vector<SpeakerSpan>& spans, std::string_view fallback);

    // Segments with text, sorted by start (stable), merged into turns: a segment joins the
    // previous turn, after one space, when the speaker is the same and the merged text stays
    // within `maxCharacters`. A turn is never split, so one long segment is one turn.
    static std::vector<SpeakerTurn> turns(const std::vector<AttributedSegment>& segments, std::int64_t maxCharacters);

    // The transcript body: one turn line per turn, stamped when `timed`, joined by "\n\n".
    static std::string markdown(const std::vector<SpeakerTurn>& turns, bool timed);

    // "[m:ss]" or "[h:mm:ss]" of the nearest whole second (halves away from zero); negative
    // times and NaN give "[0:00]".
    static std::string stamp(double seconds);

    // Reads a stamp at the very start of `text`: "[" then two or three ":"-separated
    // non-negative integers, every one after the first exactly two characters long, then
    // "]". Nothing when the text does not begin so or the value does not fit in 64 bits.
    static std::optional<Stamp> readStamp(std::string_view text);

    // Reads one turn line ("**" speaker ":**" text, stamped or not); nothing for other lines.
    static std::optional<TurnLine> readTurnLine(std::string_view line);

    // The text with the stamp of every stamped turn line removed; other lines stay as they are.
    static std::string stripStamps(std::string_view text);

    // Renames a speaker in its turn lines and in the note's "speakers:" line. Names are trimmed
    // of horizontal white space; empty or equal names leave the text unchanged.
    static std::string renameSpeaker(std::string_view text, std::string_view from, std::string_view to);

    // The distinct speaker labels of the turns, in order of first appearance.
    static std::vector<std::string> speakers(const std::vector<SpeakerTurn>& turns);
};

}  // namespace mirelo
