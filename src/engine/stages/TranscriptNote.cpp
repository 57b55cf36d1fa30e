/*
 * Builds the Markdown note: front matter between two "---" lines, then the transcript heading and
 * the body. write() is the stage's way in; it picks the meeting name once, has compose() build the
 * text, saves it in the scratch folder and records the result in the context, while text() returns
 * the same note without saving it. plainBody() prepares the body for transcripts without speakers.
 * Speaker details follow the order of the names list, and the confidence and affiliation maps are
 * only looked up by those names, so an entry under another label does not appear.
 */
#include "engine/stages/TranscriptNote.h"

#include <cmath>
#include <cstdio>

#include "core/audio/SpeakerTurns.h"
#include "core/models/MeetingName.h"
#include "core/speakers/Affiliation.h"
#include "core/speakers/SpeakerMatch.h"
#include "core/stages/FrontMatterQuote.h"
#include "engine/support/TranscriptFormatter.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::DateFormatter;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Text;
using platform::foundation::Url;

namespace {

// The bands of the note are those of speaker matching at its default threshold.
constexpr float mediumConfidence = 0.65f;

// Each value is quoted on its own and an empty list gives "[]".
std::string quotedList(const std::vector<std::string>& values) {
    std::string list = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) list += ", ";
        list += FrontMatterQuote::quoted(values[i]);
    }
    return list + "]";
}

// Turns Plan "B" into Plan 'B'. Only the front matter's meeting line uses this; the name stored in
// userInfo keeps its double quotes.
std::string withApostrophes(std::string text) {
    for (char& character : text) {
        if (character == '"') character = '\'';
    }
    return text;
}

}  // namespace

std::string_view TranscriptNote::band(float confidence) { return SpeakerMatch::band(confidence, mediumConfidence); }

std::string TranscriptNote::fallbackTitle(const Recording& recording) {
    const std::string date = DateFormatter::format(recording.startedAt, DateFormatter::Style::mediumStyle,
                                                   DateFormatter::Style::shortStyle);
    // An app with a missing or empty name falls through to the "Recording" title, so the title
    // never starts with a bare dash.
    if (recording.activeApp && recording.activeApp->appName && !recording.activeApp->appName->empty()) {
        return *recording.activeApp->appName + " \u2014 " + date;
    }
    return "Recording \u2014 " + date;
}

std::string TranscriptNote::timedParagraphs(const std::vector<TranscribedSegment>& segments, size_t target) {
    std::vector<std::string> paragraphs;
    std::string buffer;
    // A plain flag and time rather than an optional: GCC 12 takes the optional's value for
    // uninitialised once the closing lambda is inlined.
    double paragraphStart = 0.0;
    bool inParagraph = false;
    auto close = [&] {
        paragraphs.push_back(SpeakerTurns::stamp(paragraphStart) + " " + buffer);
        buffer.clear();
        inParagraph = false;
    };
    // Segments are never split, so a paragraph may run past the target. With a target of 10,
    // "Hello" at 0 s stays open and "world" at 2 s brings it to 11 characters; the paragraph
    // closes with the stamp of 0 s, and the next one takes the start of its own first segment.
    for (const TranscribedSegment& segment : segments) {
        const std::string text = Text::trimmed(segment.text);
        if (text.empty()) continue;
        if (!inParagraph) {
            paragraphStart = segment.start;
            inParagraph = true;
        }
        buffer = buffer.empty() ? text : buffer + " " + text;
        if (Text::characterCount(buffer) >= target) close();
    }
    // Writes out the last paragraph, which ended before reaching the target.
    if (inParagraph && !buffer.empty()) close();
    std::string result;
    for (const std::string& paragraph : paragraphs) {
        if (!result.empty()) result += "\n\n";
        result += paragraph;
    }
    return result;
}

std::string TranscriptNote::plainBody(const std::vector<TranscribedSegment>& segments) {
    for (const TranscribedSegment& segment : segments) {
        // One timed segment is enough to stamp the whole body; the joined, formatted text below is
        // for transcripts without any times.
        if (segment.start > 0 || segment.end > 0) return timedParagraphs(segments, plainParagraphCharacters);
    }
    std::string joined;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) joined += " ";
        joined += segments[i].text;
    }
    return TranscriptFormatter::format(joined);
}

std::string TranscriptNote::text(const Recording& recording, std::string_view body, const Speakers& speakers) {
    return compose(recording, MeetingName::pick(recording.windowTitles), body, speakers);
}

std::string TranscriptNote::compose(const Recording& recording, const std::optional<std::string>& meeting,
                                    std::string_view body, const Speakers& speakers) {
    const std::string slug = recording.slug();
    std::vector<std::string> lines;
    // The fallback is used only when the title is absent; a title that is present but empty is
    // kept.
    lines.push_back("title: " + FrontMatterQuote::quoted(recording.title ? *recording.title : fallbackTitle(recording)));
    if (meeting) lines.push_back("meeting: " + FrontMatterQuote::quoted(withApostrophes(*meeting)));
    lines.push_back("recorded_at: " + Iso8601::format(recording.startedAt));
    if (recording.endedAt) {
        lines.push_back("ended_at: " + Iso8601::format(*recording.endedAt));
        // The duration is read without a check of its own, so this relies on durationSeconds()
        // having a value whenever endedAt is set. Halves round away from zero: 61.5 becomes 62.
        lines.push_back("duration_seconds: " + std::to_string(std::llround(*recording.durationSeconds())));
    }
    if (recording.activeApp && recording.activeApp->appName) {
        lines.push_back("active_app: " + FrontMatterQuote::quoted(*recording.activeApp->appName));
    }
    if (recording.activeApp && recording.activeApp->bundleID) {
        lines.push_back("active_app_bundle_id: " + FrontMatterQuote::quoted(*recording.activeApp->bundleID));
    }
    lines.push_back("source: mirelo");
    lines.push_back("audio_file: " + slug + ".m4a");
    if (!speakers.names.empty()) lines.push_back("speakers: " + quotedList(speakers.names));

    std::vector<std::string> confidenceLines;
    for (const std::string& name : speakers.names) {
        auto found = speakers.confidence.find(name);
        // A speaker without a score is left out here but still appears in the speakers list above.
        if (found == speakers.confidence.end()) continue;
        char number[64];
        // Only the printed number is rounded: 0.648 shows as 0.65, while band() is given 0.648.
        // The largest float needs 42 characters in this format, so 64 bytes are enough.
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(found->second));
        confidenceLines.push_back("  " + FrontMatterQuote::quoted(name) + ": " + number + "  # " +
                                  std::string(band(found->second)));
    }
    // The lines are gathered first so that the key is not written with nothing beneath it; the
    // affiliations below work the same way.
    if (!confidenceLines.empty()) {
        lines.push_back("speaker_confidence:");
        lines.insert(lines.end(), confidenceLines.begin(), confidenceLines.end());
    }

    std::vector<std::string> affiliations;
    std::vector<std::string> affiliationLines;
    for (const std::string& name : speakers.names) {
        auto found = speakers.affiliations.find(name);
        if (found == speakers.affiliations.end()) continue;
        // Gathered with repeats, one for each speaker who has an affiliation, as the input for the
        // orgs line.
        affiliations.push_back(found->second);
        affiliationLines.push_back("  " + FrontMatterQuote::quoted(name) + ": " + FrontMatterQuote::quoted(found->second));
    }
    if (!affiliationLines.empty()) {
        lines.push_back("orgs: " + quotedList(Affiliation::orgs(affiliations)));
        lines.push_back("speaker_affiliations:");
        lines.insert(lines.end(), affiliationLines.begin(), affiliationLines.end());
    }

    std::string note = "---\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) note += "\n";
        note += lines[i];
    }
    // The last front matter line has no line break of its own, so the closing marker starts with
    // one.
    note += "\n---\n\n## Transcript\n\n";
    note += body;
    note += "\n";
    return note;
}

void TranscriptNote::write(PipelineContext& context, const Recording& recording, std::string_view body,
                           const Speakers& speakers) {
    context.userInfo["slug"] = recording.slug();
    const std::optional<std::string> meeting = MeetingName::pick(recording.windowTitles);
    if (meeting) context.userInfo["meetingName"] = *meeting;
    const std::filesystem::path file = context.scratchDir.path() / (recording.slug() + ".md");
    // The meeting name is passed in rather than picked again, so the note and userInfo come from
    // the same choice.
    FileIO::writeAtomically(file, compose(recording, meeting, body, speakers));
    // Set last: if the write throws, userInfo already holds the slug but transcriptURL does not
    // point to a note that was not saved.
    context.transcriptURL = Url::fileURL(file);
}

}  // namespace mirelo
