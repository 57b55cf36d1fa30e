#pragma once

#include <filesystem>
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
};

}  // namespace mirelo
