/*
 * Finds the cheapest split of a text into words with one left-to-right pass over a lattice. At
 * each scalar that some path reaches, candidates come from the system lexicon and, where the
 * character's category asks for it or nothing matched, from the unknown-word entries. Each
 * candidate becomes a node joined to its cheapest predecessor, so the best path can be read back
 * from the end of the text. Nodes refer to each other by index, since the arrays holding them may
 * grow. The views that result are then copied and decoded into owned words.
 */
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseTokenizer.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;
using Entry = JapaneseMecabDictionary::Entry;

// A word placed in the lattice. Its cost is that of the whole cheapest path up to and including
// it, and previous is the index of the node before it on that path, -1 for the start node.
struct Node {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t cost = 0;
    std::int64_t rightID = 0;
    std::int64_t featureOffset = -1;
    bool isUnknown = false;
    std::int64_t charType = 0;
    std::int64_t previous = -1;
};

// A word that could start at the current scalar, before a predecessor is chosen. Its cost is the
// word's own, unlike a node's.
struct Candidate {
    std::int64_t byteLength = 0;
    std::int64_t leftID = 0;
    std::int64_t rightID = 0;
    std::int64_t cost = 0;
    std::int64_t featureOffset = 0;
    bool isUnknown = false;
};

// One decoded character with its byte range and category data, looked up once because unknown-word
// runs visit the same scalars repeatedly.
struct Scalar {
    std::size_t offset = 0;
    std::size_t length = 0;
    char32_t value = 0;
    JapaneseMecabDictionary::CharInfo info;
};

// The nodes that end at each byte position, in the order they were added: a list per
// position threaded through one pool.
struct Link {
    std::int64_t node;
    std::int64_t next;
};

// A node that ends where candidates start, as the candidates read it.
struct Left {
    std::int64_t cost;
    std::int64_t rightID;
    std::int64_t node;
};

// The working arrays of one call. Each thread keeps one set for its calls on texts up to
// `cachedTextBytes`, so such a call allocates only its result; longer texts take a set of their
// own, and no thread holds on to the memory a long text needed.
struct Scratch {
    std::vector<Scalar> scalars;
    std::vector<Link> links;
    std::vector<std::int64_t> head;
    std::vector<std::int64_t> tail;
    std::vector<Node> nodes;
    std::vector<Candidate> candidates;
    std::vector<Entry> known;
    std::vector<std::size_t> lengths;
    std::vector<Left> lefts;
    std::vector<std::int64_t> path;
};

constexpr std::size_t cachedTextBytes = 4096;

// Valid bytes are copied unchanged; others are decoded to scalars and encoded again, so the result
// is valid UTF-8.
std::string japaneseTokenizerDecoded(std::string_view bytes) {
    if (Text::isValidUtf8(bytes)) return std::string(bytes);
    return Text::fromScalars(Text::scalars(bytes));
}

}  // namespace

JapaneseTokenizer::JapaneseTokenizer(JapaneseMecabDictionary dictionary) : dictionary_(std::move(dictionary)) {
    // By category index; the last slot is "DEFAULT" for the indices past the names.
    const auto& names = dictionary_.categoryNames();
    unknownEntries_.reserve(names.size() + 1);
    for (const std::string& name : names) unknownEntries_.push_back(dictionary_.unknown().entries(name));
    unknownEntries_.push_back(dictionary_.unknown().entries("DEFAULT"));
}

std::vector<JapaneseTokenizer::Word> JapaneseTokenizer::tokenize(std::string_view text) const {
    const std::vector<WordBytes> found = wordBytes(text);
    // Slices of valid text at scalar boundaries are valid.
    const bool textIsValid = !found.empty() && Text::isValidUtf8(text);
    std::vector<Word> words;
    words.reserve(found.size());
    for (const WordBytes& bytes : found) {
        Word word;
        word.surface = textIsValid ? std::string(bytes.surface) : japaneseTokenizerDecoded(bytes.surface);
        word.pron = japaneseTokenizerDecoded(bytes.pron);
        word.kana = japaneseTokenizerDecoded(bytes.kana);
        word.charType = bytes.charType;
        word.isUnknown = bytes.isUnknown;
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<JapaneseTokenizer::WordBytes> JapaneseTokenizer::wordBytes(std::string_view text) const {
    if (text.empty()) return {};

    thread_local Scratch cached;
    Scratch own;
    // The returned views point into the text and the dictionary, not into these arrays, so a later
    // call on the same thread may overwrite them.
    Scratch& scratch = text.size() <= cachedTextBytes ? cached : own;

    std::vector<Scalar>& scalars = scratch.scalars;
    scalars.clear();
    scalars.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t value = Text::nextScalar(text, offset);
        scalars.push_back({start, offset - start, value, dictionary_.charInfo(value)});
    }

    // A few nodes start at each scalar; room for them up front spares the arrays' regrowth.
    const std::size_t expectedNodes = 4 * scalars.size() + 1;
    std::vector<Link>& links = scratch.links;
    links.clear();
    links.reserve(2 * expectedNodes);
    std::vector<std::int64_t>& head = scratch.head;
    // One slot more than there are bytes, because a word can end at the end of the text: six bytes
    // have positions 0 to 6.
    head.assign(text.size() + 1, -1);
    std::vector<std::int64_t>& tail = scratch.tail;
    tail.assign(text.size() + 1, -1);
    const auto addEnding = [&](std::size_t position, std::int64_t node) {
        const auto link = static_cast<std::int64_t>(links.size());
        links.push_back({node, -1});
        // Appending at the tail keeps insertion order, which decides between paths of equal cost.
        if (tail[position] < 0) {
            head[position] = link;
        } else {
            links[tail[position]].next = link;
        }
        tail[position] = link;
    };
    std::vector<Node>& nodes = scratch.nodes;
    nodes.clear();
    nodes.reserve(expectedNodes);
    // Node 0 stands for the start of the text, with cost 0 and right context 0. Registering it as
    // ending at position 0 is what lets the first word find a predecessor.
    nodes.push_back(Node{});
    addEnding(0, 0);

    const auto& system = dictionary_.system();
    const auto& names = dictionary_.categoryNames();
    const unsigned char* costs = dictionary_.matrixCosts();
    const std::int64_t leftSize = dictionary_.leftSize();
    const std::int64_t rightSize = dictionary_.rightSize();
    const auto connection = [&](std::int64_t rightID, std::int64_t leftID) {
        return JapaneseMecabDictionary::connectionCost(costs, leftSize, rightSize, rightID, leftID);
    };
    std::vector<Candidate>& candidates = scratch.candidates;
    std::vector<Entry>& known = scratch.known;
    std::vector<std::size_t>& lengths = scratch.lengths;
    std::vector<Left>& lefts = scratch.lefts;

    for (std::size_t index = 0; index < scalars.size(); ++index) {
        const Scalar& scalar = scalars[index];
        const std::int64_t first = head[scalar.offset];
        // No path ends here, for instance in the middle of a longer word, so a node starting here
        // could never be reached.
        if (first < 0) continue;
        const bool whitespace = scalar.value < 0x80 ? scalar.value == ' ' || (scalar.value >= 0x09 && scalar.value <= 0x0D)
                                                    : Text::isWhitespace(scalar.value);
        if (whitespace) {
            // No node: the words on either side connect as if the white space were absent.
            for (std::int64_t link = first; link >= 0; link = links[link].next)
                addEnding(scalar.offset + scalar.length, links[link].node);
            continue;
        }

        candidates.clear();
        known.clear();
        system.appendEntries(text, scalar.offset, known);
        for (const Entry& entry : known)
            candidates.push_back({entry.byteLength, entry.leftID, entry.rightID, entry.cost, entry.featureOffset, false});

        const auto& info = scalar.info;
        // Unknown words are proposed when the lexicon has no match, and also beside its matches
        // when the category sets invoke.
        if (candidates.empty() || info.invoke) {
            // The category index becomes a mask bit, so index 2 gives 4. An index of 32 or more
            // would overshift; it gets 0, which no scalar matches.
            const std::uint32_t bit = info.defaultType < 32 ? std::uint32_t{1} << info.defaultType : 0;
            const auto belongs = [&](const Scalar& other) {
                return (other.info.type & bit) != 0;
            };
            // Distinct byte lengths: the group run first, then the length rule's prefixes.
            lengths.clear();
            const auto addLength = [&](std::size_t length) {
                if (std::find(lengths.begin(), lengths.end(), length) == lengths.end()) lengths.push_back(length);
            };
            // With group set, a length rule of 2 and a run of three 3-byte characters, the lengths
            // are 9, 3 and 6. With a run of two they are 6 and 3, as the second 6 is dropped.
            if (info.group) {
                std::size_t total = 0;
                for (std::size_t k = index; k < scalars.size() && belongs(scalars[k]); ++k) total += scalars[k].length;
                if (total > 0) addLength(total);
            }
            std::size_t total = 0;
            for (std::size_t i = 0; i < info.length; ++i) {
                const std::size_t k = index + i;
                if (k >= scalars.size() || !belongs(scalars[k])) break;
                total += scalars[k].length;
                addLength(total);
            }
            // If neither rule gave a length, the single character is still proposed, so the path
            // can go on past it.
            if (lengths.empty()) lengths.push_back(scalar.length);
            // The clamp sends an index past the category names to the final DEFAULT slot.
            const auto& entries = unknownEntries_[std::min<std::size_t>(info.defaultType, names.size())];
            for (const std::size_t length : lengths)
                for (const Entry& entry : entries)
                    candidates.push_back({static_cast<std::int64_t>(length), entry.leftID, entry.rightID, entry.cost,
                                          entry.featureOffset, true});
        }

        // The nodes ending here, gathered once in list order for all the candidates.
        lefts.clear();
        for (std::int64_t link = first; link >= 0; link = links[link].next) {
            const std::int64_t p = links[link].node;
            lefts.push_back({nodes[p].cost, nodes[p].rightID, p});
        }
        // There is at least one left node here, as positions without any were skipped, so each
        // candidate gets a predecessor.
        for (const Candidate& candidate : candidates) {
            std::int64_t best = -1;
            std::int64_t bestCost = 0;
            for (const Left& left : lefts) {
                const std::int64_t cost = left.cost + candidate.cost + connection(left.rightID, candidate.leftID);
                // A strict comparison keeps the earliest left node on a tie. A left cost of 100, a
                // word cost of 50 and a connection of -20 make 130; a later 130 does not replace
                // it.
                if (best < 0 || cost < bestCost) {
                    best = left.node;
                    bestCost = cost;
                }
            }
            const auto start = static_cast<std::int64_t>(scalar.offset);
            nodes.push_back({start, start + candidate.byteLength, bestCost, candidate.rightID, candidate.featureOffset,
                             candidate.isUnknown, info.defaultType, best});
            const auto added = static_cast<std::int64_t>(nodes.size() - 1);
            addEnding(scalar.offset + static_cast<std::size_t>(candidate.byteLength), added);
            // An empty key ends where it starts: the candidates after it see it, as in the list.
            if (candidate.byteLength == 0) lefts.push_back({bestCost, candidate.rightID, added});
        }
    }

    std::int64_t winner = -1;
    std::int64_t winnerCost = 0;
    for (std::int64_t link = head[text.size()]; link >= 0; link = links[link].next) {
        const std::int64_t index = links[link].node;
        // The start node gets this far only when the text is all white space, and it is not a
        // word.
        if (index == 0) continue;
        // The end of text has left context 0.
        const std::int64_t total = nodes[index].cost + connection(nodes[index].rightID, 0);
        if (winner < 0 || total < winnerCost) {
            winner = index;
            winnerCost = total;
        }
    }
    // Nothing reached the end of the text, or only the start node did.
    if (winner < 0) return {};

    std::vector<std::int64_t>& path = scratch.path;
    path.clear();
    // Each predecessor was added before its node, so the indices fall at every step and the walk
    // stops at the start node. The path comes out last word first, hence the reverse loop below.
    for (std::int64_t at = winner; at >= 1; at = nodes[at].previous) path.push_back(at);
    std::vector<WordBytes> words;
    words.reserve(path.size());
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const Node& node = nodes[*it];
        WordBytes word;
        word.surface = text.substr(node.start, node.end - node.start);
        // An unknown node's feature offset comes from the unknown-word entries, not the system
        // lexicon, so it is not looked up there and the readings stay empty.
        if (!node.isUnknown) {
            const auto feature = system.featureBytes(node.featureOffset);
            word.pron = feature.pron;
            word.kana = feature.kana;
        }
        word.charType = node.charType;
        word.isUnknown = node.isUnknown;
        words.push_back(word);
    }
    return words;
}

}  // namespace aurivox
