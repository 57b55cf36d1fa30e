#include "app/menubar/library/TranscriptAudio.h"

#include <algorithm>

#include "platform/avfoundation/AVFoundationError.h"

namespace mirelo {

using platform::avfoundation::AVAudioPlayer;

TranscriptAudio::TranscriptAudio(QObject* parent, std::chrono::milliseconds tickInterval)
    : QObject(parent), tickInterval_(tickInterval) {}

// The player goes first: once it is destroyed no finish can arrive for a model that is gone.
TranscriptAudio::~TranscriptAudio() {
    dropTicker();
    player_.reset();
}

void TranscriptAudio::load(const platform::foundation::Url& url) {
    stop();
    try {
        auto player = std::make_unique<AVAudioPlayer>(url);
        ++generation_;
        player->setDelegate(this);
        player->prepareToPlay();
        player_ = std::move(player);
        duration_ = player_->duration();
        time_ = 0;
        failure_.reset();
    } catch (const platform::avfoundation::AVFoundationError&) {
        failure_ = QString::fromUtf8(failureText);
        player_.reset();
        duration_ = 0;
    }
    emit changed();
}

void TranscriptAudio::play() {
    if (!player_) return;
    if (!player_->play()) return;
    playing_ = true;
    dropTicker();
    ticker_ = std::make_unique<QTimer>();
    ticker_->setInterval(tickInterval_);
    connect(ticker_.get(), &QTimer::timeout, this, &TranscriptAudio::tick);
    ticker_->start();
    emit changed();
}

void TranscriptAudio::tick() {
    if (!player_ || !player_->isPlaying()) return;
    time_ = player_->currentTime();
    emit changed();
}

void TranscriptAudio::pause() {
    if (player_) player_->pause();
    playing_ = false;
    dropTicker();
    emit changed();
}

void TranscriptAudio::stop() {
    dropTicker();
    if (player_) player_->stop();
    player_.reset();
    playing_ = false;
    time_ = 0;
    duration_ = 0;
    emit changed();
}

void TranscriptAudio::seek(double seconds) {
    if (!player_) return;
    seconds = std::clamp(seconds, 0.0, player_->duration());
    player_->setCurrentTime(seconds);
    time_ = seconds;
    emit changed();
}

void TranscriptAudio::audioPlayerDidFinishPlaying(AVAudioPlayer&, bool) {
    // Runs on the player's thread; the model is touched only on its own. A finish queued just
    // before another file was loaded belongs to a player that is gone and changes nothing.
    const std::uint64_t generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_) return;
            playing_ = false;
            time_ = 0;
            dropTicker();
            emit changed();
        },
        Qt::QueuedConnection);
}

void TranscriptAudio::dropTicker() {
    if (!ticker_) return;
    ticker_->stop();
    ticker_.reset();
}

}  // namespace mirelo
