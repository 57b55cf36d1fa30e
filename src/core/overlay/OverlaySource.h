#pragma once

#include <optional>
#include <string>
#include <variant>

namespace mirelo {

// Where an overlay card's or a passage's content comes from: the current call at a time,
// a note of the user's notes folder, or nowhere (an unanswered question). A plain value.
class OverlaySource {
public:
    // Said in this call, in the turn that starts `at` seconds from the start of the recording.
    struct ThisCall {
        double at = 0;
        bool operator==(const ThisCall&) const = default;
    };
    // Taken from a markdown note; `path` is the note file's path in the file system.
    struct Note {
        std::string title;
        std::string path;
        bool operator==(const Note&) const = default;
    };
    struct Unsourced {
        bool operator==(const Unsourced&) const = default;
    };
    using Value = std::variant<ThisCall, Note, Unsourced>;

    static OverlaySource thisCall(double at) { return OverlaySource(ThisCall{at}); }
    static OverlaySource note(std::string title, std::string path) {
        return OverlaySource(Note{std::move(title), std::move(path)});
    }
    static OverlaySource unsourced() { return OverlaySource(Unsourced{}); }

    const Value& value() const { return value_; }

    std::optional<std::string> noteTitle() const;
    std::optional<std::string> notePath() const;
    bool isFromThisCall() const { return std::holds_alternative<ThisCall>(value_); }
    // The call time of a `thisCall` source; none for the others.
    std::optional<double> callTime() const;

    // Same case and equal payloads (times as numbers, title and path as strings).
    bool operator==(const OverlaySource&) const = default;

private:
    explicit OverlaySource(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace mirelo
