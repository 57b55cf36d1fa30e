#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/zezidudod/ZeziduDodVariant.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodVocab.h"
#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"
#include "aurivox/tts/zezidudod/g2p/french/FrenchG2P.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseG2P.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinCustomLexicon.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2P.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodComputeUnits.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodStage.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodVoicePack.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// Everything the Kokoro engine loads for one language variant: the seven stage models, the
// vocabulary and the voice packs, fetched through the resource downloader, loaded once and kept
// until cleanup(). Models are handed out shared, the vocabulary and packs as copies.
//
// Thread-safe: one lock guards the fields and is never held while files are fetched or models
// load, so two loads started together may both load (the later publication wins).
class ZeziduDodModelStore {
public:
    using RetryClock = std::function<std::chrono::steady_clock::time_point()>;

    // The clock times the Spanish lexicon's retry delay (the steady clock when not given).
    ZeziduDodModelStore(std::optional<std::filesystem::path> directory, ZeziduDodComputeUnits computeUnits,
                        ZeziduDodVariant variant, RetryClock clock = {});

    static constexpr std::chrono::seconds spanishLexiconRetryDelay{300};

    // Fetches what is missing and loads the seven stages and the vocabulary, published together
    // once all loaded; then the variant's default voice. Returns at once when the stages are
    // loaded. Downloader, model-load and read failures pass through unchanged; a missing bundle
    // is ZeziduDodError::modelNotLoaded with its name. A failure at the default voice leaves the
    // stages and the vocabulary loaded. `stop` cancels the downloads (the repository's and the
    // default voice's; platform::foundation::CancellationError).
    void loadIfNeeded(std::stop_token stop = {});

    bool isLoaded() const;

    // Throws ZeziduDodError::modelNotLoaded with the stage's bundle name.
    std::shared_ptr<platform::coreml::MLModel> model(ZeziduDodStage stage) const;
    // Throws ZeziduDodError::modelNotLoaded with "vocab.json".
    ZeziduDodVocab vocabulary() const;
    // Cached, or fetched through the downloader and loaded on first use. Throws modelNotLoaded
    // with "voice pack (repo not initialized)" before a load, and the downloader's and the
    // pack's errors. `stop` cancels the pack's download.
    ZeziduDodVoicePack voicePack(const std::string& name, std::stop_token stop = {});

    // The front ends below fetch their files on first use; `stop` cancels those downloads
    // (platform::foundation::CancellationError, which leaves nothing built or cached).

    // The French front end over fr_lexicon_cache.json, with the multilingual model as its
    // fallback (whose files a phonemization's stop cancels); built on first use. On a store of
    // another variant it throws ZeziduDodError::inputProcessingFailed; downloader and read
    // failures pass through.
    std::shared_ptr<FrenchG2P> frenchG2PPipeline(std::stop_token stop = {});

    // es_lexicon_cache.json, loaded once; when it cannot be had the empty lexicon, with a
    // warning, and no new attempt for the retry delay. Throws nothing but a cancellation, which
    // starts no retry delay; any variant.
    ZeziduDodLexicon spanishLexicon(std::stop_token stop = {});

    // A copy of the Mandarin front end (pinyin dictionary, with the jieba segmenter and the g2pW
    // model when they can be had, and the current custom lexicon); built on first use. Throws
    // ZeziduDodError::inputProcessingFailed on a store of another variant and modelNotLoaded
    // before a load; the pinyin files' download, read and parse failures pass through.
    MandarinG2P mandarinG2PPipeline(std::stop_token stop = {});

    // The shared Japanese front end; built on first use, before any model load too. Throws
    // ZeziduDodError::inputProcessingFailed on a store of another variant; download and
    // dictionary failures pass through.
    std::shared_ptr<JapaneseG2P> japaneseG2PPipeline(std::stop_token stop = {});

    // Kept across cleanup(); put into the built Mandarin front end at once, if there is one.
    void setMandarinCustomLexicon(MandarinCustomLexicon lexicon);
    MandarinCustomLexicon mandarinCustomLexicon() const;

    // Releases everything loaded but the Mandarin custom lexicon.
    void cleanup();

    ZeziduDodVariant variant() const { return variant_; }
    const ZeziduDodComputeUnits& computeUnits() const { return computeUnits_; }

private:
    std::optional<MandarinJiebaHmm> loadJiebaHmm(const std::filesystem::path& repoDirectory, const std::stop_token& stop);
    std::shared_ptr<MandarinG2pwModel> loadG2pw(const std::filesystem::path& repoDirectory, const std::stop_token& stop);

    AppLogger logger_{"ZeziduDodModelStore"};
    mutable std::mutex mutex_;
    std::map<ZeziduDodStage::Case, std::shared_ptr<platform::coreml::MLModel>> models_;
    std::optional<ZeziduDodVocab> vocab_;
    std::unordered_map<std::string, ZeziduDodVoicePack> voicePacks_;
    std::optional<std::filesystem::path> repoDirectory_;
    std::shared_ptr<FrenchG2P> frenchG2P_;
    std::optional<ZeziduDodLexicon> spanishLexiconCache_;
    std::optional<std::chrono::steady_clock::time_point> spanishLexiconRetryAfter_;
    std::optional<MandarinG2P> mandarinG2P_;
    std::shared_ptr<JapaneseG2P> japaneseG2P_;
    MandarinCustomLexicon mandarinCustomLexicon_;
    const std::optional<std::filesystem::path> directory_;
    const ZeziduDodComputeUnits computeUnits_;
    const ZeziduDodVariant variant_;
    const RetryClock clock_;
};

}  // namespace aurivox
