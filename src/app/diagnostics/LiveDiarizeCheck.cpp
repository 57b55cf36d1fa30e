#include "app/diagnostics/LiveDiarizeCheck.h"

namespace mirelo {

int LiveDiarizeCheck::perform(const std::string&) { return 3; }

}  // namespace mirelo
