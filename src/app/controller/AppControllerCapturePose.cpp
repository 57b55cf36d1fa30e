// The documentation pose: the published state a picture of the app shows, set without
// recording, touching a device, a file or the history.
#include "app/controller/AppController.h"

namespace mirelo {

namespace {

// How long the posed recording has been running: 11 minutes 16 seconds.
constexpr double posedRecordingSeconds = 676;

const std::vector<float>& posedLevels() {
    static const std::vector<float> levels{0.14f, 0.29f, 0.22f, 0.41f, 0.63f, 0.48f, 0.35f,
                                           0.44f, 0.67f, 0.74f, 0.52f, 0.38f, 0.27f, 0.33f};
    return levels;
}

SpeakerSuggestion posedSuggestion(platform::foundation::Date now) {
    SpeakerSuggestion suggestion;
    suggestion.id = platform::foundation::Uuid::random();
    suggestion.name = "Priya";
    suggestion.label = "Speaker 2";
    suggestion.sourceTitle = "Onboarding flow review";
    suggestion.suggestedAt = now;
    suggestion.affiliation = "Northwind Labs";
    return suggestion;
}

}  // namespace

void AppController::poseForCapture(CapturePose pose) {
    publish(voiceSuggestions_, std::vector<SpeakerSuggestion>{});
    switch (pose) {
        case CapturePose::watching:
            setState(State::armed());
            break;
        case CapturePose::recording:
            setState(State::recording(now().adding(-posedRecordingSeconds)));
            publish(levels_, posedLevels());
            publish(inputLevel_, 0.52f);
            break;
        case CapturePose::voiceSuggestion:
            setState(State::armed());
            publish(voiceSuggestions_, std::vector<SpeakerSuggestion>{posedSuggestion(now())});
            break;
    }
}

}  // namespace mirelo
