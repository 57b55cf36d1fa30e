// Sessions recorded on other devices, completed once their recordings are processed.
#include <QPointer>

#include "app/controller/AppController.h"

namespace mirelo {

void AppController::reconcileRemoteSessions() {
    if (!sessions_->hasRemoteItems()) return;
    // Both callbacks hold the controller weakly: a reconciliation may outlive it.
    QPointer<AppController> self(this);
    sessions_->reconcileRemote(
        [self](const platform::foundation::Uuid& id) {
            // A recording deleted since (or never imported) needs nothing more.
            if (!self) return true;
            const auto row = self->history_.record(id);
            if (!row) return true;
            return row->status == RecordingRecord::Status::completed || row->status == RecordingRecord::Status::failed;
        },
        [self](RemoteSession::Run run, SessionProfile profile, SessionManager::Done done) {
            if (!self) {
                done();
                return;
            }
            std::vector<platform::foundation::Uuid> ids;
            ids.reserve(run.items.size());
            for (const auto& item : run.items) ids.push_back(item.id);
            ActiveSession session(profile.id, run.startedAt, run.label, std::nullopt, std::move(ids), run.endedAt,
                                  run.reason, std::nullopt);
            self->runSessionCompletion(std::move(session), std::move(profile), std::move(done));
        });
}

}  // namespace mirelo
