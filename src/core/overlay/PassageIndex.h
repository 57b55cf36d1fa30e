#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/overlay/Passage.h"
#include "core/overlay/ScoredPassage.h"

namespace mirelo {

// Word-based search over short passages: Okapi BM25 (k1 1.5, b 0.75) over the content words
// of ExtractiveChatModel::tokenize. The live overlay keeps one for the call (a passage per
// final turn) and builds one from the user's notes with vault().
//
// Thread-safe: one plain mutex guards the entries; tokenizing happens outside it. An index
// only grows. Search scans every entry (no inverted list); the notes index is bounded by
// Limits, which bounds one search.
class PassageIndex {
public:
    struct Limits {
        int maxFiles = 5000;            // notes read and indexed in one walk
        int maxFileBytes = 1'000'000;   // a larger note is skipped unread
        int maxPassages = 20'000;       // the walk stops once the index holds this many
        int minPassageChars = 40;       // user-perceived characters a paragraph needs, after trimming

        static Limits defaults() { return {}; }
        bool operator==(const Limits&) const = default;
    };

    // Folder names never entered and note names never read by the walk, at any depth.
    static const std::vector<std::string>& skippedDirectories();  // "Inbox", "Processed"
    static const std::vector<std::string>& skippedFiles();        // "Mirelo Live.md", "live.md"

    PassageIndex() = default;
    explicit PassageIndex(const std::vector<Passage>& passages);
    PassageIndex(const PassageIndex&) = delete;
    PassageIndex& operator=(const PassageIndex&) = delete;

    // Indexes the passage's text plus `extraTerms` (searched, never shown). A passage whose
    // indexed text has no content words is not stored.
    void add(const Passage& passage, std::string_view extraTerms = {});
    // The at most `limit` best passages for the query, best first; equal scores keep the
    // order they were added in. Empty when nothing shares a content word with the query.
    std::vector<ScoredPassage> search(std::string_view query, int limit) const;
    int count() const;

    // An index of the markdown notes under `root`: every paragraph of at least
    // minPassageChars characters becomes a passage with a note source, with the note's title
    // and current heading as extra terms. Hidden entries, the skipped folders and files, and
    // links to folders are not followed; notes over maxFileBytes, unreadable or not UTF-8 are
    // skipped. Blocking (it reads files); never fails: an unusable folder gives an empty index.
    static std::shared_ptr<PassageIndex> vault(const std::filesystem::path& root, const Limits& limits);

    // The title of a note's front matter: the first non-empty value of a line beginning
    // "title:", read back from its quoting as FrontMatterReader reads it.
    static std::optional<std::string> frontmatterTitle(std::string_view frontMatter);

private:
    struct Entry {
        Passage passage;
        std::unordered_map<std::string, int> counts;
        int length = 0;
    };

    void ingest(std::string_view markdown, const std::filesystem::path& file, const Limits& limits);

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, int> documentFrequency_;
    long long totalLength_ = 0;
};

}  // namespace mirelo
