#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// The audio copies a filed note names: the file its "audio_file" front-matter line names
// beside it (persist files the audio under the note's number and the recording's extension,
// whatever that is: m4a, caf, wav, mp3, ...), the file its "audio_path" line names when that
// lies beside it, and the copies an older filing put beside it under the note's own name with
// "m4a" or "caf". Only files in the note's own folder count, and never a markdown file, so a
// hand-edited line never reaches another folder of the user's or another note. Reads the
// note; safe on any thread.
class FiledAudio {
public:
    // Those that are files (or links to files), each once, in that order;
    // the note itself is never among them. A note that cannot be read names only its siblings.
    static std::vector<std::filesystem::path> of(const std::filesystem::path& note);
    // The same for a note's text already read.
    static std::vector<std::filesystem::path> named(const std::filesystem::path& note, std::string_view text);
    // What the "audio_file" line of the note's text says (read back from its quoting), if any.
    static std::optional<std::string> audioFileName(std::string_view text);
    // Whether `file` lies directly in the note's folder (its folders resolved) and is not the note.
    static bool beside(const std::filesystem::path& note, const std::filesystem::path& file);
};

}  // namespace mirelo
