#include "tn/de/context.h"

namespace veve::tn::de::context {

void say_in_context(std::vector<Piece>&) {}

}  // namespace veve::tn::de::context
