#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirelo {

// The texts the summarize stage sends a chat model, in one place, and how they read back.
// A transcript within one request's limit goes whole; a longer one goes part by part, each
// condensed to notes, and then the notes of all the parts. Everything around what was said
// (the headings, the closing instructions, the two system prompts) is the program's own
// framing: it is never what a meeting said, so a reply that echoes any of it has it taken out
// before the reply reaches a note. Pure functions, safe on any thread.
struct SummaryRequest {
    enum class Kind {
        whole,           // a whole transcript, to summarise
        part,            // one part of a long transcript, to condense into notes
        condensedNotes,  // the notes of every part, in order, to summarise
    };

    Kind kind = Kind::whole;
    std::string content;  // what was said (a transcript or a part of one), or the notes

    // "TRANSCRIPT:\n\n" + transcript + "\n\nWrite the summary now."
    static std::string whole(std::string_view transcript);
    // "TRANSCRIPT PART <number> OF <count>:\n\n" + text + "\n\nWrite the bullets now."
    static std::string part(std::size_t number, std::size_t count, std::string_view text);
    // "CONDENSED NOTES FROM A MEETING (in chronological order):\n\n" + notes + "\n\nWrite the summary now."
    static std::string condensedNotes(std::string_view notes);

    // The request a user text is, when it begins with a part's or the notes' heading (its
    // content runs to the closing instruction), or holds "TRANSCRIPT:" (a whole transcript: what
    // follows its first occurrence up to "\n\nWrite the summary"); content trimmed. None for
    // any other text.
    static std::optional<SummaryRequest> read(std::string_view user);

    // The reply without the program's framing: every heading and closing instruction wherever
    // it stands, and every line of the system prompts; a line left by what was taken out with
    // nothing to say (only marks, or only its "TITLE:" key) goes with it. Everything else stays
    // as written.
    static std::string withoutFraming(std::string_view reply);

    // The system prompts, exactly as sent: for a summary (a whole transcript, the notes), and
    // for condensing one part.
    static const std::string& summaryPrompt();
    static const std::string& condensePrompt();
};

}  // namespace mirelo
