#pragma once

#include <optional>
#include <string>

namespace mirelo {

// A file the user owns that the app reads again while it runs (routing.json before each filing,
// re-sort and settings view; config.json where the session kinds are looked up). It tells the
// reads that bring something new from those that do not, and keeps a read that did not come in
// full from replacing what is in force:
//
// - the bytes last seen (read, or written by the app): nothing new;
// - bytes that read in full: taken up;
// - bytes that do not: the first read of the file takes them as well as they read (nothing is
//   in force yet); every later one keeps what is in force. Either way the file counts as
//   damaged until it reads in full again or the app writes it, and the user is told once for
//   each such change (the same damaged bytes seen again tell nothing).
//
// A missing file is no damage: it reads as what its owner seeds. A file that exists but cannot
// be read at all is damage, told once per reason. Plain state: its owner's thread only.
class ReadBack {
public:
    // What the bytes of the file now are, or none when there is no file.
    using Bytes = std::optional<std::string>;

    struct Outcome {
        // Replace the state in force by what was read.
        bool take = false;
        // Why the file did not read in full; only the first time this change is seen.
        std::optional<std::string> notice;
    };

    // Whether `bytes` differ from what was last seen (always, before the first read).
    bool changed(const Bytes& bytes) const { return !seen_ || bytes != bytes_ || unreadable_; }

    // One read: `loss` says why `bytes` did not read in full (none: they did).
    Outcome see(const Bytes& bytes, const std::optional<std::string>& loss);
    // A file that is there but could not be read at all, for `reason`.
    Outcome seeUnreadable(const std::string& reason);

    // The app wrote the file itself (or found it as it left it): it reads in full from now on.
    void wrote(Bytes bytes);
    // Another file takes this one's place (another knowledge root): the next read is a first one.
    void forget() { *this = ReadBack(); }

    // Why the file on disk does not read in full, while it has neither read again nor been
    // written since.
    const std::optional<std::string>& damage() const { return damage_; }

private:
    bool seen_ = false;
    bool unreadable_ = false;
    Bytes bytes_;
    std::optional<std::string> damage_;
};

}  // namespace mirelo
