#pragma once

namespace platform::avfoundation {

// Quality settings of an audio converter, as integers 0 … 127.
struct AVAudioQuality {
    static constexpr int min = 0;
    static constexpr int low = 0x20;
    static constexpr int medium = 0x40;
    static constexpr int high = 0x60;
    static constexpr int max = 0x7F;
};

}  // namespace platform::avfoundation
