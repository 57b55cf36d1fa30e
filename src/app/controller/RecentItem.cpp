/*
 * Copies a history row into the form the lists show, working out the few fields that depend on its
 * status or files.
 */
#include "app/controller/RecentItem.h"

#include <filesystem>

namespace mirelo {

RecentItem RecentItem::from(const RecordingRecord& row) {
    RecentItem item;
    item.id = row.id;
    item.title = row.title;
    item.destination = row.destination;
    item.when = row.recordedAt;
    item.status = row.status;
    item.path = row.documentURL();
    std::error_code error;
    // The disk is touched only for failed rows with an audio path. With the error_code overload, a
    // path that cannot be checked counts as not retryable instead of throwing.
    item.retryable = row.status == RecordingRecord::Status::failed && row.audioPath &&
                     std::filesystem::exists(*row.audioPath, error);
    item.isCall = row.isCall;
    item.callKey = row.callKey;
    item.isEmpty = row.isEmpty();
    if (row.status == RecordingRecord::Status::failed) item.errorText = row.errorText;
    return item;
}

}  // namespace mirelo
