#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace mirelo {

// The hidden name under which a file meant to last (a filed note, an audio copy, a call's
// tracks and mix) is written beside its place, to be renamed there only once it is whole:
// "." + the file's name + ".filing-" + eight upper-case hexadecimal digits. A file cut short by
// a crash or a kill is then never found under the name that readers look for, and the start-up
// sweep (PersistStage::removeStaleStaging) knows what such a run left behind.
class StagedName {
public:
    // A fresh staged name beside `target`, in its folder; each call gives another.
    static std::filesystem::path beside(const std::filesystem::path& target);
    // Whether a file name is a staged name, or the temporary file of one being written
    // atomically (a staged name + ".tmp-" + six characters).
    static bool is(std::string_view name);

    // `text` with every mention of the staged file (its path, or its name; with the temporary
    // suffix of an atomic write, if any) replaced by `target`'s path or name: what the user
    // knows the file by. The hidden name is the program's own and is never shown.
    static std::string shownAs(std::string text, const std::filesystem::path& staged,
                               const std::filesystem::path& target);
    // Runs `write`, which writes `staged` on the way to `target`; a FileError it throws is
    // thrown again as a FileError of the same error number naming `target` (shownAs). Other
    // errors pass as they are.
    static void writing(const std::filesystem::path& staged, const std::filesystem::path& target,
                        const std::function<void()>& write);
};

}  // namespace mirelo
