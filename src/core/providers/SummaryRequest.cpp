/*
 * Frames what a meeting said into the user texts for a chat model, recognises such a text again,
 * and strips echoes of the framing from replies. The three builders and read share the heading and
 * instruction constants, so what is written can be read back. withoutFraming works from one
 * pattern that also covers every line of both system prompts. The prompts and patterns are built
 * once, on first use, and are not changed afterwards.
 */
#include "core/providers/SummaryRequest.h"

#include <vector>

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

constexpr std::string_view wholeHeading = "TRANSCRIPT:";
// The pattern in framing spells out this heading, the part heading and the closing instructions
// again, so a change of wording has to be made there as well.
constexpr std::string_view notesHeading = "CONDENSED NOTES FROM A MEETING (in chronological order):";
constexpr std::string_view summaryInstruction = "Write the summary now.";
constexpr std::string_view bulletsInstruction = "Write the bullets now.";
// Where the transcript of a whole request ends, as a reader has always found it.
constexpr std::string_view wholeEnd = "\n\nWrite the summary";

std::string summaryRequestJoined(const std::vector<std::string_view>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

// Keeps empty lines: "a\n" gives "a" and "", and an empty text gives one empty line.
std::vector<std::string> summaryRequestLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

// Any piece of the framing, wherever it stands: the headings (a part's with any numbers, with or
// without their colon), the closing instructions (with or without their full stop) and every
// line of the two prompts.
const Regex& framing() {
    // Built on the first call from the prompts' own function statics, so the order in which static
    // objects start does not matter.
    static const Regex regex = [] {
        std::string pattern =
            "TRANSCRIPT PART \\d+ OF \\d+:?|CONDENSED NOTES FROM A MEETING(?: \\(in chronological order\\))?:?|" +
            Regex::escapedPattern(wholeHeading) + "|Write the (?:summary|bullets) now\\.?";
        // A blank prompt line must be skipped: it would add an empty alternative, which matches in
        // every reply. Prompt lines are escaped because they hold characters such as "*" and "("
        // that mean something in a pattern.
        for (const std::string* prompt : {&SummaryRequest::summaryPrompt(), &SummaryRequest::condensePrompt()})
            for (const std::string& line : summaryRequestLines(*prompt))
                if (!Text::trimmed(line).empty()) pattern += "|" + Regex::escapedPattern(Text::trimmed(line));
        return Regex(pattern);
    }();
    return regex;
}

// Whether a line holds a letter or a digit, not only marks ("-", "**", ":").
bool saysAnything(std::string_view line) {
    for (const char32_t scalar : Text::scalars(line))
        if (Text::isAlphanumeric(scalar)) return true;
    return false;
}

// A line that holds nothing but a title key ("TITLE:", "**Title:**"), its title taken out.
bool bareTitleKey(std::string_view line) {
    // Marks may stand on either side of the key and after the colon, but nothing else may: ">
    // **Title:**" matches, "TITLE: Budget" does not.
    static const Regex key("^[\\s*_`#>]*title[\\s*_`]*:[\\s*_`]*$", Regex::caseInsensitive);
    return key.matchesWhole(line);
}

// Cuts at the last occurrence of the end text, so a transcript that quotes the instruction is not
// cut short; without one, the content runs to the end. The offset must not exceed the text's
// length, which holds because callers pass the end of a heading found at the start.
std::string contentBetween(std::string_view user, std::size_t from, std::string_view end) {
    std::string_view rest = user.substr(from);
    const std::size_t cut = rest.rfind(end);
    if (cut != std::string_view::npos) rest = rest.substr(0, cut);
    return Text::trimmed(rest);
}

}  // namespace

const std::string& SummaryRequest::summaryPrompt() {
    // Each element is one line, and neighbouring literals without a comma between them form a
    // single element, so the long passage on speakers is one line. framing matches line by line,
    // so moving a line break changes which echoes it recognises.
    static const std::string prompt = summaryRequestJoined({
        "You summarize a meeting transcript. Respond in Markdown with EXACTLY this shape:",
        "First line: `TITLE: <3-7 word title>`",
        "Then a blank line, then `**TL;DR:** <one sentence>`,",
        "then `**Key Points:**` as a short bullet list,",
        "then `**Action Items:**` as a bullet list (owner + task when stated, else `N/A`).",
        "If the transcript labels speakers generically (Speaker 1, Speaker 2, \u2026) AND the conversation itself "
        "reveals who they are (people addressed or introduced by name), end with `**Speakers:**` as a bullet list "
        "like `- Speaker 2: Norella` \u2014 only for speakers you are confident about; omit the section entirely "
        "when unsure. A name that is merely mentioned is NOT identification: references to absent people, "
        "products, or pop culture (e.g. \"Rick and Morty\") never name a speaker.",
        "Be faithful to the transcript; do not invent.",
    });
    return prompt;
}

const std::string& SummaryRequest::condensePrompt() {
    // Sentences run over line ends here, so a reply that echoes only a fragment such as the second
    // line still matches in framing.
    static const std::string prompt = summaryRequestJoined({
        "You condense one part of a longer meeting transcript. Respond with 3-6 terse",
        "Markdown bullets covering the topics discussed, decisions made, and any action",
        "items (owner + task when stated). No preamble, no headings \u2014 bullets only.",
        "Be faithful to the transcript; do not invent.",
    });
    return prompt;
}

std::string SummaryRequest::whole(std::string_view transcript) {
    return std::string(wholeHeading) + "\n\n" + std::string(transcript) + "\n\n" + std::string(summaryInstruction);
}

// The numbers are written as given; read accepts any digits in their place and does not hand them
// back.
std::string SummaryRequest::part(std::size_t number, std::size_t count, std::string_view text) {
    return "TRANSCRIPT PART " + std::to_string(number) + " OF " + std::to_string(count) + ":\n\n" + std::string(text) +
           "\n\n" + std::string(bulletsInstruction);
}

std::string SummaryRequest::condensedNotes(std::string_view notes) {
    return std::string(notesHeading) + "\n\n" + std::string(notes) + "\n\n" + std::string(summaryInstruction);
}

std::optional<SummaryRequest> SummaryRequest::read(std::string_view user) {
    // The part and notes headings are tried before the whole one because that one is searched for
    // anywhere: a part in which somebody's words include "TRANSCRIPT:" would otherwise be read as
    // a whole transcript.
    static const Regex partHeading("^TRANSCRIPT PART \\d+ OF \\d+:");
    if (const auto heading = partHeading.firstMatch(user); heading && heading->whole.begin == 0)
        return SummaryRequest{Kind::part, contentBetween(user, heading->whole.end, "\n\n" + std::string(bulletsInstruction))};
    if (user.starts_with(notesHeading))
        return SummaryRequest{Kind::condensedNotes,
                              contentBetween(user, notesHeading.size(), "\n\n" + std::string(summaryInstruction))};
    const std::size_t found = user.find(wholeHeading);
    if (found == std::string_view::npos) return std::nullopt;
    std::string_view rest = user.substr(found + wholeHeading.size());
    // Here the first end text after the heading counts, not the last as in contentBetween. It is
    // shorter than the instruction that whole writes, so closing lines that merely begin the same
    // way end the transcript too.
    if (const std::size_t end = rest.find(wholeEnd); end != std::string_view::npos) rest = rest.substr(0, end);
    return SummaryRequest{Kind::whole, Text::trimmed(rest)};
}

std::string SummaryRequest::withoutFraming(std::string_view reply) {
    // A reply without framing goes back exactly as it came, outer white space included; past this
    // point the result is trimmed.
    if (!framing().contains(reply)) return std::string(reply);
    static const Regex spaces("[ \\t]{2,}");
    std::vector<std::string> kept;
    for (const std::string& line : summaryRequestLines(reply)) {
        const std::string cleaned = framing().replaceAll(line, "");
        // Untouched lines skip the tests below, so a rule such as "---" or a line with wide
        // spacing survives.
        if (cleaned == line) {
            kept.push_back(line);
            continue;
        }
        // What the framing left of the line, without the gap it leaves behind.
        const std::string tidied = Text::trimmedHorizontalWhitespace(spaces.replaceAll(cleaned, " "));
        // "- TRANSCRIPT PART 2 OF 5:" is reduced to "-" and dropped, and "TITLE: Write the summary
        // now." to a bare key and dropped, while "Write the summary now. Budget agreed" stays as
        // "Budget agreed".
        if (!saysAnything(tidied) || bareTitleKey(tidied)) continue;
        kept.push_back(tidied);
    }
    // The blank lines the framing stood between close up to one.
    std::string text;
    // Remembers whether the previous kept line was blank. It applies to the whole reply, so once
    // any framing was found, every run of blank lines shrinks to one.
    bool blank = false;
    for (const std::string& line : kept) {
        const bool empty = Text::trimmedHorizontalWhitespace(line).empty();
        if (empty && blank) continue;
        blank = empty;
        if (!text.empty()) text += '\n';
        text += line;
    }
    return Text::trimmed(text);
}

}  // namespace mirelo
