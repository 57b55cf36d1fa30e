#include "app/support/detail/SymbolDrawing.h"

namespace mirelo::detail {

// The symbols of the menu-bar popover.
void addPopoverSymbols(SymbolTable&) {}

}  // namespace mirelo::detail
