/*
 * Replays the classify, verbalize and post steps for one sentence, recording each grammar with its
 * input text. A sentence that classify rejects yields that single application.
 */
#include "GrammarApplications.h"

#include "fst/driver/TagParser.h"
#include "fst/driver/permute.h"
#include "fst/engine.h"
#include "fst/languages.h"
#include "text.h"

namespace veve::bench {

std::vector<GrammarApplication> english_applications(const std::string& sentence) {
    const fst::Grammar& classify = fst::en::CLASSIFY.get();
    const fst::Grammar& verbalize = fst::en::VERBALIZE.get();
    std::vector<GrammarApplication> applications{{&classify, sentence}};
    const auto tagged = fst::engine::apply(classify, sentence);
    if (!tagged) return applications;
    std::string joined;
    for (const fst::driver::Field& token : fst::driver::TagParser(*tagged).fields()) {
        for (const std::string& rendering : fst::driver::permute({token})) {
            // Recorded before the outcome is known, since failed tries count as work too: if a
            // lone token's second rendering is the first accepted, the list holds 1 + 2 + 1 = 4
            // applications.
            applications.push_back({&verbalize, rendering});
            if (const auto spoken = fst::engine::apply(verbalize, rendering)) {
                joined += *spoken + " ";
                break;
            }
        }
    }
    applications.push_back({&fst::en::POST.get(), text::trim(joined)});
    return applications;
}

}  // namespace veve::bench
