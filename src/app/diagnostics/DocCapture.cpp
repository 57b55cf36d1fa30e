#include "app/diagnostics/DocCapture.h"

namespace mirelo {

int DocCapture::perform() { return 3; }

}  // namespace mirelo
