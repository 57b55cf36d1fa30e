#include "app/diagnostics/IconCheck.h"

namespace mirelo {

int IconCheck::perform(const std::string&) { return 3; }

}  // namespace mirelo
