#pragma once

#include <string>

namespace mirelo::testing {

// Redirects one of the process's file descriptors (standard error, say) into an unlinked
// temporary file for the object's lifetime, so a test sees exactly the bytes written to the
// real descriptor. C stdio buffers are flushed on both sides of the redirection.
class FdCapture {
public:
    explicit FdCapture(int fd);
    ~FdCapture();
    FdCapture(const FdCapture&) = delete;
    FdCapture& operator=(const FdCapture&) = delete;

    // Puts the original descriptor back (once) and returns everything written meanwhile.
    std::string release();

private:
    void restore();

    int fd_;
    int saved_ = -1;
    int file_ = -1;
};

}  // namespace mirelo::testing
