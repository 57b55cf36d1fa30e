#pragma once

// C++17 only (OpenFst 1.7.9).
#include <fst/vector-fst.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace veve::fst {

// The grammar as the engine's search by text position reads it, worked out once when the
// grammar is made.
//
// The composition of a text with a grammar pairs each byte position with grammar states; arcs
// that read a byte go one position on, arcs that read nothing (input label 0) stay. The search
// keeps only the states a byte leads to (and the start): its nodes. From each node every path
// of arcs that read nothing, followed by one arc that reads a byte, is one step: the step's
// byte, the node the byte arc leads to, the bytes the path writes and the weights of its arcs
// in path order (those of weight 0 left out, since adding 0 changes no sum). Likewise each
// path of arcs that read nothing from a node to a final state is one end, with the final
// weight last. So a position's nodes lead to the next position's in one pass, every path of
// the composition through them being one chain of steps whose weights add up in the same order
// as along the composition's own arcs.
//
// The search applies when every state's arcs are sorted by input label, every label is a byte,
// no arc reads and writes nothing (no epsilon arc, so epsilon removal folds no weight), the arcs
// that read nothing form no cycle, and the steps stay within a bound on their number.
class LayeredSearchIndex {
public:
    // A path written or weighed: `size` bytes or weights from `first` in the pools.
    struct Span {
        uint32_t first;
        uint32_t size;
    };
    // A step as the search reads it: where it leads, what it weighs and (for the best path once
    // known) what it writes.
    struct Step {
        int32_t next;  // the node the step leads to
        float weight;  // the one weight of a step of one weight
        uint32_t output_first;
        uint16_t output_size;
        uint16_t weight_count;  // of two or more, the weights are in the pool (after())
    };
    struct End {
        Span output;
        Span weights;  // the final weight is the last
    };
    static constexpr uint32_t INLINE_STEPS = 4;
    struct Node {
        uint32_t first_step;  // steps sorted by byte
        uint32_t end_step;
        // For a node of many steps, where its steps of each byte begin: BYTE_TABLE entries from
        // here, each counted from first_step (the last one the number of steps), one byte each
        // for a node of at most BYTE_OFFSETS steps, two for more; else NO_TABLE.
        uint32_t table;
        // For a node of at most INLINE_STEPS steps, their bytes, read without a look elsewhere.
        uint8_t bytes[INLINE_STEPS];
    };
    static constexpr uint32_t NO_TABLE = UINT32_MAX;
    static constexpr size_t BYTE_TABLE = 257;
    static constexpr uint32_t BYTE_OFFSETS = UINT8_MAX;

    explicit LayeredSearchIndex(const ::fst::StdVectorFst& fst);

    bool usable() const { return usable_; }
    // The node of the start state; -1 for a grammar without one.
    int32_t start() const { return start_; }
    const Node& node(int32_t n) const { return nodes_[static_cast<size_t>(n)]; }
    // The grammar state of a node.
    ::fst::StdArc::StateId state(int32_t n) const { return states_[static_cast<size_t>(n)]; }
    const Step& step(uint32_t s) const { return steps_[s]; }
    // The steps of the node that read the byte: [first, second).
    std::pair<uint32_t, uint32_t> steps_reading(const Node& node, uint8_t byte) const {
        const uint32_t count = node.end_step - node.first_step;
        if (count <= INLINE_STEPS) {
            uint32_t s = 0;
            while (s < count && node.bytes[s] < byte) ++s;
            uint32_t e = s;
            while (e < count && node.bytes[e] == byte) ++e;
            return {node.first_step + s, node.first_step + e};
        }
        if (node.table != NO_TABLE) {
            if (count <= BYTE_OFFSETS) {
                const uint8_t* table = small_tables_.data() + node.table;
                return {node.first_step + table[byte], node.first_step + table[byte + 1]};
            }
            const uint16_t* table = tables_.data() + node.table;
            return {node.first_step + table[byte], node.first_step + table[byte + 1]};
        }
        const uint8_t* bytes = bytes_.data();
        uint32_t s = node.first_step;
        while (s < node.end_step && bytes[s] < byte) ++s;
        uint32_t e = s;
        while (e < node.end_step && bytes[e] == byte) ++e;
        return {s, e};
    }
    // The distance after step s: its weights added one by one in path order.
    float after(float distance, uint32_t s) const {
        const Step& step = steps_[s];
        if (step.weight_count == 1) return distance + step.weight;
        if (step.weight_count == 0) return distance;
        const float* weights = weights_.data() + step_weights_[s];
        for (uint32_t i = 0; i < step.weight_count; ++i) distance = distance + weights[i];
        return distance;
    }
    // The node's ends: [first, second).
    std::pair<uint32_t, uint32_t> ends_of(int32_t n) const { return node_ends_[static_cast<size_t>(n)]; }
    const End& end(uint32_t e) const { return ends_[e]; }
    // What the step writes.
    Span step_output(uint32_t s) const { return {steps_[s].output_first, steps_[s].output_size}; }
    std::string_view output(Span span) const { return {outputs_.data() + span.first, span.size}; }
    const float* weights(Span span) const { return weights_.data() + span.first; }

private:
    bool usable_ = false;
    int32_t start_ = -1;
    std::vector<Node> nodes_;
    std::vector<::fst::StdArc::StateId> states_;  // of each node
    std::vector<std::pair<uint32_t, uint32_t>> node_ends_;
    std::vector<Step> steps_;
    std::vector<uint32_t> step_weights_;  // where a step of two weights or more finds them
    std::vector<End> ends_;
    std::vector<char> outputs_;
    std::vector<float> weights_;
    std::vector<uint8_t> small_tables_;
    std::vector<uint16_t> tables_;
    std::vector<uint8_t> bytes_;  // each step's byte, side by side for the scan of a small node
};

}  // namespace veve::fst
