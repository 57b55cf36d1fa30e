#pragma once

#include "core/models/ActiveAppContext.h"

namespace mirelo {

// Which application is frontmost now: its display name and identifier (both absent when
// none is, or without a display) and the current time. Stateless; any thread.
namespace ActiveAppProvider {

ActiveAppContext current();

}  // namespace ActiveAppProvider

}  // namespace mirelo
