/*
 * Turns a stored exception into text by rethrowing it and catching it again, since an
 * exception_ptr gives no direct access to its object.
 */
#include "platform/foundation/LocalizedDescription.h"

namespace platform::foundation {

std::string localizedDescription(const std::exception_ptr& error) {
    static constexpr const char* generic = "The operation couldn't be completed.";
    if (!error) return generic;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return generic;
    }
}

}  // namespace platform::foundation
