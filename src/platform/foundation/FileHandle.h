#pragma once

#include <cstddef>
#include <filesystem>

namespace platform::foundation {

// A file open for writing, appended to in pieces (the platform's file handle). Failures throw
// FileError. Closed when the object goes away (a failure to close there is ignored).
// One thread at a time.
class FileHandle {
public:
    // Creates a new, empty file that only the user may read and write (mode 0600), failing
    // when anything already exists at the path (so no other account can have placed a file
    // or a link there), and opens it for writing.
    static FileHandle createNew(const std::filesystem::path& path);

    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Appends all the bytes (continuing after partial writes and interruptions).
    void write(const void* bytes, std::size_t count);
    // Flushes what was written to the disk (fsync).
    void synchronize();
    // Later calls do nothing.
    void close();

private:
    FileHandle(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace platform::foundation
