#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace mirelo {

// The lock that keeps one app per support folder, with or without a session bus: an exclusive
// flock(2) on "instance.lock" in the support folder, taken before the app's start-up touches
// anything there and held until the process ends (the kernel lets it go however the process
// ends, kill -9 and crashes included). The holder writes its process id into the file and,
// once it answers there, the path of its channel (InstanceChannel), one per line, for a second
// start to read. The descriptor is closed on exec, so no program the app starts holds the lock.
class InstanceLock {
public:
    static constexpr const char* fileName = "instance.lock";

    enum class Attempt {
        taken,          // this object holds it now
        heldElsewhere,  // another open of the file holds it (another process, as a rule)
        unavailable,    // the file cannot be made or locked; why: problem()
    };

    // What the file says: the holder's process id and channel, each when written.
    struct Holder {
        std::optional<pid_t> pid;
        std::optional<std::filesystem::path> channel;
    };

    explicit InstanceLock(std::filesystem::path file);
    // Lets the lock go, unless keepUntilExit() was called.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const std::filesystem::path& file() const { return file_; }
    bool held() const { return fd_ >= 0; }
    // Tries once, without waiting; creates the file and its folder when missing. Once taken,
    // the file holds this process's id.
    Attempt tryTake();
    const std::string& problem() const { return problem_; }
    // Adds the path of this process's channel to the file (while held).
    void recordChannel(const std::filesystem::path& channel);
    // What the file says now.
    Holder holder() const;
    // Keeps the lock held until the process ends, whatever becomes of this object.
    void keepUntilExit() { kept_ = true; }

private:
    void record();

    std::filesystem::path file_;
    int fd_ = -1;
    bool kept_ = false;
    std::optional<std::filesystem::path> channel_;
    std::string problem_;
};

}  // namespace mirelo
