#include "app/support/detail/SymbolDrawing.h"

namespace mirelo::detail {

// The symbols of the Recordings window and the note viewer.
void addLibrarySymbols(SymbolTable&) {}

}  // namespace mirelo::detail
