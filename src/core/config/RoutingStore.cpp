/*
 * Turns a knowledge root's routing file into settings and back, and walks the folder tree for
 * destinations. Loading decodes the file; when that fails, control goes to seed(), which puts the
 * discovered folders into the defaults and may write them through save(). Every write ends in
 * CorruptCopy::replace, which is handed decodeLoss as its test of the file in place. Discovery
 * runs separately through scan(), relativePath() and keywords(), and its results meet the
 * configured destinations only in effectiveDestinations(). The object's members are not changed
 * after construction, so no call depends on an earlier one except through the disk.
 */
#include "core/config/RoutingStore.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "core/config/CorruptCopy.h"
#include "core/config/detail/DecodeLoss.h"
#include "core/config/detail/JsonProblem.h"
#include "core/config/detail/StandardizedPath.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;
using platform::foundation::Text;

namespace {

// The root is depth 0, so "a/b/c/mirelo" is found while listing "a/b/c" at depth 3, but
// "a/b/c/d/mirelo" is not, because "a/b/c/d" would be depth 4.
constexpr int deepestScannedLevel = 3;  // folders at this depth are listed, their children are not scanned

// Expects a name already lower-cased, since the list holds lower-case names and the comparison is
// exact.
bool isExcluded(const std::string& lowerName) {
    return std::find(RoutingStore::excluded.begin(), RoutingStore::excluded.end(), lowerName) !=
           RoutingStore::excluded.end();
}

// Depth-first walk that appends to `found` in whatever order the file system lists entries; the
// caller sorts. An error ends only the folder it occurs in, and what was found elsewhere stays.
void scan(const std::filesystem::path& folder, const std::filesystem::path& root, int depth,
          std::vector<RoutingConfig::Destination>& found) {
    if (depth > deepestScannedLevel) return;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return;
        const std::filesystem::path child = it->path();
        const std::string name = child.filename().string();
        if (name.empty() || name.front() == '.') continue;  // hidden
        std::error_code statusError;
        // is_directory() follows symbolic links, so a link to a folder passes the first test and
        // needs the second; without it a link to a parent folder would be walked again.
        if (!it->is_directory(statusError) || it->is_symlink(statusError) || statusError) continue;
        const std::string lower = Text::lowercased(name);
        if (isExcluded(lower)) continue;
        if (lower == "mirelo") {
            // The path keeps the letter case on disk, while the keywords come from the enclosing
            // folder: "Work/Mirelo" gives the path "Work/Mirelo/" and the keyword "work".
            found.push_back({RoutingStore::relativePath(child, root),
                             RoutingStore::keywords(folder.filename().string())});
            continue;
        }
        scan(child, root, depth + 1, found);
    }
}

void sortByPath(std::vector<RoutingConfig::Destination>& list) {
    // std::string compares bytes as unsigned values, which for UTF-8 is the same as code-point
    // order and agrees with the std::map order in effectiveDestinations().
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
}

RoutingConfig decode(const std::string& bytes, std::vector<std::string>* unreadable = nullptr) {
    return RoutingConfig::fromJson(JsonText::parse(bytes), unreadable);
}


}  // namespace

RoutingStore::RoutingStore(std::filesystem::path knowledgeRoot, Log log, Clock now)
    : knowledgeRoot_(std::move(knowledgeRoot)),
      url_(knowledgeRoot_ / ".mirelo" / "routing.json"),
      log_(std::move(log)),
      now_(std::move(now)) {}

RoutingConfig RoutingStore::loadOrSeed(bool saveSeed) const {
    try {
        return decode(FileIO::read(url_));
    } catch (const std::exception&) {
        // Missing, unreadable or not an object: the seed.
    }
    // Reached for a broken file as well as a missing one; seed() checks for the file itself, so
    // `saveSeed` does not put the seed over a broken one.
    return seed(saveSeed);
}

RoutingStore::Reading RoutingStore::read(const std::optional<std::string>& bytes, bool saveSeed) const {
    if (!bytes) return {seed(saveSeed), std::nullopt};
    Reading reading;
    // The loss is worked out apart from the settings because decode() succeeds with defaults in
    // place of bad members; such a file gives both usable settings and a loss.
    reading.loss = detail::decodeLoss<RoutingConfig>(*bytes);
    try {
        reading.config = decode(*bytes);
    } catch (const std::exception&) {
        reading.config = seed(false);  // there is a file: it is never replaced by the seed
    }
    return reading;
}

RoutingConfig RoutingStore::seed(bool save) const {
    RoutingConfig seed = RoutingConfig::defaultConfig();
    seed.destinations = discover(knowledgeRoot_);
    std::error_code error;
    if (save && !std::filesystem::exists(url_, error)) {
        try {
            // The parameter `save` hides the member function of that name, so the call needs
            // `this->`.
            this->save(seed);
        } catch (const std::exception&) {
            // The seed still holds for this run; the next save tries again.
        }
    }
    return seed;
}

std::optional<std::string> RoutingStore::unreadable() const {
    std::optional<std::string> text;
    try {
        text = FileIO::readIfExists(url_);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    if (!text) return std::nullopt;
    try {
        // Called without a list for unreadable members, so a file that merely lost some of them to
        // defaults counts as usable here and gives no value.
        decode(*text);
    } catch (const JsonError& error) {
        // Where the text goes wrong, in the words the settings notices use.
        return detail::jsonProblem(*text, error);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> RoutingStore::save(const RoutingConfig& config) const {
    const auto folder = url_.parent_path();
    std::error_code error;
    // An existing folder is not an error for create_directories, so every save can call it.
    std::filesystem::create_directories(folder, error);
    if (error) throw FileError("create the folder", folder, error.value());
    const std::string text = JsonText::write(config.toJson(), {.pretty = true, .escapeSlashes = true});
    // decodeLoss is stricter than unreadable(): a single member that fell back to its default
    // already counts as a loss, because writing over the file would drop what the user typed
    // there.
    return CorruptCopy::replace(url_, text, detail::decodeLoss<RoutingConfig>, now_, "routing", log_);
}

std::vector<RoutingStore::Destination> RoutingStore::discover(const std::filesystem::path& knowledgeRoot) {
    // Standardising removes a trailing "/", without which the root's filename() would be empty and
    // a "mirelo" folder directly below it would get no keywords.
    const std::filesystem::path root = detail::standardizedPath(knowledgeRoot.string());
    std::vector<Destination> found;
    scan(root, root, 0, found);
    sortByPath(found);
    return found;
}

std::vector<RoutingStore::Destination> RoutingStore::effectiveDestinations(const RoutingConfig& config) const {
    std::map<std::string, Destination> byPath;
    for (auto& destination : discover(knowledgeRoot_)) byPath.insert_or_assign(destination.path, destination);
    // Runs second so that configured entries win, and the last of several with the same path.
    // Paths are compared as text: "Work/mirelo" and "Work/mirelo/" stay two entries.
    for (const auto& destination : config.destinations) byPath.insert_or_assign(destination.path, destination);
    std::vector<Destination> merged;
    merged.reserve(byPath.size());
    for (auto& [path, destination] : byPath) merged.push_back(std::move(destination));
    return merged;  // std::map orders UTF-8 keys by code point
}

std::string RoutingStore::relativePath(const std::filesystem::path& folder, const std::filesystem::path& root) {
    std::string path = detail::standardizedPath(folder.string());
    const std::string base = detail::standardizedPath(root.string());
    // With root "/home/k", the folder "/home/k/Work/Mirelo" leaves "/Work/Mirelo", which ends as
    // "Work/Mirelo/". The root itself leaves nothing and gives "/".
    if (path.compare(0, base.size(), base) == 0) path.erase(0, base.size());
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos) return "/";
    const size_t last = path.find_last_not_of('/');
    return path.substr(first, last - first + 1) + "/";
}

std::vector<std::string> RoutingStore::keywords(std::string_view folderName) {
    const std::string lower = Text::lowercased(folderName);
    // Discovery does not enter "mirelo" folders, so from there this name can only be that of the
    // root itself.
    if (lower.empty() || lower == "mirelo") return {};
    // "Q3 Client-Work" gives "q3 client-work", "client" and "work"; "q3" has two characters and is
    // dropped. A one-word name is not repeated, because the whole name is already in the list.
    std::vector<std::string> out{lower};
    const auto addWord = [&out](std::string& word, size_t characters) {
        if (characters >= 3 && std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
        word.clear();
    };
    std::string word;
    size_t characters = 0;
    // Length is counted in characters, not bytes, so a two-letter accented word is still too short
    // although it takes four bytes.
    for (const std::string& character : Text::characters(lower)) {
        const std::u32string scalars = Text::scalars(character);
        if (!scalars.empty() && Text::isAlphanumeric(scalars.front())) {
            word += character;
            ++characters;
        } else {
            addWord(word, characters);
            characters = 0;
        }
    }
    // The last word has no separator after it to trigger the call in the loop.
    addWord(word, characters);
    return out;
}

}  // namespace mirelo
