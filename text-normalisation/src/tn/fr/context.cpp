#include "tn/fr/context.h"

namespace veve::tn::fr::context {

void say_in_context(std::vector<Piece>&) {}

}  // namespace veve::tn::fr::context
