#include "app/diagnostics/MLXCheck.h"

namespace mirelo {

int MLXCheck::perform() { return 3; }

}  // namespace mirelo
