#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace mirelo {

// A second start's question to the app holding the instance lock, through its channel
// (InstanceChannel): it connects without waiting and reads the answer whenever it comes.
// `done` runs at most once, on the event loop of the thread that made the question (never
// within the constructor): `shown` or `quitting` as the app answered; `unreachable` when no one
// of this user listens there or the connection ended without an answer. An app that is
// stopped, or whose main thread is held up, answers nothing, and `done` does not run.
class InstanceQuestion : public QObject {
    Q_OBJECT

public:
    enum class Answer { shown, quitting, unreachable };

    InstanceQuestion(const std::filesystem::path& socket, std::function<void(Answer)> done, QObject* parent = nullptr);
    ~InstanceQuestion() override;

private:
    void read();
    void finish(Answer answer);

    std::function<void(Answer)> done_;
    int fd_ = -1;
    std::string received_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace mirelo
