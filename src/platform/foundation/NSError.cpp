/*
 * Composes the error's text once, in the constructor, so that what() can return a pointer into a
 * stored string.
 */
#include "platform/foundation/NSError.h"

namespace platform::foundation {

NSError::NSError(std::string domain, int code, UserInfo userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {
    // Reads the members because the parameters have been moved from. Domain "NSCocoaErrorDomain"
    // with code 4 and no description ends in "(NSCocoaErrorDomain error 4.)".
    description_ = userInfo_.localizedDescription
                       ? *userInfo_.localizedDescription
                       : "The operation couldn't be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

NSError::NSError(std::string domain, int code, UserInfo userInfo, std::filesystem::path filePath)
    : NSError(std::move(domain), code, std::move(userInfo)) {
    filePath_ = std::move(filePath);
}

}  // namespace platform::foundation
