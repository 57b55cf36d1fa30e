/*
 * Maps a repository, and for some of them a variant, to the set of names its cache folder must
 * hold. The switch mostly hands over to the family's own namespace. Variants are treated in three
 * ways: turned into a precision or a known set name here, passed on for the family to interpret,
 * or used as the required name itself. Repositories whose case does not mention the variant ignore
 * it.
 */
#include "aurivox/ModelNames.h"

namespace aurivox::ModelNames {
namespace {

// A missing variant and one that fromRawValue does not know both end as int8, so a misspelt
// precision is not reported.
ParakeetEncoderPrecision parakeetPrecision(std::optional<std::string_view> variant) {
    if (!variant) return ParakeetEncoderPrecision::int8;
    return ParakeetEncoderPrecision::fromRawValue(*variant).value_or(ParakeetEncoderPrecision::int8);
}

// Works like parakeetPrecision, but the fallback is int4.
CanaryPrecision canaryPrecision(std::optional<std::string_view> variant) {
    if (!variant) return CanaryPrecision::int4;
    return CanaryPrecision::fromRawValue(*variant).value_or(CanaryPrecision::int4);
}

// Makes the variant the whole required set, without checking it against known names.
std::set<std::string> exactly(std::string_view name) { return {std::string(name)}; }

}  // namespace

std::set<std::string> getRequiredModelNames(Repo repo, std::optional<std::string_view> variant,
                                            const platform::foundation::Environment& env) {
    switch (repo) {
        case Repo::selvixS1Forms: return SelvixS1Forms::requiredModels();
        case Repo::vad: return VAD::requiredModels();
        case Repo::parakeetV3: return ASR::requiredModelsV3(parakeetPrecision(variant));
        case Repo::parakeetBrisle:
        case Repo::parakeetVantor:
            // These two take their joint file from the V3 constant and have one fixed set, so a
            // precision given as variant has no effect, unlike for parakeetV3.
            return {std::string(ASR::preprocessorFile), std::string(ASR::encoderFile), std::string(ASR::decoderFile),
                    std::string(ASR::jointV3File)};
        case Repo::parakeetV2: return ASR::requiredModels();
        case Repo::parakeetCtc110m:
        case Repo::parakeetCtc06b: return CTC::requiredModels();
        case Repo::senseVoiceSmall: return SenseVoice::requiredModels(variant);
        case Repo::campPlus: return CampPlus::requiredModels();
        case Repo::fsmnVad: return FsmnVad::requiredModels();
        case Repo::paraformerLargeZh: return ParaformerZh::requiredModels();
        case Repo::parakeetJa: return TDTJa::requiredModels();
        case Repo::parakeetEou160:
        case Repo::parakeetEou320:
        case Repo::parakeetEou1280: return ParakeetEOU::requiredModels();
        case Repo::nemotronStreaming2240:
        case Repo::nemotronStreaming1120:
        case Repo::nemotronStreaming560: return NemotronStreaming::requiredModels();
        case Repo::parakeetUnified: return ParakeetUnified::requiredModels(variant);
        case Repo::nemotronMultilingual:
            // The last three names are spelled out here instead of coming from the family's
            // constants, so a change to those files has to be made here too.
            return {std::string(NemotronMultilingualStreaming::preprocessorFile),
                    std::string(NemotronMultilingualStreaming::encoderFile),
                    std::string(NemotronMultilingualStreaming::decoderFile),
                    std::string(NemotronMultilingualStreaming::jointFile),
                    "decoder_joint.mlmodelc",
                    "decoder_joint_noencproj.mlmodelc",
                    "joint_noencproj_batched.mlmodelc"};
        case Repo::diarizer:
            // Comparing an empty optional with text is simply false, so no variant selects the
            // Diarizer set, as does any text other than "offline".
            return variant == "offline" ? OfflineDiarizer::requiredModels() : Diarizer::requiredModels();
        case Repo::kokoro: return G2P::requiredModels();
        case Repo::zeziduDod: return ZeziduDod::requiredModels();
        case Repo::zeziduDodZh: return ZeziduDod::requiredModelsZh();
        case Repo::zeziduDodJa: return ZeziduDod::requiredModelsJa();
        // The variant must be the complete file name, extension included. An unknown one does not
        // fall back to the default set: it becomes the one name looked for.
        case Repo::sortformer: return variant ? exactly(*variant) : Sortformer::requiredModels();
        case Repo::nemotron3Diarization: return variant ? exactly(*variant) : Nemotron3::requiredAssets();
        case Repo::lseendAmi:
        case Repo::lseendCallHome:
        case Repo::lseendDihard2:
        case Repo::lseendDihard3:
            // Here the variant is a stem: "abc" requires "abc.mlmodelc". Passing the full name
            // would double the ending.
            return variant ? exactly(std::string(*variant) + ".mlmodelc") : LSEEND::requiredModels();
        case Repo::pocketTts: return PocketTTS::requiredModels();
        case Repo::multilingualG2p: return MultilingualG2P::requiredModels();
        case Repo::parakeetTdtCtc110m: return ASR::requiredModelsFused();
        case Repo::cohereTranscribeCoreml: return CohereTranscribe::requiredModels();
        case Repo::canary1bV2: return Canary::requiredModels(canaryPrecision(variant));
        case Repo::styletts2:
            if (variant == "all") return StyleTTS2::allModels();
            // The bucket variants are matched as whole words: "t64" gives the models for bucket
            // 64, while "T64" or "64" drops through to the default set.
            if (variant == "t64") return StyleTTS2::bucketModels(64);
            if (variant == "t128") return StyleTTS2::bucketModels(128);
            if (variant == "t256") return StyleTTS2::bucketModels(256);
            return StyleTTS2::requiredModels();
        case Repo::supertonic3: return Supertonic3::requiredFiles(variant);
        case Repo::neuTts: return NeuTts::requiredModels();
        // The environment is handed on here so that the family can choose a variant when none is
        // given.
        case Repo::tarntts: return TarnTts::requiredFiles(variant, env);
        case Repo::plivetMicro:
        case Repo::plivetNano: return Plivet::requiredModels();
        case Repo::chatterbox: return Chatterbox::requiredModels();
        case Repo::chatterboxWisp:
            return variant == "extended" ? ChatterboxWisp::requiredModels(ChatterboxWispOutputCapacity::extended)
                                         : ChatterboxWisp::requiredModels();
    }
    // The switch has no default label, which lets compilers warn about a Repo value without a
    // case. A value that matches none gets an empty set, meaning that no names are required.
    return {};
}

}  // namespace aurivox::ModelNames
