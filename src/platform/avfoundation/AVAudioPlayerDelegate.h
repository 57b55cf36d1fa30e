#pragma once

namespace platform::avfoundation {

class AVAudioPlayer;

// Told when a player has played its file to the end. Called on the player's own output thread,
// never after the player is destroyed; hop to the main thread before touching views.
class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool successfully) = 0;
};

}  // namespace platform::avfoundation
