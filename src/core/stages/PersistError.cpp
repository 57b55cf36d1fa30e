/*
 * Pairs each failure kind with its finished user-facing sentence. The constructor is private, so
 * outside code gets these errors through the two factories, and `kind()` and `what()` agree. The
 * folder goes into the text exactly as passed.
 */
#include "core/stages/PersistError.h"

namespace mirelo {

PersistError::PersistError(Kind kind, std::string description)
    : std::runtime_error(std::move(description)), kind_(kind) {}

PersistError PersistError::fallbackOutsideKnowledgeRoot(std::string_view fallback) {
    return PersistError(Kind::fallbackOutsideKnowledgeRoot,
                        "The fallback folder \"" + std::string(fallback) +
                            "\" leads outside the knowledge root; nothing was filed.");
}

PersistError PersistError::notEnoughSpace(std::string_view folder) {
    return PersistError(Kind::notEnoughSpace, "There is not enough space in " + std::string(folder) +
                                                  " to file the recording; nothing was filed.");
}

}  // namespace mirelo
