/*
 * Holds the recording rows in memory, fills them from one JSON file and writes the whole list back
 * after each upsert or remove. Loading and saving share three pieces of state: the bytes last read
 * or written, a flag that the file in place loaded with loss, and the reason. Decoding serves both
 * directions: load fills the rows with it, and save runs it on bytes it does not recognise to
 * learn whether the file must be kept aside. Once a load raises the flag, only a completed save or
 * another load lowers it.
 */
#include "engine/history/HistoryStore.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/config/CorruptCopy.h"
#include "core/config/detail/JsonProblem.h"
#include "engine/support/Log.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Environment;
using platform::foundation::FileIO;
using platform::foundation::Folders;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Uuid;

namespace {

// "~" alone and "~/..." start at the home folder; anything else is left as written.
std::filesystem::path expandTilde(const std::string& path, const Environment& env) {
    if (path == "~") return Folders::home(env);
    // Joined as text, because a path joined with one that starts with "/" would drop the home
    // folder. With home "/home/u", "~/notes" gives "/home/u" + "/notes"; "~bob/x" matches neither
    // test and stays as it is.
    if (path.starts_with("~/")) return Folders::home(env).string() + path.substr(1);
    return path;
}

}  // namespace

HistoryStore::HistoryStore()
    : HistoryStore(dir() / "history.json", [](std::string line) { Log::write(line); }) {}

HistoryStore::HistoryStore(std::filesystem::path url, LogSink log) : url_(std::move(url)), log_(std::move(log)) {
    load();
}

std::optional<RecordingRecord> HistoryStore::record(const Uuid& id) const {
    for (const auto& row : records_)
        if (row.id == id) return row;
    return std::nullopt;
}

void HistoryStore::upsert(const RecordingRecord& row) {
    auto existing = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.id == row.id; });
    if (existing != records_.end()) *existing = row;
    else records_.push_back(row);
    // Needed after a replacement too, since the new row may carry another recordedAt than the one
    // it replaced.
    sortRows();
    // The cut must follow the sort, so that the tail holds the oldest rows. With 500 rows in
    // place, a new row older than all of them lands at position 501 and is dropped at once.
    if (records_.size() > maxRecords) records_.resize(maxRecords);
    save();
}

void HistoryStore::remove(const Uuid& id) {
    std::erase_if(records_, [&](const auto& r) { return r.id == id; });
    save();
}

void HistoryStore::load() {
    records_.clear();
    keepOriginalBeforeSaving_ = false;
    // Stays without a value when the file is missing or fails to load, so the next save recognises
    // no bytes and has to decode whatever it finds in place.
    onDisk_.reset();

    std::optional<std::string> data;
    try {
        data = FileIO::readIfExists(url_);
    } catch (const std::exception& error) {
        keepOriginalBeforeSaving_ = true;  // there, but unreadable
        lossReason_ = error.what();
        return;
    }
    if (!data) return;

    // All or nothing: one row that does not decode empties the whole list.
    try {
        // The rows are built apart and assigned only when all of them decoded, so a throw leaves
        // the list as cleared above.
        records_ = decode(*data);
    } catch (const std::exception& error) {
        keepOriginalBeforeSaving_ = true;
        lossReason_ = error.what();
        return;
    }
    onDisk_ = std::move(data);
    sortRows();
}

std::vector<RecordingRecord> HistoryStore::decode(const std::string& bytes) {
    std::vector<RecordingRecord> rows;
    try {
        const Json json = JsonText::parse(bytes);
        if (!json.is_array()) throw std::runtime_error("it holds JSON, but not a list of recordings");
        rows.reserve(json.size());
        for (const auto& element : json) rows.push_back(RecordingRecord::fromJson(element));
    } catch (const platform::foundation::JsonError& error) {
        // Only errors of the parser and of the rows are reworded with the help of the bytes; the
        // "not a list" error above passes through with its own text.
        throw std::runtime_error(detail::jsonProblem(bytes, error));
    }
    return rows;
}

void HistoryStore::sortRows() {
    // Stable and strictly-later-first, so rows of the same time keep their order.
    std::stable_sort(records_.begin(), records_.end(),
                     [](const auto& a, const auto& b) { return a.recordedAt > b.recordedAt; });
}

std::optional<std::string> HistoryStore::lossReason() const {
    if (!keepOriginalBeforeSaving_) return std::nullopt;
    return lossReason_;
}

std::optional<std::filesystem::path> HistoryStore::replaceLossyFile() {
    if (!keepOriginalBeforeSaving_) return std::nullopt;
    // After a lossy load the list starts empty, so this writes an empty array unless rows were
    // added since by changes whose saves failed.
    return save();
}

std::optional<std::filesystem::path> HistoryStore::save() {
    Json rows = Json::array();
    for (const auto& row : records_) rows.push_back(row.toJson());
    std::string text = JsonText::write(rows, {.pretty = true, .escapeSlashes = true});
    // What is in place is kept aside first when it is not what was read or written here and
    // does not decode: loaded with loss, or damaged since. A failed save is said by the write
    // path; the change stays in memory until a later save succeeds.
    const auto lossOf = [this](const std::string& bytes) -> std::optional<std::string> {
        // An onDisk_ without a value equals no bytes, not even an empty file. When the bytes
        // match, the decode is skipped, which is the usual case between two saves of one run.
        if (bytes == onDisk_) return std::nullopt;
        try {
            decode(bytes);
            return std::nullopt;
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };
    std::optional<std::filesystem::path> copy;
    std::string reason;
    try {
        copy = CorruptCopy::replace(url_, text, lossOf, {}, "history", log_, &reason);
    } catch (const std::exception&) {
        // Leaves before the flag and onDisk_ change, so both still describe the file as last known
        // and the next save tries the same again.
        return std::nullopt;
    }
    keepOriginalBeforeSaving_ = false;
    // Updated only once the write has returned; set earlier, a failed write would make the next
    // save compare the file with bytes that never reached it.
    onDisk_ = std::move(text);
    // Told last, so an observer that reads the store finds its state already settled.
    if (copy && onKeptAside_) onKeptAside_(*copy, reason);
    return copy;
}

const std::filesystem::path& HistoryStore::dir() {
    // A function-local static is initialised once even when several threads arrive together, so a
    // later change of the environment does not move the folder.
    static const std::filesystem::path folder = resolveDir(Environment::process());
    return folder;
}

std::filesystem::path HistoryStore::capturesDir() {
    const std::filesystem::path folder = dir() / "captures";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path HistoryStore::resolveDir(const Environment& env) {
    std::filesystem::path folder;
    if (auto value = env.nonEmpty("MIRELO_SUPPORT_DIR")) {
        folder = expandTilde(*value, env);
        std::error_code error;
        // Made absolute now so that a later change of the working directory does not move the
        // folder. If that fails, the expanded path is kept as it is.
        if (auto absolute = std::filesystem::absolute(folder, error); !error) folder = absolute;
    } else {
        folder = Folders::applicationSupport(env) / "Mirelo";
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace mirelo
