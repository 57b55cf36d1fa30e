#include "tn/en/context.h"

namespace veve::tn::en::context {

void say_in_context(std::vector<Piece>&) {}

}  // namespace veve::tn::en::context
