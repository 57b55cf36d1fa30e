// Typed notes: a title and a body, filed like a recording without audio.
#include "app/controller/AppController.h"
#include "core/stages/FrontMatterQuote.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;
using platform::foundation::Uuid;

std::optional<std::string> AppController::saveNote(const std::string& title, const std::string& body) {
    const Uuid id = Uuid::random();
    const fs::path folder = supportDir_ / "captures" / id.string();
    const fs::path note = folder / "note.md";
    // The title is quoted so that no title can break the front matter.
    const std::string text =
        "---\ntitle: " + FrontMatterQuote::quoted(title) + "\nsource: mirelo-note\n---\n\n" + body + "\n";
    try {
        fs::create_directories(folder);
        platform::foundation::FileIO::writeAtomically(note, text);
    } catch (...) {
        // Nothing is listed that could not be filed; the editor keeps the text.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        std::string failure = "Note could not be saved: " + shortError(std::current_exception());
        setLastError(failure);
        return failure;
    }

    const platform::foundation::Date at = now();
    RecordingRecord row;
    row.id = id;
    row.title = title;
    row.recordedAt = at;
    row.endedAt = at;
    row.isCall = false;
    row.status = RecordingRecord::Status::processing;
    row.captureDir = folder.string();
    history_.upsert(row);
    refreshRecents();

    Recording recording;
    recording.id = Uuid::random();
    recording.audioURL = Url::fileURL(note);
    recording.startedAt = at;
    recording.endedAt = at;
    recording.title = title;
    recording.isNote = true;
    runPipeline(std::move(recording), id, Url::fileURL(note), 0);
    return std::nullopt;
}

}  // namespace mirelo
