#include "platform/avfoundation/AVAudioPlayer.h"

#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

struct AVAudioPlayer::State {
    foundation::Url url;
    AVAudioPlayerDelegate* delegate = nullptr;
};

AVAudioPlayer::AVAudioPlayer(const foundation::Url& contentsOf) : state_(std::make_unique<State>()) {
    state_->url = contentsOf;
    throw AVFoundationError(AVFoundationError::Code::fileFormatNotRecognized, "playback is not available");
}

AVAudioPlayer::~AVAudioPlayer() = default;

void AVAudioPlayer::setDelegate(AVAudioPlayerDelegate* delegate) { state_->delegate = delegate; }
AVAudioPlayerDelegate* AVAudioPlayer::delegate() const { return state_->delegate; }
bool AVAudioPlayer::prepareToPlay() { return false; }
bool AVAudioPlayer::play() { return false; }
void AVAudioPlayer::pause() {}
void AVAudioPlayer::stop() {}
bool AVAudioPlayer::isPlaying() const { return false; }
double AVAudioPlayer::duration() const { return 0; }
double AVAudioPlayer::currentTime() const { return 0; }
void AVAudioPlayer::setCurrentTime(double) {}
const foundation::Url& AVAudioPlayer::url() const { return state_->url; }

}  // namespace platform::avfoundation
