#include "core/config/ReadBack.h"

namespace mirelo {

ReadBack::Outcome ReadBack::see(const Bytes& bytes, const std::optional<std::string>& loss) {
    if (!changed(bytes)) return {};
    const bool first = !seen_;
    seen_ = true;
    unreadable_ = false;
    bytes_ = bytes;
    if (!loss) {
        damage_.reset();
        return {.take = true, .notice = std::nullopt};
    }
    damage_ = loss;
    return {.take = first, .notice = loss};
}

ReadBack::Outcome ReadBack::seeUnreadable(const std::string& reason) {
    // Bytes that could not be read cannot be compared: the reason stands for them, so the same
    // failure again tells nothing new.
    if (seen_ && unreadable_ && damage_ == reason) return {};
    const bool first = !seen_;
    seen_ = true;
    unreadable_ = true;
    bytes_.reset();
    damage_ = reason;
    return {.take = first, .notice = reason};
}

void ReadBack::wrote(Bytes bytes) {
    seen_ = true;
    unreadable_ = false;
    bytes_ = std::move(bytes);
    damage_.reset();
}

}  // namespace mirelo
