#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

namespace mirelo {

// A file the user owns that loaded with loss (not JSON, a section or list that fell back to
// its default, an element that could not be read) is never silently replaced: before the
// first write over it, its original is copied beside it as
// "<name>.corrupt-<yyyyMMdd'T'HHmmss'Z'>" (the moment in UTC), and one line is logged.
//
// This is the one write path of every such file (settings, routing, history, voices, who was
// heard, the relaunch marker and the held pieces). The same damaged bytes are kept once, however
// often a write over them is tried (a full disk, a quota, a read-only folder): a copy beside the
// file that holds them already stands for them. At most `copiesAtMost` copies are kept a file;
// the first one, which holds what the file held when it first went wrong, stays, and the oldest
// of the others gives way to a new one. A write that fails is always logged, here.
class CorruptCopy {
public:
    using Log = std::function<void(std::string)>;
    using Clock = std::function<platform::foundation::Date()>;
    // Why a file's bytes do not read in full, in words for the person who edits it; none when
    // they do.
    using LossOf = std::function<std::optional<std::string>(const std::string& bytes)>;

    // What is done with the file once its copy is made, as the copy's log line says.
    enum class Then {
        replacing,  // other bytes are written over it
        removing,   // it is taken away (set aside)
    };

    static constexpr int copiesAtMost = 5;

    // The name of the copy for the given moment, beside the file.
    static std::filesystem::path path(const std::filesystem::path& file, platform::foundation::Date moment);

    // The copies kept of the file beside it, oldest first.
    static std::vector<std::filesystem::path> copiesOf(const std::filesystem::path& file);

    // Keeps the file's bytes aside: when a copy beside it holds the same bytes already, that is
    // the copy, and nothing is written; otherwise the file (bytes and permissions) is copied
    // under path()'s name, with "-2", "-3", ... appended when that is taken, so no earlier copy
    // is overwritten, and the oldest copy but the first is removed beyond `copiesAtMost`. Logs
    // "<area>: <name> could not be read in full (<reason>); kept the original as <copy> before replacing it"
    // ("... before removing it" when it is to be removed; "... is kept already as <copy> ..."
    // for bytes kept before) and returns the copy's path. Throws FileError when the copy
    // cannot be made.
    static std::filesystem::path make(const std::filesystem::path& file, platform::foundation::Date moment,
                                      std::string_view area, std::string_view reason, Then then, const Log& log);

    // The first half of replace() and remove(): the file in place, when it does not read in
    // full (`lossOf` its bytes), kept aside with make() at `now()`. The copy, if the file did
    // not read in full; sets `lossReason` (when given) to why. A missing file is no error;
    // throws FileError when the file in place cannot be read or copied.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, const LossOf& lossOf,
                                                          const Clock& now, std::string_view area, Then then,
                                                          const Log& log, std::string* lossReason = nullptr);

    // The one way such a file is written over: whatever is in place is read first and, when it
    // does not read in full (`lossOf` its bytes), kept aside with make() at `now()`; then
    // `bytes` replace the file atomically. So a file damaged since it was last read (by hand,
    // by another program, by a half-finished save) is never lost, whoever writes next. Returns
    // the copy that holds what was replaced, if it did not read in full, and sets `lossReason`
    // (when given) to why. When the file in place cannot be read or copied (nothing is written
    // then) or the write fails, logs why ("<area>: could not save <name> (<why>)...") and throws
    // FileError.
    static std::optional<std::filesystem::path> replace(const std::filesystem::path& file, std::string_view bytes,
                                                        const LossOf& lossOf, const Clock& now, std::string_view area,
                                                        const Log& log, std::string* lossReason = nullptr);
    // The same guard for a removal: a file in place that does not read in full is kept aside
    // before it is removed. A missing file is no error; a removal that fails is logged and
    // throws FileError.
    static std::optional<std::filesystem::path> remove(const std::filesystem::path& file, const LossOf& lossOf,
                                                       const Clock& now, std::string_view area, const Log& log,
                                                       std::string* lossReason = nullptr);
};

}  // namespace mirelo
