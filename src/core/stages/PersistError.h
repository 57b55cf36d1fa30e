#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelo {

// Failures of the persist stage itself (file-system errors are thrown as they come);
// what() is the text shown to the user.
class PersistError : public std::runtime_error {
public:
    enum class Kind { fallbackOutsideKnowledgeRoot };

    // The destination was refused and the fallback folder, too, leads out of the knowledge
    // root (through a symbolic link), so there is nowhere safe to file.
    static PersistError fallbackOutsideKnowledgeRoot(std::string_view fallback);

    Kind kind() const { return kind_; }

private:
    PersistError(Kind kind, std::string description);

    Kind kind_;
};

}  // namespace mirelo
