#pragma once

#include <string>

namespace mirelo {

// The live diarization check: runs one audio file through the live path (recognizer and streaming diarizer) and prints what it labelled.
// Prints its lines on standard output and answers the process's exit status; the entry exits
// with it.
class LiveDiarizeCheck {
public:
    static int perform(const std::string& path);
};

}  // namespace mirelo
