#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// The audio copies that go with a filed note when it is deleted or re-sorted.
//
// The filing puts a recording's audio beside its note under the note's base name (numbered
// with it) and the recording's extension: m4a, caf, or the one an imported file kept. So a copy
// is a regular file directly beside the note with the note's base name and one of those
// extensions. When a transcript stage named the note and gave no slug, the filing names the copy
// after the recording's own audio instead; such a copy counts when the note's "audio_file" line
// names exactly that name (under the note's number, unless the row's audio already is the copy
// beside the note, as a re-sort leaves it) and the history row's audio says it is this
// recording's.
//
// The front matter alone never makes a file go: whatever it names (a document, another note's
// audio, a link, a path elsewhere) stays where it is. Links and folders never count. Reads the
// note's folder and the note; safe on any thread.
class FiledAudio {
public:
    // The extensions a filed audio copy has, lower-case, in the order their copies are listed.
    static const std::vector<std::string>& extensions();

    // The copies, each once: the one the note's "audio_file" line names first when it is among
    // them, then the others by extension. `ownAudio` is the recording's audio as its history row
    // has it, if any. The note itself is never among them.
    static std::vector<std::filesystem::path> of(const std::filesystem::path& note,
                                                 const std::optional<std::filesystem::path>& ownAudio = std::nullopt);

    // What the note's "audio_file" and "audio_path" lines name that exists but is neither among
    // `copies` nor the note: what stays where it is. Names are read beside the note (a path as
    // written when absolute). A note that cannot be read names nothing.
    static std::vector<std::filesystem::path> namedOthers(const std::filesystem::path& note,
                                                          const std::vector<std::filesystem::path>& copies);

    // What the "audio_file" line of the note's text says (read back from its quoting), if any.
    static std::optional<std::string> audioFileName(std::string_view text);
};

}  // namespace mirelo
