#pragma once

namespace mirelo {

// A demonstration state the documentation renderer puts the controller in before it draws a
// view: watching for calls, in the middle of a recording, or offering a voice to remember.
enum class CapturePose { watching, recording, voiceSuggestion };

}  // namespace mirelo
