#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelo {

// Failures of the persist stage itself (file-system errors are thrown as they come);
// what() is the text shown to the user.
class PersistError : public std::runtime_error {
public:
    enum class Kind { fallbackOutsideKnowledgeRoot, notEnoughSpace };

    // The destination was refused and the fallback folder, too, leads out of the knowledge
    // root (through a symbolic link), so there is nowhere safe to file.
    static PersistError fallbackOutsideKnowledgeRoot(std::string_view fallback);
    // The folder's file system ran out of space (or the user's quota) while filing; nothing
    // of this filing was left behind. "There is not enough space in <folder> to file the
    // recording; nothing was filed."
    static PersistError notEnoughSpace(std::string_view folder);

    Kind kind() const { return kind_; }

private:
    PersistError(Kind kind, std::string description);

    Kind kind_;
};

}  // namespace mirelo
