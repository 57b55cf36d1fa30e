#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/speakers/MeetingAttribution.h"
#include "core/speakers/StoreBinding.h"
#include "core/speakers/detail/OwnedFile.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// Who was heard in each processed recording: attributions.json, newest recorded first, at
// most 200. Read once when made; every change rewrites the whole file atomically.
//
// Everyone in the process shares the file's one store, `shared(url)`; every call takes the
// store's lock, so any thread may use it, and readers get copies. Nothing throws. A file that
// does not decode loads as an empty list; it, or a file damaged on disk since the store last
// read or wrote it, is copied aside before the next save replaces it, and the bound owner is
// told (bind). A failed save and a speaker stored without its non-finite embedding are logged
// as one line beginning "attributions: ".
class AttributionStore {
public:
    using LogSink = std::function<void(std::string)>;
    using Clock = std::function<platform::foundation::Date()>;

    static constexpr size_t maxRecords = 200;

    // The process's one store of the file, made on the first call and kept for the life of the
    // process. Any spelling of the same path gives the same store. The first call's sink takes
    // the store's lines while no owner is bound, for the whole process: give one that lives as
    // long (the app's log), and bind() the sink of an owner that comes and goes.
    static std::shared_ptr<AttributionStore> shared(const std::filesystem::path& url, LogSink log = {});

    // A store of its own (tests, tools). Loads the file. `now` names the copy of a lossy file.
    explicit AttributionStore(std::filesystem::path url, LogSink log = {},
                              Clock now = platform::foundation::Date::now);

    AttributionStore(const AttributionStore&) = delete;
    AttributionStore& operator=(const AttributionStore&) = delete;

    const std::filesystem::path& url() const { return file_.url(); }

    // Binds an owner's listener to the store's log lines and to the damaged files it keeps
    // aside, until the binding goes (see StoreBinding). Any thread.
    StoreBinding bind(StoreBinding::Listener listener) { return file_.bind(std::move(listener)); }
    // Why bytes of an attributions file do not load (a store reads them as an empty list);
    // none when they do.
    static std::optional<std::string> lossOf(const std::string& bytes);

    std::vector<MeetingAttribution> all() const;  // newest recorded first
    // The first record, from the front, with exactly that recording id.
    std::optional<MeetingAttribution> attribution(std::string_view recordingID) const;

    // Puts the attribution at the front, replacing every record of its recording, keeps the
    // 200 most recently recorded and saves.
    void record(MeetingAttribution attribution);

    // Changes the first record of the recording in place (its position stays, whatever the
    // change does) and saves; an id that is not stored neither calls `change` nor writes.
    // `change` runs under the store's lock and must not call the store.
    void update(std::string_view recordingID, const std::function<void(MeetingAttribution&)>& change);

private:
    void load();
    void save();
    void dropNonFiniteEmbeddings(MeetingAttribution& attribution) const;

    mutable std::mutex lock_;
    detail::OwnedFile file_;
    std::vector<MeetingAttribution> records_;
};

}  // namespace mirelo
