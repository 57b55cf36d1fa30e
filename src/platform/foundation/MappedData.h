#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace platform::foundation {

// The bytes of a whole file, memory-mapped read-only where the system allows it, else read
// into memory (the platform's map-if-safe reading). The bytes never change: the map is
// private, and a file removed later stays readable through it. Not copyable; share it
// through a pointer. Any number of threads may read it.
class MappedData {
public:
    // Throws FileError when the file cannot be opened or read.
    static MappedData readMappedIfSafe(const std::filesystem::path& path);

    MappedData(MappedData&& other) noexcept;
    MappedData& operator=(MappedData&& other) noexcept;
    ~MappedData();
    MappedData(const MappedData&) = delete;
    MappedData& operator=(const MappedData&) = delete;

    const std::byte* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool isMapped() const { return mapped_; }

private:
    MappedData() = default;
    void release();

    const std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::byte> copy_;  // when the file could not be mapped
};

}  // namespace platform::foundation
