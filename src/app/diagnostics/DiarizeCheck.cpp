#include "app/diagnostics/DiarizeCheck.h"

namespace mirelo {

int DiarizeCheck::perform(const std::string&) { return 3; }

}  // namespace mirelo
