/*
 * Grows one chain of states from left to right, keeping hold of its current end.
 */
#include "fst/openfst/text_acceptor.h"

namespace veve::fst {

::fst::StdVectorFst text_acceptor(std::string_view text) {
    ::fst::StdVectorFst acceptor;
    acceptor.ReserveStates(static_cast<::fst::StdArc::StateId>(text.size() + 1));
    ::fst::StdArc::StateId previous = acceptor.AddState();
    acceptor.SetStart(previous);
    for (const char c : text) {
        const ::fst::StdArc::StateId next = acceptor.AddState();
        // Where char is signed, byte 0xC3 would otherwise become label -61, not 195.
        const auto label = static_cast<::fst::StdArc::Label>(static_cast<unsigned char>(c));
        acceptor.AddArc(previous, ::fst::StdArc(label, label, ::fst::StdArc::Weight::One(), next));
        previous = next;
    }
    // With empty text this is still the start state, so the empty string is accepted.
    acceptor.SetFinal(previous, ::fst::StdArc::Weight::One());
    return acceptor;
}

}  // namespace veve::fst
