#pragma once

#include <cstdint>
#include <string>

namespace platform::foundation {

// Byte counts as people read them, the way the platform's byte-count formatter writes them.
class ByteCountFormatter {
public:
    // The 1024-based memory style: "Zero KB", "1 byte", "512 bytes", then KB without
    // decimals, MB with up to one and GB and larger with up to two, trailing zeros dropped
    // ("16 GB", "1.5 MB", "15.2 GB"); thousands are grouped with ",".
    static std::string memoryString(std::uint64_t byteCount);
};

}  // namespace platform::foundation
