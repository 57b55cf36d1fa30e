#include "tn/es/context.h"

namespace veve::tn::es::context {

void say_in_context(std::vector<Piece>&) {}

}  // namespace veve::tn::es::context
