#include "app/support/detail/SymbolDrawing.h"

namespace mirelo::detail {

// The symbols of the Voices and Sorting panes.
void addVoicesSymbols(SymbolTable&) {}

}  // namespace mirelo::detail
