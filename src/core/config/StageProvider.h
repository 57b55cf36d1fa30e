#pragma once

#include <optional>

#include "core/config/ExternalCommand.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// Who carries out a pipeline stage: the built-in stage of that id, nobody (the stage is
// skipped), or an external command. JSON: the string "native" or "disabled", or the object
// {"externalCommand": {...}}.
class StageProvider {
public:
    enum class Kind { native, disabled, externalCommand };

    static StageProvider native() { return StageProvider(Kind::native, std::nullopt); }
    static StageProvider disabled() { return StageProvider(Kind::disabled, std::nullopt); }
    static StageProvider externalCommand(ExternalCommand command) {
        return StageProvider(Kind::externalCommand, std::move(command));
    }

    Kind kind() const { return kind_; }
    // The command of an `externalCommand` provider; null for the other kinds.
    const ExternalCommand* command() const { return command_ ? &*command_ : nullptr; }
    ExternalCommand* command() { return command_ ? &*command_ : nullptr; }

    bool operator==(const StageProvider&) const = default;

    platform::foundation::Json toJson() const;
    // Throws JsonError: an unknown string ("Unknown stage provider 'Native'"), an object
    // without "externalCommand", or a command that does not decode.
    static StageProvider fromJson(const platform::foundation::Json& json);

private:
    StageProvider(Kind kind, std::optional<ExternalCommand> command) : kind_(kind), command_(std::move(command)) {}

    Kind kind_;
    std::optional<ExternalCommand> command_;
};

}  // namespace mirelo
