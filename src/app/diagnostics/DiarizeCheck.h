#pragma once

#include <string>

namespace mirelo {

// The diarization check: diarizes one audio file with the batch diarizer and prints its speakers and spans.
// Prints its lines on standard output and answers the process's exit status; the entry exits
// with it.
class DiarizeCheck {
public:
    static int perform(const std::string& path);
};

}  // namespace mirelo
