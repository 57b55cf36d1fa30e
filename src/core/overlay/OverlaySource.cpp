/*
 * Each accessor asks `std::get_if` for its own case of the stored variant and returns a copy of
 * that payload field, or none when another case is held.
 */
#include "core/overlay/OverlaySource.h"

namespace mirelo {

std::optional<std::string> OverlaySource::noteTitle() const {
    if (const auto* note = std::get_if<Note>(&value_)) return note->title;
    return std::nullopt;
}

std::optional<std::string> OverlaySource::notePath() const {
    if (const auto* note = std::get_if<Note>(&value_)) return note->path;
    return std::nullopt;
}

std::optional<double> OverlaySource::callTime() const {
    if (const auto* call = std::get_if<ThisCall>(&value_)) return call->at;
    return std::nullopt;
}

}  // namespace mirelo
