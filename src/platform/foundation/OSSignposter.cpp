/*
 * Keeps the names it is given but measures nothing: beginInterval wraps the name in a state
 * object, and endInterval ignores both arguments.
 */
#include "platform/foundation/OSSignposter.h"

#include <utility>

namespace platform::foundation {

OSSignposter::OSSignposter(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

OSSignposter::IntervalState OSSignposter::beginInterval(std::string_view name) const { return IntervalState(name); }

void OSSignposter::endInterval(std::string_view, const IntervalState&) const {}

}  // namespace platform::foundation
