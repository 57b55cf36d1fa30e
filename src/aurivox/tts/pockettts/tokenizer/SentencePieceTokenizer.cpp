#include "aurivox/tts/pockettts/tokenizer/SentencePieceTokenizer.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::foundation::Text;

// U+2581 LOWER ONE EIGHTH BLOCK, SentencePiece's word-start marker.
constexpr std::string_view wordMarker = "\xE2\x96\x81";
constexpr char32_t wordMarkerScalar = 0x2581;

// Whether a run made only of such scalars is in composed form whatever surrounds it: every
// scalar below U+0300 (ASCII, Latin-1, the Latin extensions, spacing modifiers) and the word
// marker is a starter that never composes with its neighbours. Other runs are composed before
// they are looked up.
bool alwaysComposed(char32_t scalar) { return scalar < 0x300 || scalar == wordMarkerScalar; }

std::int64_t scalarCount(std::string_view text) {
    std::int64_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) Text::nextScalar(text, offset);
    return count;
}

}  // namespace

SentencePieceTokenizer::SentencePieceTokenizer(std::span<const std::uint8_t> modelData) {
    auto tables = std::make_shared<Tables>();
    tables->pieces = SentencePieceProto::parse(modelData);
    float smallestScore = 0.0F;
    tables->pieceToId.reserve(tables->pieces.size());
    for (std::size_t id = 0; id < tables->pieces.size(); ++id) {
        const auto& piece = tables->pieces[id];
        tables->pieceToId.insert_or_assign(Text::nfc(piece.piece), static_cast<std::int64_t>(id));
        tables->maxPieceLength = std::max(tables->maxPieceLength, scalarCount(piece.piece));
        smallestScore = std::min(smallestScore, piece.score);
    }
    tables->unknownScore = smallestScore - 10.0F;
    tables->byteToId.fill(-1);
    for (int byte = 0; byte < 256; ++byte) {
        char name[8];
        std::snprintf(name, sizeof name, "<0x%02X>", byte);
        const auto found = tables->pieceToId.find(std::string_view(name));
        if (found != tables->pieceToId.end()) tables->byteToId[static_cast<std::size_t>(byte)] = found->second;
    }
    tables_ = std::move(tables);
}

const std::vector<SentencePieceProto::Piece>& SentencePieceTokenizer::pieces() const { return tables_->pieces; }

std::int64_t SentencePieceTokenizer::maxPieceLength() const { return tables_->maxPieceLength; }

float SentencePieceTokenizer::unknownScore() const { return tables_->unknownScore; }

std::int64_t SentencePieceTokenizer::lookup(std::string_view text, bool composed) const {
    const auto& map = tables_->pieceToId;
    const auto found = composed ? map.find(text) : map.find(Text::nfc(text));
    return found == map.end() ? -1 : found->second;
}

std::vector<std::int64_t> SentencePieceTokenizer::encode(std::string_view text) const {
    if (text.empty()) return {};

    // The marked text: one marker in front, every space replaced by one. Input that is not
    // valid UTF-8 reads with U+FFFD in place of the bad bytes, so every slice below is the exact
    // encoding of its scalars.
    std::string marked;
    marked.reserve(text.size() + wordMarker.size() * 4);
    marked += wordMarker;
    for (const char c : text) {
        if (c == ' ')
            marked += wordMarker;
        else
            marked += c;
    }
    if (!Text::isValidUtf8(marked)) marked = Text::fromScalars(Text::scalars(marked));

    // Byte offsets of the scalars (n + 1 of them), and for every prefix how many of its scalars
    // might compose, so each candidate slice knows in constant time whether it needs composing.
    std::vector<std::size_t> offsets{0};
    std::vector<std::uint32_t> composable{0};
    offsets.reserve(marked.size() + 1);
    composable.reserve(marked.size() + 1);
    for (std::size_t offset = 0; offset < marked.size();) {
        const char32_t scalar = Text::nextScalar(marked, offset);
        offsets.push_back(offset);
        composable.push_back(composable.back() + (alwaysComposed(scalar) ? 0U : 1U));
    }
    const std::size_t n = offsets.size() - 1;

    struct Edge {
        std::int64_t id = 0;  // -1: one scalar through byte fallback
        std::size_t start = 0;
    };
    const auto& pieces = tables_->pieces;
    const float unknownScore = tables_->unknownScore;
    std::vector<float> best(n + 1, -std::numeric_limits<float>::infinity());
    std::vector<Edge> back(n + 1);
    best[0] = 0.0F;
    const auto maxLength = static_cast<std::size_t>(tables_->maxPieceLength);
    for (std::size_t i = 0; i < n; ++i) {
        bool singleScalarPiece = false;
        const std::size_t lengths = std::min(maxLength, n - i);
        for (std::size_t length = 1; length <= lengths; ++length) {
            const std::string_view candidateText(marked.data() + offsets[i], offsets[i + length] - offsets[i]);
            const std::int64_t id = lookup(candidateText, composable[i + length] == composable[i]);
            if (id < 0) continue;
            if (length == 1) singleScalarPiece = true;
            // Strictly better only: among equal paths the earlier-starting last piece stays.
            const float candidate = pieces[static_cast<std::size_t>(id)].score + best[i];
            if (best[i + length] < candidate) {
                best[i + length] = candidate;
                back[i + length] = {id, i};
            }
        }
        if (!singleScalarPiece) {
            const float candidate = best[i] + unknownScore;
            if (best[i + 1] < candidate) {
                best[i + 1] = candidate;
                back[i + 1] = {-1, i};
            }
        }
    }

    std::vector<Edge> path;
    for (std::size_t position = n; position > 0; position = back[position].start) path.push_back(back[position]);

    std::vector<std::int64_t> ids;
    ids.reserve(path.size());
    for (auto edge = path.rbegin(); edge != path.rend(); ++edge) {
        if (edge->id >= 0) {
            ids.push_back(edge->id);
            continue;
        }
        // Byte fallback: the scalar's UTF-8 bytes in order, or nothing when one has no piece.
        const std::size_t begin = offsets[edge->start];
        const std::size_t end = offsets[edge->start + 1];
        std::array<std::int64_t, 4> byteIds{};
        bool complete = true;
        for (std::size_t k = begin; k < end && complete; ++k) {
            byteIds[k - begin] = tables_->byteToId[static_cast<unsigned char>(marked[k])];
            complete = byteIds[k - begin] >= 0;
        }
        if (complete) ids.insert(ids.end(), byteIds.begin(), byteIds.begin() + static_cast<std::ptrdiff_t>(end - begin));
    }
    return ids;
}

}  // namespace aurivox
