#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace mirelo {

// The lock that keeps one app per support folder, with or without a session bus: exclusive
// flock(2) locks on the support folder itself and on "instance.lock" inside it, taken before the
// app's start-up touches anything there and held until the process ends (the kernel lets them
// go however the process ends, kill -9 and crashes included).
//
// The lock is taken however it can be: the file is opened for writing where it can be, else
// read-only (a lock works on either); a link in its place is never followed; when the file
// cannot be used at all (another user's, a link, a folder where it should be), the lock on the
// folder keeps a second start out alone; when neither can be locked (a file system without
// locks), nothing is taken and tryTake says so. Every start locks the folder first, so two
// starts exclude each other whatever each could make of the file.
//
// The holder writes its process id into the file, where it can, and the path of its channel
// (InstanceChannel), one per line, for a second start to read; who holds the lock is also read
// from the kernel's list of locks, which a file left by someone else cannot mislead. The
// descriptors are closed on exec, so no program the app starts holds the lock.
class InstanceLock {
public:
    static constexpr const char* fileName = "instance.lock";

    enum class Attempt {
        taken,          // this object holds it now (shortfall() says what of it could not be had)
        heldElsewhere,  // another open of the folder or file holds it (another process, as a rule)
        unavailable,    // neither the folder nor the file can be locked; why: problem()
    };

    // Who holds the lock: its process id and channel, each where known.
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
    // The folder the lock keeps: the file's.
    std::filesystem::path folder() const { return file_.parent_path(); }
    bool held() const { return folderFd_ >= 0 || fileFd_ >= 0; }
    // Tries once, without waiting; creates the folder and the file when missing. Once taken,
    // the file holds this process's id where it can be written.
    Attempt tryTake();
    // After `unavailable`: why nothing could be locked.
    const std::string& problem() const { return problem_; }
    // After `taken`: what of the lock could not be used and what stands in for it, as a
    // sentence for the log; empty when all of it was.
    const std::string& shortfall() const { return shortfall_; }
    // Adds the path of this process's channel to the file (while held, where it can be written).
    void recordChannel(const std::filesystem::path& channel);
    // Who holds it now.
    Holder holder() const;
    // Keeps the lock held until the process ends, whatever becomes of this object.
    void keepUntilExit() { kept_ = true; }

private:
    void record();
    void release();

    std::filesystem::path file_;
    int folderFd_ = -1;
    int fileFd_ = -1;
    bool writable_ = false;
    bool kept_ = false;
    std::optional<std::filesystem::path> channel_;
    std::string problem_;
    std::string shortfall_;
};

}  // namespace mirelo
