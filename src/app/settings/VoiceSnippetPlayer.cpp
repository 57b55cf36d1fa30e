/*
 * Plays one voice clip at a time and tells the observers whenever the playing path is set. play()
 * stops the clip before it and gives the new player a Finish delegate, which passes the clip's end
 * through the main-thread executor to finished(). The generation number and the alive_ token
 * decide whether that end still counts. Starting, stopping, failing and finishing all report
 * through setPlayingPath().
 */
#include "app/settings/VoiceSnippetPlayer.h"

#include <QCoreApplication>

#include <filesystem>
#include <vector>

#include "app/controller/MainThread.h"
#include "engine/support/Log.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/avfoundation/AVAudioPlayerDelegate.h"
#include "platform/foundation/Url.h"

namespace mirelo {

using platform::avfoundation::AVAudioPlayer;

// The delegate of one clip's player: it knows which play it belongs to, so a clip that was
// stopped for another cannot clear the newer clip's mark when its end arrives late.
struct VoiceSnippetPlayer::Finish final : platform::avfoundation::AVAudioPlayerDelegate {
    Finish(platform::foundation::Executor mainThread, std::weak_ptr<VoiceSnippetPlayer*> owner,
           std::uint64_t generation)
        : mainThread(std::move(mainThread)), owner(std::move(owner)), generation(generation) {}

    void audioPlayerDidFinishPlaying(AVAudioPlayer&, bool) override {
        // The task copies owner and generation because this delegate may be gone before it runs;
        // lock() gives null once the owner is destroyed.
        mainThread([owner = owner, generation = generation] {
            if (const auto self = owner.lock()) (*self)->finished(generation);
        });
    }

    platform::foundation::Executor mainThread;
    std::weak_ptr<VoiceSnippetPlayer*> owner;
    std::uint64_t generation;
};

VoiceSnippetPlayer& VoiceSnippetPlayer::shared() {
    static VoiceSnippetPlayer* player = new VoiceSnippetPlayer(  // kept for the whole process
        MainThread::executor(QCoreApplication::instance()), [](const std::string& line) { Log::write(line); });
    return *player;
}

VoiceSnippetPlayer::VoiceSnippetPlayer(platform::foundation::Executor mainThread, LogSink log)
    : mainThread_(std::move(mainThread)), log_(std::move(log)), alive_(std::make_shared<VoiceSnippetPlayer*>(this)) {}

// alive_ goes first, so a queued end finds no owner. The player goes before finish_, which it
// holds as a raw delegate pointer.
VoiceSnippetPlayer::~VoiceSnippetPlayer() {
    alive_.reset();
    player_.reset();
    finish_.reset();
}

void VoiceSnippetPlayer::play(const std::string& path) {
    stop();
    std::error_code error;
    // A missing file still leaves the earlier clip stopped; a failed lookup counts as missing and
    // doesn't throw.
    if (!std::filesystem::exists(path, error)) return;
    const auto generation = ++generation_;
    auto finish = std::make_unique<Finish>(mainThread_, alive_, generation);
    std::unique_ptr<AVAudioPlayer> player;
    try {
        player = std::make_unique<AVAudioPlayer>(platform::foundation::Url::fileURL(path));
    } catch (const std::exception& failure) {
        if (log_)
            log_("voices: clip playback failed (" + std::filesystem::path(path).filename().string() +
                 "): " + failure.what());
        setPlayingPath(std::nullopt);
        return;
    }
    player->setDelegate(finish.get());
    player->prepareToPlay();
    player->play();
    finish_ = std::move(finish);
    player_ = std::move(player);
    setPlayingPath(path);
}

void VoiceSnippetPlayer::stop() {
    if (player_) player_->stop();
    player_.reset();
    finish_.reset();
    setPlayingPath(std::nullopt);
}

// When clip 2 has replaced clip 1, a late finished(1) fails the comparison. stop() leaves
// generation_ as it is, so the player_ check covers an end that arrives after a stop.
void VoiceSnippetPlayer::finished(std::uint64_t generation) {
    // The finished player stays held until the next play or stop.
    if (generation == generation_ && player_) setPlayingPath(std::nullopt);
}

void VoiceSnippetPlayer::setPlayingPath(std::optional<std::string> path) {
    playingPath_ = std::move(path);
    // Observers are called from a copy, so one may add or remove observers without upsetting the
    // loop.
    std::vector<Observer> observers;
    for (const auto& [token, observer] : observers_) observers.push_back(observer);
    for (const auto& observer : observers) observer();
}

int VoiceSnippetPlayer::addObserver(Observer observer) {
    observers_.emplace(++nextToken_, std::move(observer));
    return nextToken_;
}

void VoiceSnippetPlayer::removeObserver(int token) { observers_.erase(token); }

}  // namespace mirelo
