/*
 * Builds three language sets on one cached set of seven stages. Each adds the vocabulary and its
 * own default voice through stagesWith, and Mandarin also adds the g2pW model.
 */
#include "aurivox/modelnames/ZeziduDod.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::ZeziduDod {
namespace {

std::set<std::string> stagesWith(std::initializer_list<std::string_view> extra) {
    // Works on a copy, so the extras of one language never enter the cached stages or another
    // language's set.
    auto names = requiredCoreMLModels();
    for (const auto name : extra) names.emplace(name);
    return names;
}

}  // namespace

std::set<std::string> requiredCoreMLModels() {
    static const auto names = detail::fileSet({albert, postAlbert, alignment, prosody, noise, vocoder, tail});
    return names;
}

std::set<std::string> requiredModels() { return stagesWith({vocab, defaultVoiceFile}); }

std::set<std::string> requiredModelsZh() { return stagesWith({vocab, defaultVoiceFileZh, g2pwModelZh}); }

std::set<std::string> requiredModelsJa() { return stagesWith({vocab, defaultVoiceFileJa}); }

}  // namespace aurivox::ModelNames::ZeziduDod
