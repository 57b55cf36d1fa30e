/*
 * Turns a tokenizer.json into lookup tables and uses them to turn text into ids. The public
 * constructor parses and checks the file, then hands the tree to the private one, which compiles
 * the split pattern and fills the vocabulary, the merge ranks and the added tokens. The encoder
 * runs each regex match through the byte mapping and the merges before looking up its symbols.
 * Construction either completes or throws, and the lookups afterwards are const and change
 * nothing.
 */
#include "aurivox/tts/neutts/tokenizer/NeuTtsBpeTokenizer.h"

#include <cstdint>

#include "platform/foundation/FileIO.h"

namespace aurivox {

namespace {

using platform::foundation::Json;

// The largest id a vocabulary holds: speech and text tokens offset one another by their ids, and
// the model takes them as 32-bit values.
constexpr std::int64_t largestId = 2147483647;

// An id as the file gives it: none for a value that is no number (the entry is skipped); a number
// that is not a whole number from 0 to largestId is refused, naming the table and the token.
std::optional<std::int64_t> integerId(const Json& value, const char* table, const std::string& token) {
    // A string such as "7" counts as no number and is skipped, while 3.0, -1 and 2147483648 are
    // numbers that fall through to the throw.
    if (!value.is_number()) return std::nullopt;
    // Signed and unsigned storage are tested apart, so a huge unsigned value is compared before
    // any cast could turn it negative.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto id = value.get<std::int64_t>();
        if (id >= 0 && id <= largestId) return id;
    } else if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(largestId)) {
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    throw NeuTtsBpeTokenizer::TokenizerError::malformedTokenizerJson(std::string(table) + " \"" + token + "\" has the id " +
                                                                      value.dump() + ", not one from 0 to 2147483647");
}

// The "Regex" of a split, when `node` is one.
std::optional<std::string> patternOf(const Json& node) {
    if (!node.is_object()) return std::nullopt;
    const auto type = node.find("type");
    if (type == node.end() || !type->is_string() || type->get<std::string>() != "Split") return std::nullopt;
    const auto pattern = node.find("pattern");
    if (pattern == node.end() || !pattern->is_object()) return std::nullopt;
    const auto regex = pattern->find("Regex");
    if (regex == pattern->end() || !regex->is_string()) return std::nullopt;
    return regex->get<std::string>();
}

// The pointer refers into the object itself, so it is valid only while that tree lives unchanged;
// null means the key is absent.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Only the shape of the three required parts is checked here, which lets the private constructor
// index them without tests. Single entries are judged later, while the tables are filled.
Json parseFile(const std::filesystem::path& file) {
    Json root = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file));
    using Error = NeuTtsBpeTokenizer::TokenizerError;
    if (!root.is_object()) throw Error::malformedTokenizerJson("root is not an object");
    // Checked before the split pattern compiles, so a file lacking both reports the tables.
    const Json* model = member(root, "model");
    const Json* vocab = model != nullptr && model->is_object() ? member(*model, "vocab") : nullptr;
    if (vocab == nullptr || !vocab->is_object()) throw Error::malformedTokenizerJson("missing model.vocab");
    const Json* merges = member(*model, "merges");
    if (merges == nullptr || !merges->is_array()) throw Error::malformedTokenizerJson("missing model.merges");
    return root;
}

}  // namespace

NeuTtsBpeTokenizer::TokenizerError::TokenizerError(std::string detail)
    : std::runtime_error("Malformed tokenizer.json: " + detail), detail_(std::move(detail)) {}

NeuTtsBpeTokenizer::TokenizerError NeuTtsBpeTokenizer::TokenizerError::malformedTokenizerJson(std::string detail) {
    return TokenizerError(std::move(detail));
}

// A usable split on the pre-tokenizer itself wins over its list, and in the list the first usable
// one wins. Nodes of other types are passed over, so a missing or odd pre-tokenizer ends at the
// default pattern rather than an error.
std::string NeuTtsBpeTokenizer::extractSplitPattern(const Json& root) {
    const Json* pre = root.is_object() ? member(root, "pre_tokenizer") : nullptr;
    if (pre != nullptr && pre->is_object()) {
        if (auto own = patternOf(*pre)) return *own;
        const Json* sequence = member(*pre, "pretokenizers");
        if (sequence != nullptr && sequence->is_array()) {
            for (const auto& node : *sequence) {
                if (auto pattern = patternOf(node)) return *pattern;
            }
        }
    }
    return std::string(defaultPattern);
}

// The parsed tree is a temporary that lasts until the delegated constructor returns, so that
// constructor must copy whatever it keeps.
NeuTtsBpeTokenizer::NeuTtsBpeTokenizer(const std::filesystem::path& tokenizerJsonURL)
    : NeuTtsBpeTokenizer(parseFile(tokenizerJsonURL), 0) {}

// The regex is built from the stored pattern, which relies on the pattern member being declared
// before the regex member. A pattern that does not compile throws here, before any id is checked.
NeuTtsBpeTokenizer::NeuTtsBpeTokenizer(const Json& root, int)
    : splitPattern_(extractSplitPattern(root)), splitRegex_(splitPattern_) {
    const Json& model = root["model"];  // present: parseFile checked it
    const Json& vocab = model["vocab"];
    const Json& merges = model["merges"];

    vocab_.reserve(vocab.size());
    for (const auto& [token, value] : vocab.items()) {
        if (const auto id = integerId(value, "model.vocab", token)) vocab_.insert_or_assign(token, *id);
    }

    ByteLevelBpe::Ranks ranks;
    ranks.reserve(merges.size());
    std::int64_t position = 0;
    for (const auto& entry : merges) {
        const std::int64_t rank = position++;  // a skipped entry keeps its position
        if (entry.is_string()) {
            // A pair listed twice keeps its later, larger rank.
            ranks.insert_or_assign(entry.get<std::string>(), rank);
        } else if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_string()) {
            // Both spellings of a merge end as the same key: ["c","d"] becomes "c d". With the
            // entries "a b", 5, ["c","d"] the ranks are 0 and 2.
            ranks.insert_or_assign(entry[0].get<std::string>() + " " + entry[1].get<std::string>(), rank);
        }
    }
    merges_ = ByteLevelBpe(std::move(ranks));

    // Added tokens are optional, unlike the model's tables: without the array this table stays
    // empty.
    const Json* added = member(root, "added_tokens");
    if (added != nullptr && added->is_array()) {
        for (const auto& token : *added) {
            if (!token.is_object()) continue;
            const Json* content = member(token, "content");
            const Json* id = member(token, "id");
            if (content == nullptr || !content->is_string() || id == nullptr) continue;
            const std::string& text = content->get_ref<const std::string&>();
            if (const auto value = integerId(*id, "added_tokens", text)) addedTokens_.insert_or_assign(text, *value);
        }
    }
    // Ids are at most 2147483647 and held in 64 bits, so adding one cannot overflow. Ids 0, 5 and
    // 9 give a limit of 10.
    for (const auto* table : {&vocab_, &addedTokens_}) {
        for (const auto& entry : *table) {
            if (entry.second >= idLimit_) idLimit_ = entry.second + 1;
        }
    }
}

std::vector<std::int64_t> NeuTtsBpeTokenizer::encode(std::string_view text) const {
    std::vector<std::int64_t> ids;
    if (text.empty()) return ids;
    for (const auto& match : splitRegex_.allMatches(text)) {
        // Merging stays inside one match, so no symbol spans two pieces. The byte mapping comes
        // first because the vocabulary spells its tokens in mapped characters: a leading space,
        // for example, is U+0120 there.
        for (const auto& symbol : merges_.merge(ByteLevelBpe::mapBytes(match.whole.text))) {
            const auto found = vocab_.find(symbol);
            if (found != vocab_.end()) ids.push_back(found->second);
        }
    }
    return ids;
}

std::optional<std::int64_t> NeuTtsBpeTokenizer::tokenId(std::string_view token) const {
    const std::string key(token);
    // A token present in both tables gets the added token's id.
    if (const auto added = addedTokens_.find(key); added != addedTokens_.end()) return added->second;
    if (const auto found = vocab_.find(key); found != vocab_.end()) return found->second;
    return std::nullopt;
}

}  // namespace aurivox
