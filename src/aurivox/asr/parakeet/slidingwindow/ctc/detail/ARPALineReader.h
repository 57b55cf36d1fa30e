#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace aurivox::detail {

// Reads a text file line by line in chunks of 65,536 bytes, so a large file is never held
// whole: the buffer keeps only the bytes of chunks read so far that no line has taken yet.
// Lines end at line feeds; the last line needs none. One reader belongs to one thread.
class ARPALineReader {
public:
    static constexpr std::size_t chunkSize = 65536;

    // None when the file cannot be opened for reading (a folder cannot).
    static std::unique_ptr<ARPALineReader> open(const std::filesystem::path& file);
    // Closes the file; an error in closing is ignored.
    ~ARPALineReader();
    ARPALineReader(const ARPALineReader&) = delete;
    ARPALineReader& operator=(const ARPALineReader&) = delete;

    // The next line trimmed of white space and line breaks at both ends; none at the end of
    // the input, and none for a line that is not valid UTF-8 (the caller stops there as at
    // the end). A read error counts as the end of the input.
    std::optional<std::string> readLine();

private:
    explicit ARPALineReader(int descriptor) : descriptor_(descriptor) {}
    static std::optional<std::string> decoded(std::string_view line);

    int descriptor_;
    std::string buffer_;
    std::size_t consumed_ = 0;  // bytes at the front of buffer_ already returned as lines
    bool eof_ = false;
};

}  // namespace aurivox::detail
