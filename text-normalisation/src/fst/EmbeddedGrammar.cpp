/*
 * Fills grammar_ inside call_once, so a caller past that line can read it without a lock.
 */
#include "fst/EmbeddedGrammar.h"

#include "fst/mod.h"

namespace veve::fst {

const Grammar& EmbeddedGrammar::get() const {
    std::call_once(once_, [this] {
        grammar_.emplace(load_gz(embedded_file(file_)));
        loads_.fetch_add(1, std::memory_order_release);
    });
    return *grammar_;
}

}  // namespace veve::fst
