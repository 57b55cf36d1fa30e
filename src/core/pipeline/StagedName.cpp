#include "core/pipeline/StagedName.h"

#include <algorithm>
#include <string>

#include "platform/foundation/FileError.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

namespace {

constexpr std::string_view marker = ".filing-";
constexpr std::size_t digits = 8;

}  // namespace

std::filesystem::path StagedName::beside(const std::filesystem::path& target) {
    const std::string unique = platform::foundation::Uuid::random().string().substr(0, digits);
    const std::string file = target.filename().string();
    // Appended piece by piece: GCC's -Wrestrict misreads the inlined "." + string + … chain.
    std::string staged;
    staged.reserve(1 + file.size() + marker.size() + unique.size());
    staged.push_back('.');
    staged.append(file).append(marker).append(unique);
    return target.parent_path() / staged;
}

bool StagedName::is(std::string_view name) {
    const auto hex = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
    };
    if (name.size() > 11 && name.substr(name.size() - 11, 5) == ".tmp-") name = name.substr(0, name.size() - 11);
    if (name.size() < 1 + 1 + marker.size() + digits || name.front() != '.') return false;
    const std::string_view tail = name.substr(name.size() - marker.size() - digits);
    return tail.starts_with(marker) && hex(tail.substr(marker.size()));
}

std::string StagedName::shownAs(std::string text, const std::filesystem::path& staged,
                                const std::filesystem::path& target) {
    // The longer mention first: a path holds the name.
    for (const auto& [hidden, shown] : {std::pair{staged.string(), target.string()},
                                        std::pair{staged.filename().string(), target.filename().string()}}) {
        if (hidden.empty()) continue;
        for (std::size_t at = text.find(hidden); at != std::string::npos; at = text.find(hidden, at + shown.size())) {
            std::size_t length = hidden.size();
            // An atomic write's temporary: the staged name, ".tmp-" and six characters.
            if (text.compare(at + length, 5, ".tmp-") == 0 && text.size() >= at + length + 11) length += 11;
            text.replace(at, length, shown);
        }
    }
    return text;
}

void StagedName::writing(const std::filesystem::path& staged, const std::filesystem::path& target,
                         const std::function<void()>& write) {
    try {
        write();
    } catch (const platform::foundation::FileError& error) {
        throw platform::foundation::FileError(shownAs(error.what(), staged, target), error.errorNumber());
    }
}

}  // namespace mirelo
