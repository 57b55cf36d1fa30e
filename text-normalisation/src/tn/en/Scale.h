#pragma once

#include <cstdint>
#include <string_view>

namespace veve::tn::en {

// One power of a thousand and its word ("million").
struct Scale {
    uint64_t value;
    std::string_view word;
};

}  // namespace veve::tn::en
