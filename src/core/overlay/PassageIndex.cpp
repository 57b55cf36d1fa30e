/*
 * Builds an in-memory BM25 index and answers queries from it. vault() walks a folder and passes
 * each accepted note to ingest(), which cuts it into paragraphs and stores them through add().
 * add() and search() share one tokenizer, so a query word can match only in the form the index
 * stored. The entries, document frequencies and total length change together under `lock_`, and
 * search() holds that lock while scoring, so the counts it combines belong to the same set of
 * passages.
 */
#include "core/overlay/PassageIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/providers/ExtractiveChatModel.h"
#include "core/stages/FrontMatterReader.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Text;

namespace {

constexpr double k1 = 1.5;
constexpr double b = 0.75;

std::string lowercasedASCII(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of a non-ASCII name can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An exact, case-sensitive comparison: a folder named "inbox" does not match "Inbox" and is
// walked.
bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Trims `characters` (single bytes) from both ends.
std::string_view trimmedOf(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    // Text made up only of `characters` ends here; substr would throw if it were given npos as its
    // start.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

// User-perceived characters, reaching ICU only for text that is not plain ASCII without
// carriage returns (where every byte is one character).
size_t characterCount(std::string_view text) {
    // A carriage return rules out the shortcut because CR LF is two bytes but one user-perceived
    // character.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && byte != '\r';
    });
    return plain ? text.size() : Text::characterCount(text);
}

}  // namespace

const std::vector<std::string>& PassageIndex::skippedDirectories() {
    static const std::vector<std::string> names = {"Inbox", "Processed"};
    return names;
}

const std::vector<std::string>& PassageIndex::skippedFiles() {
    static const std::vector<std::string> names = {"Mirelo Live.md", "live.md"};
    return names;
}

// Passages without content words are dropped by add(), so count() can end up below
// `passages.size()`.
PassageIndex::PassageIndex(const std::vector<Passage>& passages) {
    for (const auto& passage : passages) add(passage);
}

void PassageIndex::add(const Passage& passage, std::string_view extraTerms) {
    std::string indexed = passage.text;
    // The space keeps the last word of the text from fusing with the first extra term into one
    // token.
    indexed.push_back(' ');
    indexed.append(extraTerms);
    const auto terms = ExtractiveChatModel::tokenize(indexed);
    if (terms.empty()) return;

    // The entry keeps the passage as given, without the extra terms, while `length` counts every
    // token, repeats and extra terms included.
    Entry entry{passage, {}, static_cast<int>(terms.size())};
    for (const auto& term : terms) ++entry.counts[term];

    std::lock_guard guard(lock_);
    // Walks the distinct terms, so a word used five times in one passage raises its document
    // frequency by one, not five.
    for (const auto& [term, count] : entry.counts) ++documentFrequency_[term];
    totalLength_ += entry.length;
    entries_.push_back(std::move(entry));
}

std::vector<ScoredPassage> PassageIndex::search(std::string_view query, int limit) const {
    const auto queryTerms = ExtractiveChatModel::tokenize(query);
    // A word repeated in the query is scored once: "budget budget plan" weighs "budget" and "plan"
    // equally often.
    std::vector<std::string> distinct;
    for (const auto& term : queryTerms)
        if (std::find(distinct.begin(), distinct.end(), term) == distinct.end()) distinct.push_back(term);
    if (distinct.empty()) return {};

    std::lock_guard guard(lock_);
    // With no entries the average below would divide by zero.
    if (entries_.empty()) return {};
    const double n = static_cast<double>(entries_.size());
    const double averageLength = std::max(static_cast<double>(totalLength_) / n, 1.0);

    std::vector<double> idf;
    idf.reserve(distinct.size());
    for (const auto& term : distinct) {
        const auto found = documentFrequency_.find(term);
        const double df = found == documentFrequency_.end() ? 0 : found->second;
        // The 1 added inside the logarithm keeps the weight above zero even for a word found in
        // every passage. With n = 10, df = 1 gives ln(7.33), about 1.99, and df = 10 gives
        // ln(1.048), about 0.05; without it the latter would be negative.
        idf.push_back(std::log((n - df + 0.5) / (df + 0.5) + 1));
    }

    std::vector<ScoredPassage> hits;
    for (const auto& entry : entries_) {
        // Longer passages need more occurrences for the same score. At average length norm is 1.5,
        // so one occurrence contributes idf * 2.5 / 2.5; at twice the average it is 1.5 * (0.25 +
        // 1.5) = 2.625, and the factor falls to 2.5 / 3.625, about 0.69.
        const double norm = k1 * (1 - b + b * entry.length / averageLength);
        double score = 0;
        for (size_t i = 0; i < distinct.size(); ++i) {
            const auto found = entry.counts.find(distinct[i]);
            if (found == entry.counts.end()) continue;
            const double tf = found->second;
            score += idf[i] * tf * (k1 + 1) / std::max(tf + norm, std::numeric_limits<double>::min());
        }
        if (score > 0) hits.push_back({entry.passage, score});
    }
    // The scan above follows insertion order, and only a stable sort is guaranteed to keep that
    // order among equal scores.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const ScoredPassage& a, const ScoredPassage& b) { return a.score > b.score; });
    // A negative limit becomes 0 before the cast; cast directly, -1 would turn into a huge size
    // and keep every hit.
    const size_t kept = std::min(hits.size(), static_cast<size_t>(std::max(limit, 0)));
    hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end());
    return hits;
}

int PassageIndex::count() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(entries_.size());
}

std::optional<std::string> PassageIndex::frontmatterTitle(std::string_view frontMatter) {
    for (std::string& title : FrontMatterReader::values(frontMatter, "title"))
        if (!title.empty()) return std::move(title);
    return std::nullopt;
}

// Splits the body at blank lines, carrying the latest heading forward. Text before the first
// heading is indexed with the title alone as extra terms.
void PassageIndex::ingest(std::string_view markdown, const fs::path& file, const Limits& limits) {
    std::string_view body = markdown;
    std::optional<std::string> title;
    if (const auto parts = FrontMatterReader::split(markdown)) {
        title = frontmatterTitle(parts->block);
        body = parts->body;
    }
    if (!title) title = file.stem().string();
    const OverlaySource source = OverlaySource::note(*title, file.string());

    std::string heading;
    size_t start = 0;
    while (start <= body.size()) {
        // Checked before each paragraph, so a note that reaches the cap midway stays partly
        // indexed.
        if (count() >= limits.maxPassages) return;
        size_t end = body.find("\n\n", start);
        if (end == std::string_view::npos) end = body.size();
        const std::string paragraph = Text::trimmed(body.substr(start, end - start));
        // For the last paragraph `end` is the body's size, so `start` moves past it and the loop
        // ends. A body ending in a blank line gets one more round with an empty paragraph, which
        // is skipped.
        start = end + 2;
        if (paragraph.empty()) continue;
        // A heading is not stored as a passage itself; "## Next steps" becomes "Next steps" and is
        // searchable through the paragraphs below it.
        if (paragraph.front() == '#') {
            heading = std::string(trimmedOf(paragraph, "# "));
            continue;
        }
        if (characterCount(paragraph) >= static_cast<size_t>(std::max(limits.minPassageChars, 0)))
            add(Passage{paragraph, source}, *title + " " + heading);
    }
}

std::shared_ptr<PassageIndex> PassageIndex::vault(const fs::path& root, const Limits& limits) {
    auto index = std::make_shared<PassageIndex>();
    std::error_code error;
    // Links to folders are not followed, so a link back up the tree cannot loop.
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
    if (error) return index;

    int notesRead = 0;
    // increment(error) reports a failure instead of throwing; the walk then stops and keeps what
    // was indexed so far.
    for (auto& it = walk; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (index->count() >= limits.maxPassages) break;
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        // Kept apart from `error`, so an entry whose status cannot be read does not end the whole
        // walk.
        std::error_code statusError;
        const bool isFolder = entry.is_directory(statusError);
        if (name.starts_with(".")) {
            // Skipping the entry is not enough: without this call the next increment would still
            // descend into the folder.
            if (isFolder) it.disable_recursion_pending();
            continue;
        }
        if (isFolder) {
            if (contains(skippedDirectories(), name)) it.disable_recursion_pending();
            continue;
        }
        // The extension is compared in lower case, so "Plan.MD" is read too.
        if (lowercasedASCII(entry.path().extension().string()) != ".md") continue;
        if (contains(skippedFiles(), name)) continue;
        // Only plain files: reading a pipe or a device named like a note would never end.
        if (!entry.is_regular_file(statusError)) continue;

        std::error_code sizeError;
        const auto size = entry.file_size(sizeError);
        // When the size cannot be determined the note is still tried; a failing read is caught
        // below.
        if (!sizeError && size > static_cast<std::uintmax_t>(std::max(limits.maxFileBytes, 0))) continue;

        std::string text;
        try {
            text = FileIO::read(entry.path());
        } catch (const std::exception&) {
            continue;
        }
        if (!Text::isValidUtf8(text)) continue;

        // Only notes that passed every check above count, so skipped files do not use up the
        // limit.
        if (notesRead + 1 > limits.maxFiles) break;
        ++notesRead;
        std::error_code pathError;
        // An absolute path keeps the note's source independent of the working directory when
        // `root` is relative; if it cannot be formed, the path from the walk is used.
        fs::path file = fs::absolute(entry.path(), pathError);
        if (pathError) file = entry.path();
        index->ingest(text, file, limits);
    }
    return index;
}

}  // namespace mirelo
