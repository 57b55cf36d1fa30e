#include "core/pipeline/StagedName.h"

#include <algorithm>
#include <string>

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

}  // namespace mirelo
