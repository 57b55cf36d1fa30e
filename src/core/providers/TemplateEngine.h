#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ExternalCommand.h"
#include "core/pipeline/PipelineContext.h"

namespace mirelo {

// Fills the "${name}" placeholders of a user-configured command from a table of texts.
// Pure functions; any thread.
//
// Values go in as they are: the command runs without a shell, so they stay data. The one
// exception is a shell's script: when the executable's base name is sh, bash, dash or zsh,
// the script argument that follows its -c option (also inside a cluster such as -lc or -ec)
// is shell code, and each value substituted into it is inserted as one single-quoted word,
// so a title holding "$(...)" or quotes stays text. Scripts that want a value as part of a
// larger word, or inside their own quotes, read it from its MIRELO_* variable instead.
class TemplateEngine {
public:
    using Variables = std::map<std::string, std::string>;

    // The variables of a pipeline context: audioURL, archivedAudioURL, transcriptURL,
    // summaryURL, activeApp, activeAppBundleID, startedAt, durationSeconds, scratchDir,
    // routingJSON. Every name is present; a missing value is "".
    static Variables variables(const PipelineContext& context);

    // Every "${name}" whose name is in the table is replaced by its value; other placeholders
    // and a "$" without braces stay as written. One pass from left to right: text that a value
    // brings in is never searched for placeholders itself.
    static std::string substitute(std::string_view text, const Variables& variables);

    // The command with its executable, arguments, working directory and environment values
    // filled; environment names, argument order and the time-out unchanged. A shell's script
    // argument gets its values quoted (above).
    static ExternalCommand resolve(const ExternalCommand& command, const Variables& variables);

    // The arguments alone, filled as resolve() fills them for the given (already filled)
    // executable.
    static std::vector<std::string> resolveArguments(std::string_view executable,
                                                     const std::vector<std::string>& arguments,
                                                     const Variables& variables);

    // "MIRELO_" followed by the name in upper case: audioURL gives MIRELO_AUDIOURL.
    static std::string environmentName(std::string_view variable);

    // The text as one single-quoted word of sh, bash, dash and zsh: 'it'\''s'.
    static std::string shellQuoted(std::string_view value);
};

}  // namespace mirelo
