#include "app/support/detail/SymbolDrawing.h"

namespace mirelo::detail {

// The symbols of the settings shell and its General, Pipeline and About panes.
void addSettingsSymbols(SymbolTable&) {}

}  // namespace mirelo::detail
