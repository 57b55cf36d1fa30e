/*
 * Keeps one process-wide capture permission in atomics shared by the query, the request and the
 * test setters. The media type is ignored, so audio and video get the same answer. A request made
 * while undecided stores its outcome, which later queries and requests then see.
 */
#include "platform/avfoundation/AVCaptureDevice.h"

#include <atomic>

namespace platform::avfoundation {

namespace {
std::atomic<AVAuthorizationStatus> status{AVAuthorizationStatus::authorized};
std::atomic<bool> requestAnswer{true};
std::atomic<int> prompts{0};
}  // namespace

AVAuthorizationStatus AVCaptureDevice::authorizationStatus(AVMediaType) { return status.load(); }

void AVCaptureDevice::requestAccess(AVMediaType, const std::function<void(bool)>& completion) {
    bool granted = status.load() == AVAuthorizationStatus::authorized;
    if (status.load() == AVAuthorizationStatus::notDetermined) {
        ++prompts;
        granted = requestAnswer.load();
        status.store(granted ? AVAuthorizationStatus::authorized : AVAuthorizationStatus::denied);
    }
    // Invoking an empty std::function throws std::bad_function_call, so a caller may pass none.
    if (completion) completion(granted);
}

void AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus value) { status.store(value); }
void AVCaptureDevice::setRequestAnswerForTesting(bool granted) { requestAnswer.store(granted); }
int AVCaptureDevice::promptCountForTesting() { return prompts.load(); }

}  // namespace platform::avfoundation
