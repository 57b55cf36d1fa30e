#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// One model repository on the model hub, under the "Orvella" account: its identifier, the
// path the hub lists and serves it under, an optional sub path inside it, its folder in the
// local model cache and the revision to fetch.
//
// A value wraps one of the 45 cases; `Repo::diarizer` and the like name them, and a `Repo`
// converts to its case, so it can be switched over and compared. Every member is pure and
// answers from the fixed catalogue alone (overrides of the path or revision belong to
// ModelRegistry); any thread may use them at any time.
class Repo {
public:
    enum Case : std::uint8_t {
        selvixS1Forms,
        vad,
        parakeetV3,
        parakeetBrisle,
        parakeetVantor,
        parakeetV2,
        parakeetCtc110m,
        parakeetCtc06b,
        senseVoiceSmall,
        campPlus,
        fsmnVad,
        paraformerLargeZh,
        parakeetJa,
        parakeetEou160,
        parakeetEou320,
        parakeetEou1280,
        nemotronStreaming2240,
        nemotronStreaming1120,
        nemotronStreaming560,
        parakeetUnified,
        nemotronMultilingual,
        diarizer,
        kokoro,
        zeziduDod,
        zeziduDodZh,
        zeziduDodJa,
        sortformer,
        nemotron3Diarization,
        lseendAmi,       // the four LS-EEND cases stay adjacent, in this order:
        lseendCallHome,  // ModelNames::LSEEND::Variant::repo() counts from lseendAmi
        lseendDihard2,
        lseendDihard3,
        pocketTts,
        multilingualG2p,
        parakeetTdtCtc110m,
        cohereTranscribeCoreml,
        canary1bV2,
        styletts2,
        supertonic3,
        neuTts,
        tarntts,
        plivetMicro,
        plivetNano,
        chatterbox,
        chatterboxWisp,
    };

    static constexpr std::size_t caseCount = 45;

    constexpr Repo(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }
    constexpr Case value() const noexcept { return value_; }

    // The repository identifier ("Orvella/parakeet-realtime-eou-120m-coreml/160ms").
    std::string_view rawValue() const;
    // The case whose identifier is exactly this text (case-sensitive, no trimming).
    static std::optional<Repo> fromRawValue(std::string_view identifier);
    // Every case in declaration order.
    static const std::vector<Repo>& allCases();

    // The identifier without the leading "Orvella/", sub path included.
    std::string name() const;
    // The repository as the hub knows it: the identifier without "/" and the sub path.
    std::string remotePath() const;
    std::optional<std::string_view> subPath() const;
    // The folder under the model cache's root; may be two components ("ls-eend/ami").
    std::string folderName() const;
    // "main", except the diarizer's pinned commit.
    std::string_view revision() const;

private:
    Case value_;
};

}  // namespace aurivox

// Hashes the identifier text, so equal repositories hash alike wherever they came from.
template <>
struct std::hash<aurivox::Repo> {
    std::size_t operator()(aurivox::Repo repo) const noexcept { return std::hash<std::string_view>{}(repo.rawValue()); }
};
