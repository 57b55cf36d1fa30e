#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/AttributedSegment.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// The markdown note of a recording in progress: front matter, the final turns so far and the
// words still being said, rewritten whole on every change to live.md in the support folder
// and, with a root (the knowledge root), to .mirelo/live.md and "Mirelo Live.md" at its top. Writes
// are atomic; a copy that cannot be written is skipped without a word. Partial text writes
// at most once per 0.7 s (other writes do not restart that interval); every other change
// writes at once.
//
// No locking: the owner calls it from one thread, and files are written on that thread.
class LiveTranscript {
public:
    using Clock = std::function<platform::foundation::Date()>;

    static constexpr double partialFlushInterval = 0.7;  // seconds

    // Written into the support folder (HistoryStore::dir()). Creates the root's .mirelo folder
    // when a root is given (a failure is ignored); writes nothing.
    explicit LiveTranscript(std::optional<std::filesystem::path> vaultRoot);
    // The same with another support folder and clock.
    LiveTranscript(std::optional<std::filesystem::path> vaultRoot, std::filesystem::path supportDir,
                   Clock now = platform::foundation::Date::now);

    // Builds the front matter ("status: recording"), forgets the turns and the footer, writes.
    void begin(std::string_view title, platform::foundation::Date startedAt, const std::vector<std::string>& windowTitles);
    // A final turn; `start` is its time stamp in seconds. Replaces the speaker's partial text
    // in the same write. Empty text (after trimming) does nothing.
    void append(std::string_view speaker, double start, std::string_view text);
    // The speaker's words in progress; empty text removes them.
    void setPartial(std::string_view speaker, std::string_view text);
    // A new title once the meeting's name is known; nothing before begin().
    void retitle(std::string_view title);
    // "status: ended", the closing line with the current time, no partial text.
    void end();

    // Where the note is written, in writing order.
    const std::vector<std::filesystem::path>& paths() const { return paths_; }
    // The note as it is written.
    std::string render() const;

private:
    void flush() const;

    std::vector<AttributedSegment> turns_;
    std::string header_;
    std::string footer_;
    std::vector<std::filesystem::path> paths_;
    std::map<std::string, std::string> partials_;  // by speaker label, in plain string order
    std::optional<platform::foundation::Date> partialFlushAt_;  // none: the distant past
    Clock now_;
};

}  // namespace mirelo
