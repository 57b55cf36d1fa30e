#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/TranscribedSegment.h"
#include "core/models/Recording.h"
#include "core/pipeline/PipelineContext.h"

namespace mirelo {

// The transcript note the transcribe stage ends with: "<slug>.md" in the run's scratch
// folder, a YAML front-matter block and a "## Transcript" section, which the later stages
// read, extend and file. Every double-quoted value goes through FrontMatterQuote, so the
// stages that read names back from the front matter read what was written.
//
// Pure functions, safe on any thread, except `write`, which writes the file and changes the
// context of the calling stage.
class TranscriptNote {
public:
    // What the note says about its speakers; all empty on the plain path.
    struct Speakers {
        std::vector<std::string> names;             // in order of first appearance
        std::map<std::string, float> confidence;    // match confidence per label
        std::map<std::string, std::string> affiliations;  // "organisation / group" per label
    };

    // Target length, in characters, of a paragraph of the plain timed body.
    static constexpr size_t plainParagraphCharacters = 360;

    // Sets userInfo "slug" and, when the window titles name a meeting, "meetingName" (as
    // picked), writes the note atomically and then sets `transcriptURL`. Throws the file
    // system's error when the note cannot be written; `transcriptURL` is then left alone.
    static void write(PipelineContext& context, const Recording& recording, std::string_view body,
                      const Speakers& speakers);

    // The note's whole text: "---\n", the front matter, "\n---\n\n## Transcript\n\n", the
    // body and one line break.
    static std::string text(const Recording& recording, std::string_view body, const Speakers& speakers);

    // The body of the plain path: timed paragraphs when some segment has a time, otherwise
    // the formatted text of all segments joined by single spaces.
    static std::string plainBody(const std::vector<TranscribedSegment>& segments);

    // Whole segments gathered into paragraphs of at least `target` characters (the last one
    // may be shorter), each led by the stamp of its first segment; blank segments are
    // skipped; paragraphs joined by "\n\n".
    static std::string timedParagraphs(const std::vector<TranscribedSegment>& segments, size_t target);

    // The title of a recording without one: "<app name> — <date>" or "Recording — <date>",
    // the date of its start in the user's locale and time zone (medium date, short time).
    static std::string fallbackTitle(const Recording& recording);

    // The word a confidence is written with: "none", "high", "medium" or "low".
    static std::string_view band(float confidence);

private:
    static std::string compose(const Recording& recording, const std::optional<std::string>& meeting,
                            std::string_view body, const Speakers& speakers);
};

}  // namespace mirelo
