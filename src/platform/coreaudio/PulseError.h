#pragma once

#include <stdexcept>
#include <string>

namespace platform::coreaudio {

// A failure of the audio server: no server to connect to, a source that does not exist, a
// stream the server refused. code() is PulseAudio's error number (PA_ERR_*; 0 when the
// server said nothing more), what() the server's text for it with what was being done.
class PulseError : public std::runtime_error {
public:
    PulseError(int code, const std::string& what);

    // The error numbers callers test for (PA_ERR_NOENTITY, PA_ERR_CONNECTIONREFUSED), and
    // the one for a failure the server gave no number for (PA_ERR_UNKNOWN).
    static const int noSuchEntity;
    static const int connectionRefused;
    static const int unknown;

    int code() const { return code_; }
    // PulseAudio's own text for an error number ("No such entity", ...).
    static std::string text(int code);

private:
    int code_;
};

}  // namespace platform::coreaudio
