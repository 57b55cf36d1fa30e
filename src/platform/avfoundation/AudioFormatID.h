#pragma once

namespace platform::avfoundation {

// What a written file holds: linear PCM, or AAC (MPEG-4 audio) in an MPEG-4 file.
enum class AudioFormatID {
    linearPCM = 1,
    mpeg4AAC = 2,
};

}  // namespace platform::avfoundation
