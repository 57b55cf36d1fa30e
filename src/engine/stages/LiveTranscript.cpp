/*
 * Keeps a live call note in memory as a header, the final turns, the partial text by speaker and a
 * footer, and rebuilds the whole note from these parts at each write. begin() lays down the
 * header, append() and setPartial() supply the middle, and retitle() and end() edit the header in
 * place. A change is made in memory first and then written by flush(), though setPartial() may
 * leave its change for a later flush. begin() has to come first, because both header edits search
 * for lines that it wrote.
 */
#include "engine/stages/LiveTranscript.h"

#include <algorithm>
#include <system_error>

#include "core/audio/SpeakerTurns.h"
#include "core/stages/FrontMatterQuote.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Iso8601;
using platform::foundation::Text;

namespace {

constexpr std::int64_t maxTurnCharacters = 600;
constexpr std::string_view titleKey = "title: ";
constexpr std::string_view titlePrefix = "Live: ";

// Swaps double quotes for single ones before a value is quoted, so Plan "B" goes into the front
// matter as Plan 'B'.
std::string apostrophes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '"', '\'');
    return out;
}

// Shared by begin() and retitle(), so a replaced title keeps the "Live: " prefix that retitle()
// looks for and can be replaced again.
std::string titleLine(std::string_view title) {
    return std::string(titleKey) + FrontMatterQuote::quoted(std::string(titlePrefix) + apostrophes(title));
}

}  // namespace

LiveTranscript::LiveTranscript(std::optional<std::filesystem::path> vaultRoot)
    : LiveTranscript(std::move(vaultRoot), HistoryStore::dir()) {}

LiveTranscript::LiveTranscript(std::optional<std::filesystem::path> vaultRoot, std::filesystem::path supportDir,
                               Clock now)
    : now_(std::move(now)) {
    paths_.push_back(supportDir / "live.md");
    if (vaultRoot) {
        std::error_code ignored;
        // The error code overload keeps a failed creation from throwing out of the constructor.
        // Both vault paths are added regardless, so each flush still tries them.
        std::filesystem::create_directories(*vaultRoot / ".mirelo", ignored);
        paths_.push_back(*vaultRoot / ".mirelo" / "live.md");
        paths_.push_back(*vaultRoot / "Mirelo Live.md");
    }
}

void LiveTranscript::begin(std::string_view title, Date startedAt, const std::vector<std::string>& windowTitles) {
    std::vector<std::string> lines{"---", titleLine(title), "started_at: " + Iso8601::format(startedAt),
                                   "status: recording"};
    if (!windowTitles.empty()) {
        std::string line = "window_titles: [";
        for (size_t i = 0; i < windowTitles.size(); ++i) {
            if (i > 0) line += ", ";
            line += FrontMatterQuote::quoted(apostrophes(windowTitles[i]));
        }
        lines.push_back(line + "]");
    }
    lines.emplace_back("---");
    // The closing "---" follows the status line at some point, so after joining, "status:
    // recording" has a newline on both sides. end() relies on that exact form.
    header_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) header_ += '\n';
        header_ += lines[i];
    }
    header_ += "\n\n> Live transcript — updates every few seconds while the call records.\n\n## Transcript\n";
    turns_.clear();
    footer_.clear();
    flush();
}

void LiveTranscript::append(std::string_view speaker, double start, std::string_view text) {
    std::string trimmed = Text::trimmed(text);
    // Blank final text returns before the erase below, so the speaker's partial text stays in the
    // note.
    if (trimmed.empty()) return;
    turns_.push_back({std::string(speaker), start, std::move(trimmed)});
    partials_.erase(std::string(speaker));
    flush();
}

void LiveTranscript::setPartial(std::string_view speaker, std::string_view text) {
    std::string trimmed = Text::trimmed(text);
    const std::string key(speaker);
    // A repeated partial returns before the clock is read, so it neither writes nor uses up the
    // interval.
    if (auto it = partials_.find(key); it != partials_.end() && it->second == trimmed) return;
    if (trimmed.empty()) {
        partials_.erase(key);
    } else {
        partials_[key] = std::move(trimmed);
    }
    const Date now = now_();
    // No timer writes a held-back partial; it waits in partials_ for the next flush, whichever
    // call causes it. After a partial write at 10.0 s, a change at 10.5 s is only stored, and one
    // at 10.8 s writes both.
    if (!partialFlushAt_ || now.secondsSince(*partialFlushAt_) >= partialFlushInterval) {
        partialFlushAt_ = now;
        flush();
    }
}

void LiveTranscript::retitle(std::string_view title) {
    // The title line is read the way it was written: a quoted value after "title: " that
    // begins with "Live: ", escapes and all.
    size_t lineStart = 0;
    while (lineStart < header_.size()) {
        size_t lineEnd = header_.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = header_.size();
        const std::string_view line(header_.data() + lineStart, lineEnd - lineStart);
        // One line can hold "title: " more than once, so a match that fails the checks moves the
        // search one character on instead of giving up the line. The quoted string must start
        // right after the key (begin is 0).
        for (size_t key = line.find(titleKey); key != std::string_view::npos; key = line.find(titleKey, key + 1)) {
            const size_t valueStart = key + titleKey.size();
            const auto quoted = FrontMatterQuote::quotedStrings(line.substr(valueStart));
            if (quoted.empty() || quoted.front().begin != 0 || !quoted.front().value.starts_with(titlePrefix))
                continue;
            // The string's end is counted from valueStart, so adding the key's length covers key
            // and value together, and text after the value survives. The replacement may move
            // header_'s storage and leave `line` dangling, which is why the function returns
            // without another look at it.
            header_.replace(lineStart + key, titleKey.size() + quoted.front().end, titleLine(title));
            flush();
            return;
        }
        lineStart = lineEnd + 1;
    }
}

// A second call finds no recording status left to replace, but still renews the closing time and
// writes again.
void LiveTranscript::end() {
    partials_.clear();
    footer_ = "\n> Call ended " + Iso8601::format(now_()) + " — the final summarized document is in the vault.\n";
    // Only the status line itself: a title that happens to hold the same words stays as it is.
    constexpr std::string_view recording = "\nstatus: recording\n";
    if (const size_t at = header_.find(recording); at != std::string::npos)
        header_.replace(at, recording.size(), "\nstatus: ended\n");
    flush();
}

std::string LiveTranscript::render() const {
    // Sorts a copy, so turns_ keeps its arrival order. A turn that starts at 5 s but arrives after
    // one from 8 s is still shown first, and turns with equal starts stay in the order they
    // arrived.
    std::vector<AttributedSegment> ordered = turns_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const AttributedSegment& a, const AttributedSegment& b) { return a.start < b.start; });
    std::string text = header_ + "\n" +
                       SpeakerTurns::markdown(SpeakerTurns::turns(ordered, maxTurnCharacters), true) + "\n";
    if (!partials_.empty()) {
        text += "\n## Being said now\n\n";
        bool first = true;
        for (const auto& [speaker, partial] : partials_) {
            // The lone ">" line keeps all speakers inside one markdown quote while giving each a
            // paragraph of their own.
            if (!first) text += "\n>\n";
            first = false;
            text += "> **" + speaker + ":** " + partial + "…";
        }
        text += "\n\n> Not yet final — this text is still being revised and is\n";
        text += "> replaced by the transcript above once the speaker finishes.\n";
    }
    return text + footer_;
}

void LiveTranscript::flush() const {
    // Rendered once before the loop, so every copy gets the same text. The try block sits inside
    // the loop so that one failing path does not stop the paths after it.
    const std::string text = render();
    for (const auto& path : paths_) {
        try {
            platform::foundation::FileIO::writeAtomically(path, text);
        } catch (...) {
            // A copy that cannot be written is left as it is; the others still are.
        }
    }
}

}  // namespace mirelo
