#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/history/RecordingRecord.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// The recording history: every recording and typed note, newest `recordedAt` first, kept in
// memory and written whole to history.json in the support folder after every change.
//
// Not safe for concurrent use: its owner (the recording controller) calls it from one
// thread. No operation throws or reports a failure; a save that fails leaves the change in
// memory only, until a later save succeeds.
//
// A history file that exists but cannot be read, or does not decode, loads as an empty
// list; before the first save would replace it, the original is copied beside it as
// "history.json.corrupt-<UTC yyyyMMdd'T'HHmmss'Z'>" and one log line says so. The same holds
// for a file damaged on disk after it was read or written here: every save first reads what
// is in place, and keeps it aside when it changed and does not decode. When that copy cannot
// be made, the save is skipped (and logged) rather than destroy the original.
class HistoryStore {
public:
    using LogSink = std::function<void(std::string)>;
    // A copy kept aside by a save, and why the file in place did not decode.
    using KeptAside = std::function<void(const std::filesystem::path& copy, const std::string& reason)>;

    // Rows kept after an insertion or update.
    static constexpr size_t maxRecords = 500;

    // The support folder's history.json, logging through the app log. Loads the file.
    HistoryStore();
    // Another history file and log line sink (tests, tools). Loads the file.
    HistoryStore(std::filesystem::path url, LogSink log);

    // The current rows, newest first (a copy).
    std::vector<RecordingRecord> records() const { return records_; }
    // The first (newest) row with the id.
    std::optional<RecordingRecord> record(const platform::foundation::Uuid& id) const;
    // Replaces the first row with the row's id in place, or appends it; re-sorts, keeps the
    // 500 newest and saves.
    void upsert(const RecordingRecord& row);
    // Removes every row with the id (no re-sort) and saves, also when none had it.
    void remove(const platform::foundation::Uuid& id);
    // Re-reads the file into memory. A missing file gives an empty list; no cap is applied.
    void load();

    const std::filesystem::path& url() const { return url_; }
    // Told of every copy a save keeps aside.
    void setOnKeptAside(KeptAside observer) { onKeptAside_ = std::move(observer); }

    // Why the file last loaded with loss, while its original is not kept aside yet.
    std::optional<std::string> lossReason() const;
    // When the file loaded with loss: keeps its original aside and writes the rows over it now,
    // as the first change would, and returns the copy. None when nothing was to be kept, or
    // the copy could not be made (the file is then left as it is).
    std::optional<std::filesystem::path> replaceLossyFile();

    // The support folder: MIRELO_SUPPORT_DIR when set and not empty (a leading "~" expanded
    // to the home folder, a relative path taken from the current directory), else the
    // Application Support folder ($XDG_DATA_HOME) + "Mirelo". Worked out once, on first use,
    // from the process environment, then fixed for the life of the process; created with its
    // parents (a failure is ignored). Any thread may read it.
    static const std::filesystem::path& dir();
    // dir() + "captures", created with its parents on every call (a failure is ignored).
    static std::filesystem::path capturesDir();
    // The support folder for the given environment, created as dir() is.
    static std::filesystem::path resolveDir(const platform::foundation::Environment& env);

private:
    void sortRows();
    // The copy of a file that loaded with loss, made before writing over it.
    std::optional<std::filesystem::path> save();

    // The rows the bytes hold, newest first as stored; throws with why they do not decode.
    static std::vector<RecordingRecord> decode(const std::string& bytes);

    std::filesystem::path url_;
    LogSink log_;
    KeptAside onKeptAside_;
    std::vector<RecordingRecord> records_;
    bool keepOriginalBeforeSaving_ = false;  // the file on disk loaded with loss
    std::string lossReason_;                 // why, for the log line of the copy
    std::optional<std::string> onDisk_;      // the bytes last read in full or written here
};

}  // namespace mirelo
