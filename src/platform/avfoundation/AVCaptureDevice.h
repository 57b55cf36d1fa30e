#pragma once

#include <functional>

#include "platform/avfoundation/AVAuthorizationStatus.h"
#include "platform/avfoundation/AVMediaType.h"

namespace platform::avfoundation {

// Capture-device authorisation. Linux has no microphone permission, so the status is
// `authorized` unless a test sets another one; a request made while it is `notDetermined`
// answers with the test's chosen answer (granted by default) and settles the status.
// Callable from any thread.
class AVCaptureDevice {
public:
    static AVAuthorizationStatus authorizationStatus(AVMediaType mediaType);
    // Calls `completion` with the answer before returning. Asked only when the status is
    // `notDetermined`; otherwise the answer is whether the status is `authorized`.
    static void requestAccess(AVMediaType mediaType, const std::function<void(bool granted)>& completion);

    // For tests: the status reported from now on, and how a request is answered.
    static void setAuthorizationStatusForTesting(AVAuthorizationStatus status);
    static void setRequestAnswerForTesting(bool granted);
    // How many requests were answered while the status was `notDetermined` (a prompt shown).
    static int promptCountForTesting();
};

}  // namespace platform::avfoundation
