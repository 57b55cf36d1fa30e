/*
 * Swaps a descriptor for a temporary file and swaps it back, either in release() or in the
 * destructor, whichever comes first.
 */
#include "support/FdCapture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace mirelo::testing {

FdCapture::FdCapture(int fd) : fd_(fd) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirelo-capture-XXXXXX").string();
    file_ = ::mkstemp(pattern.data());
    if (file_ < 0) throw std::runtime_error("mkstemp failed");
    ::unlink(pattern.c_str());
    // Text buffered before the capture must go to the original target, not into the file.
    std::fflush(nullptr);
    saved_ = ::dup(fd_);
    if (saved_ < 0 || ::dup2(file_, fd_) < 0) throw std::runtime_error("cannot redirect the descriptor");
}

FdCapture::~FdCapture() {
    restore();
    if (file_ >= 0) ::close(file_);
}

void FdCapture::restore() {
    // A saved_ of -1 means nothing is left to restore, so the destructor does not redirect again
    // after release().
    if (saved_ < 0) return;
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    saved_ = -1;
}

std::string FdCapture::release() {
    restore();
    std::string text;
    if (file_ < 0) return text;
    char chunk[4096];
    for (off_t offset = 0;;) {
        // The redirected descriptor shares its offset with file_ and left it after the last write,
        // so reading starts from an explicit offset.
        const ssize_t got = ::pread(file_, chunk, sizeof chunk, offset);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
        offset += got;
    }
    return text;
}

}  // namespace mirelo::testing
