#pragma once

namespace platform::avfoundation {

// Where an asset writer is in its life: made (unknown), writing after startWriting(),
// completed after finishWriting(), failed (error() says why) or cancelled.
enum class AVAssetWriterStatus { unknown = 0, writing, completed, failed, cancelled };

}  // namespace platform::avfoundation
