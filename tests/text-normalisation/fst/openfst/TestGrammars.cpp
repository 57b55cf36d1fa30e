/*
 * Builds small transducers and compressed data in memory, and measures grammars by composing them
 * with texts. string_map turns pairs of strings into a transducer over bytes and passes it to
 * grammar_of, which wraps a copy together with its property bits. path_weights goes the other way:
 * it composes a finished grammar with acceptors and asks least_weight for the cheapest path that
 * is left. gzip stands apart from these and drives zlib through a single deflate call.
 */
#include "text-normalisation/fst/openfst/TestGrammars.h"

#include "fst/openfst/GrammarData.h"
#include "fst/openfst/text_acceptor.h"
#include "text-normalisation/fst/openfst/OpenFstFiles.h"

#include <fst/arcsort.h>
#include <fst/compose.h>
#include <fst/shortest-distance.h>

#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace veve::testing {

namespace {

// The least weight of a path from the start to a final state.
float least_weight(const ::fst::StdVectorFst& transducer) {
    // A composition that matches nothing has no start state. Zero of the tropical weights is
    // infinity, so "no path" comes out as an infinite weight.
    if (transducer.Start() == ::fst::kNoStateId) return ::fst::StdArc::Weight::Zero().Value();
    // The reverse distance gives, for each state, the weight from there to the final states, so
    // the entry of the start state is the answer.
    std::vector<::fst::StdArc::Weight> to_final;
    ::fst::ShortestDistance(transducer, &to_final, true);
    const auto start = static_cast<size_t>(transducer.Start());
    // The distance vector may be shorter than the number of states; a start state beyond its end
    // reaches no final state.
    return start < to_final.size() ? to_final[start].Value() : ::fst::StdArc::Weight::Zero().Value();
}

}  // namespace

// The second composition starts from the result of the first, so it sees only paths that read the
// text. Its left side is sorted by output label first, because Compose needs a side sorted on the
// labels it matches.
PathWeights path_weights(const fst::Grammar& grammar, const std::string& text, const std::string& written) {
    ::fst::StdVectorFst reading;
    ::fst::Compose(fst::text_acceptor(text), grammar.data().fst, &reading);
    ::fst::StdVectorFst by_output = reading;
    ::fst::ArcSort(&by_output, ::fst::OLabelCompare<::fst::StdArc>());
    ::fst::StdVectorFst writing;
    ::fst::Compose(by_output, fst::text_acceptor(written), &writing);
    return {least_weight(reading), least_weight(writing)};
}

fst::Grammar grammar_of(const ::fst::StdVectorFst& transducer) {
    auto data = std::make_shared<fst::GrammarData>();
    data->fst = transducer;
    // Properties with false returns the bits already stored and computes none, so a caller must
    // sort its arcs beforehand for the sorting to show here. The mask keeps bits 16 to 47. The
    // bits come from the parameter, not from data, so the move in the same call does not disturb
    // them.
    return fst::Grammar(std::move(data), transducer.Properties(::fst::kFstProperties, false) & 0x0000FFFFFFFF0000ULL);
}

fst::Grammar string_map(const std::vector<std::pair<std::string, std::string>>& paths) {
    using ::fst::StdArc;
    ::fst::StdVectorFst fst;
    const auto start = fst.AddState();
    fst.SetStart(start);
    for (const auto& [in, out] : paths) {
        auto state = start;
        // The shorter side is padded with label 0, epsilon: the pair "ab" and "x" gives the arcs
        // a:x and b:0.
        const size_t length = std::max(in.size(), out.size());
        for (size_t i = 0; i < length; ++i) {
            const auto next = fst.AddState();
            // Without the cast to unsigned char, UTF-8 bytes above 127 could become negative
            // labels.
            const int ilabel = i < in.size() ? static_cast<unsigned char>(in[i]) : 0;
            const int olabel = i < out.size() ? static_cast<unsigned char>(out[i]) : 0;
            fst.AddArc(state, StdArc(ilabel, olabel, StdArc::Weight::One(), next));
            state = next;
        }
        // For a pair of two empty strings the loop adds no state, and the shared start state
        // itself becomes final.
        fst.SetFinal(state, StdArc::Weight::One());
    }
    ::fst::ArcSort(&fst, ::fst::ILabelCompare<StdArc>());
    return grammar_of(fst);
}

std::string gzip(const std::string& data, const GzipOptions& options) {
    z_stream stream{};
    // Window bits of 15 give the largest window; the added 16 makes zlib write a gzip wrapper
    // instead of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    gz_header header{};
    // zlib keeps bare, non-const pointers to these fields and reads them while deflate writes the
    // header, so the copies must live until that call is done.
    std::string name = options.name, comment = options.comment, extra = options.extra;
    header.name = reinterpret_cast<Bytef*>(name.data());
    header.os = 3;
    // A null pointer leaves the field out of the header, so an empty option writes no extra field
    // at all, whereas the name is set even when empty.
    if (!extra.empty()) {
        header.extra = reinterpret_cast<Bytef*>(extra.data());
        header.extra_len = static_cast<uInt>(extra.size());
    }
    if (!comment.empty()) header.comment = reinterpret_cast<Bytef*>(comment.data());
    header.hcrc = options.header_crc ? 1 : 0;
    deflateSetHeader(&stream, &header);
    // The buffer must hold the whole member, header fields included, because deflate is called
    // once and anything but Z_STREAM_END throws.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 256 + extra.size() + comment.size(), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace veve::testing
