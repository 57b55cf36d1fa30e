// The live transcript of a recording in progress: its note, one live transcriber per track,
// the live diarizer of a room, and the turns and partial words they deliver.
#include <mutex>

#include "app/controller/AppController.h"
#include "core/config/Locations.h"
#include "engine/stages/LiveDiarizer.h"
#include "engine/stages/LiveTranscript.h"
#include "engine/support/Log.h"
#include "platform/foundation/DetachedTask.h"

namespace mirelo {

using platform::foundation::Date;

// One recording's live note with the transcribers and the diarizer that feed it. Turns that
// arrive while a stop finishes the transcribers still go to this note, before its end. A note
// whose predecessor is still finishing opens only once that one's end is written, so the
// shared files never show an older piece over the recording in progress.
//
// Main thread, except `lifecycle` and `finishing`, which the workers that start and finish
// the transcribers share: a start and the finish never overlap, and nothing starts once the
// finish has begun.
struct AppController::LiveSession {
    using Write = std::function<void(LiveTranscript&)>;

    std::unique_ptr<LiveTranscript> note;
    std::shared_ptr<LiveTrackTranscriber> mic;
    std::shared_ptr<LiveTrackTranscriber> system;
    std::shared_ptr<LiveDiarizer> diarizer;
    std::weak_ptr<Recorder> recorder;
    std::weak_ptr<SystemAudioCapturer> capturer;
    Date since;  // the recording's start, which the system track's first sample is measured from
    // When the system track's first sample came, kept at the stop for the turns still to come.
    std::optional<Date> systemFirstSample;

    bool open = false;
    bool ended = false;  // its end has been asked for
    std::vector<Write> waiting;
    std::shared_ptr<LiveSession> next;  // opens once this one's end is written

    std::mutex lifecycle;
    bool finishing = false;  // under lifecycle

    void write(Write change) {
        if (open)
            change(*note);
        else
            waiting.push_back(std::move(change));
    }
    bool done() const { return open && ended; }
    void openNote() {
        open = true;
        auto writes = std::move(waiting);
        waiting.clear();
        for (auto& change : writes) change(*note);
        passOn();
    }
    void end() {
        ended = true;
        write([](LiveTranscript& transcript) { transcript.end(); });
        passOn();
    }
    void passOn() {
        if (!done() || !next) return;
        auto following = std::move(next);
        next.reset();
        following->openNote();
    }
};

LiveTrackTranscriber::Services AppController::liveServices(bool systemTrack) const {
    if (options_.liveTranscriberServices) return options_.liveTranscriberServices(systemTrack);
    auto services = LiveTrackTranscriber::Services::standard();
    services.log = [sink = mixerLog()](std::string_view line) { sink(std::string(line)); };
    return services;
}

void AppController::startLiveTranscript(const std::shared_ptr<Recorder>& recorder, const std::string& title,
                                        Date startedAt, const std::vector<std::string>& windowTitles) {
    auto micServices = liveServices(false);
    if (!micServices.backend) return;  // no recognizer here: the capture runs without a live note

    auto session = std::make_shared<LiveSession>();
    session->recorder = recorder;
    session->since = state_.since().value_or(startedAt);
    const std::filesystem::path root = Locations::expand(config_.destinations.knowledgeRoot, *options_.environment);
    LiveTranscript::Clock clock = options_.clock ? options_.clock : LiveTranscript::Clock(Date::now);
    session->note = std::make_unique<LiveTranscript>(root, supportDir_, std::move(clock));
    session->write([title, startedAt, windowTitles](LiveTranscript& note) { note.begin(title, startedAt, windowTitles); });
    if (finishing_ && !finishing_->done())
        finishing_->next = session;
    else
        session->openNote();
    live_ = session;
    // What capture supervision asks of the live note of the recording in progress (hooks
    // installed by someone else stay).
    if (!hasLiveSystemTranscriber) hasLiveSystemTranscriber = [this] { return live_ && live_->system; };
    if (!retitleLiveTranscript)
        retitleLiveTranscript = [this](const std::string& newTitle) {
            if (live_) live_->write([newTitle](LiveTranscript& note) { note.retitle(newTitle); });
        };

    if (config_.micRecordsARoom && !recordingIsCall_) {
        const double sensitivity = config_.roomVoiceSensitivity;
        session->diarizer = std::make_shared<LiveDiarizer>(
            sensitivity > 0 ? std::optional<float>(static_cast<float>(sensitivity)) : std::nullopt,
            static_cast<float>(config_.nameMatchConfidence), config_.rememberVoices, 120.0,
            [sink = mixerLog()](const std::string& line) { sink(line); });
        platform::foundation::DetachedTask::start(platform::foundation::TaskPriority::utility,
                                                  [diarizer = session->diarizer] { diarizer->start(); });
    }

    // The callbacks come on the transcriber's collector thread: a room's label is asked there,
    // in turn order, and the turn then goes to the main thread.
    const QPointer<QObject> guard(this);
    const std::weak_ptr<LiveSession> weakSession = session;
    const std::weak_ptr<LiveDiarizer> weakDiarizer = session->diarizer;
    auto onSegment = [guard, self = this, weakSession, weakDiarizer](const TranscribedSegment& segment) {
        std::string speaker = "Me";
        if (auto diarizer = weakDiarizer.lock())
            if (auto label = diarizer->label(segment.start, segment.end)) speaker = *label;
        MainThread::post(guard, [self, weakSession, speaker, segment] {
            if (auto live = weakSession.lock()) self->deliverTurn(live, speaker, segment.start, segment.text);
        });
    };
    auto onPartial = [guard, self = this, weakSession](const std::string& text) {
        MainThread::post(guard, [self, weakSession, text] {
            if (auto live = weakSession.lock()) self->deliverPartial(live, "Me", text);
        });
    };
    session->mic = std::make_shared<LiveTrackTranscriber>(std::move(onSegment), std::move(onPartial), std::move(micServices));

    startOverlay();

    const bool room = session->diarizer != nullptr;
    workers_.run(
        [session, mic = session->mic] {
            std::lock_guard lock(session->lifecycle);
            return !session->finishing && mic->start();
        },
        [this, session, room](WorkerThreads::Outcome<bool> started) {
            if (session != live_) return;  // stopped meanwhile: the finish has it
            if (!started.value.value_or(false)) {
                session->mic.reset();
                session->diarizer.reset();
                return;
            }
            if (auto recorder = session->recorder.lock())
                recorder->setOnBuffer([mic = std::weak_ptr<LiveTrackTranscriber>(session->mic),
                                       diarizer = std::weak_ptr<LiveDiarizer>(session->diarizer)](
                                          const platform::avfoundation::AVAudioPCMBuffer& buffer) {
                    if (auto transcriber = mic.lock()) transcriber->feed(buffer);
                    if (auto labels = diarizer.lock()) labels->feed(buffer);
                });
            log(std::string("live: mic track streaming to live.md") + (room ? " (room: naming voices live)" : ""));
        });
}

void AppController::attachLiveSystemTranscriber(const std::shared_ptr<SystemAudioCapturer>& capturer) {
    const auto session = live_;
    if (!session) return;
    auto services = liveServices(true);
    if (!services.backend) return;
    session->capturer = capturer;

    const QPointer<QObject> guard(this);
    const std::weak_ptr<LiveSession> weakSession = session;
    const std::weak_ptr<SystemAudioCapturer> weakCapturer = capturer;
    auto onSegment = [guard, self = this, weakSession, weakCapturer](const TranscribedSegment& segment) {
        MainThread::post(guard, [self, weakSession, weakCapturer, segment] {
            const auto live = weakSession.lock();
            if (!live) return;
            // The system track is timed from its own first sample.
            auto first = live->systemFirstSample;
            if (!first)
                if (const auto capturer = weakCapturer.lock()) first = capturer->firstSampleAt();
            const double start = segment.start + (first ? first->secondsSince(live->since) : 0.0);
            self->deliverTurn(live, "Others", start, segment.text);
        });
    };
    auto onPartial = [guard, self = this, weakSession](const std::string& text) {
        MainThread::post(guard, [self, weakSession, text] {
            if (auto live = weakSession.lock()) self->deliverPartial(live, "Others", text);
        });
    };
    session->system =
        std::make_shared<LiveTrackTranscriber>(std::move(onSegment), std::move(onPartial), std::move(services));

    workers_.run(
        [session, system = session->system] {
            std::lock_guard lock(session->lifecycle);
            return !session->finishing && system->start();
        },
        [this, session, capturer](WorkerThreads::Outcome<bool> started) {
            if (session != live_) return;
            if (!started.value.value_or(false)) {
                session->system.reset();
                return;
            }
            capturer->setOnSampleBuffer([system = std::weak_ptr<LiveTrackTranscriber>(session->system)](
                                            const platform::avfoundation::CMSampleBuffer& sampleBuffer) {
                if (auto transcriber = system.lock())
                    if (auto buffer = pcmBuffer(sampleBuffer)) transcriber->feed(std::move(*buffer));
            });
            log("live: system track streaming to live.md");
        });
}

void AppController::appendLiveTurn(const std::string& speaker, double start, const std::string& text) {
    lastLiveTurnAt_ = now();
    if (live_) live_->write([=](LiveTranscript& note) { note.append(speaker, start, text); });
    if (auto engine = overlayEngine_)
        MainThread::post(this, [engine, speaker, start, text] { engine->ingest(speaker, start, text); });
}

void AppController::showLivePartial(const std::string& speaker, const std::string& text) {
    if (live_) live_->write([=](LiveTranscript& note) { note.setPartial(speaker, text); });
    if (overlayVisible_) overlayPanel().model().setPartial(text);
}

void AppController::deliverTurn(const std::shared_ptr<LiveSession>& session, const std::string& speaker, double start,
                                const std::string& text) {
    if (session == live_) {
        appendLiveTurn(speaker, start, text);
        return;
    }
    // A piece that has stopped: its own note, not the next piece's, and no stall check.
    session->write([=](LiveTranscript& note) { note.append(speaker, start, text); });
}

void AppController::deliverPartial(const std::shared_ptr<LiveSession>& session, const std::string& speaker,
                                   const std::string& text) {
    if (session == live_) {
        showLivePartial(speaker, text);
        return;
    }
    session->write([=](LiveTranscript& note) { note.setPartial(speaker, text); });
}

void AppController::finishLiveTranscript() {
    stopOverlay();
    auto session = std::move(live_);
    live_.reset();
    if (!session) return;  // no live transcript here

    // Late buffers have nowhere to go.
    if (auto recorder = session->recorder.lock()) recorder->setOnBuffer({});
    if (auto capturer = session->capturer.lock()) {
        capturer->setOnSampleBuffer({});
        session->systemFirstSample = capturer->firstSampleAt();
    }
    auto mic = std::move(session->mic);
    auto system = std::move(session->system);
    session->mic.reset();
    session->system.reset();
    session->diarizer.reset();  // released without a finish of its own
    finishing_ = session;

    // Both transcribers deliver what they still hold (main-thread turns queued ahead of the
    // continuation), then the note ends.
    workers_.run(
        [session, mic, system] {
            std::lock_guard lock(session->lifecycle);
            session->finishing = true;
            if (mic) mic->finish();
            if (system) system->finish();
        },
        [this, session](WorkerThreads::Outcome<std::monostate>) { endLiveSession(session); });
}

void AppController::endLiveSession(const std::shared_ptr<LiveSession>& session) {
    session->end();
    if (finishing_ == session && session->done()) finishing_.reset();
}

}  // namespace mirelo
