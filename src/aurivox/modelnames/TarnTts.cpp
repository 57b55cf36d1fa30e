/*
 * Resolves a variant folder and builds file names beneath it. An explicit variant wins, then the
 * environment override, then "gpu"; the shared files are added whatever the variant.
 */
#include "aurivox/modelnames/TarnTts.h"

#include "aurivox/modelnames/detail/FileSet.h"
#include "platform/foundation/Text.h"

namespace aurivox::ModelNames::TarnTts {

std::optional<std::string> variantOverride(const platform::foundation::Environment& env) {
    using platform::foundation::Text;
    const auto value = env.value("AURIVOX_TARNTTS_VARIANT");
    if (!value) return std::nullopt;
    // Normalised before comparing, so " GPU " counts as "gpu", while "cpu" yields none and
    // defaultVariant falls back.
    const std::string variant = Text::lowercased(Text::trimmed(*value));
    if (variant == gpuVariant || variant == aneVariant) return variant;
    return std::nullopt;
}

std::string defaultVariant(const platform::foundation::Environment& env) {
    return variantOverride(env).value_or(std::string(gpuVariant));
}

std::string textEncoderFile(std::string_view variant) { return std::string(variant) + "/TextEncoder.mlmodelc"; }

std::string fmDecoderFile(std::string_view variant) { return std::string(variant) + "/FmDecoder.mlmodelc"; }

std::set<std::string> requiredFiles(std::optional<std::string_view> variant,
                                    const platform::foundation::Environment& env) {
    // The environment is consulted only when no variant is given.
    const std::string chosen = variant ? std::string(*variant) : defaultVariant(env);
    // Not a static as in the sibling families, because the result depends on the arguments; two
    // more names make six.
    auto names = detail::fileSet({vocoder282File, vocoder555File, tokensFile, configFile});
    names.insert(textEncoderFile(chosen));
    names.insert(fmDecoderFile(chosen));
    return names;
}

}  // namespace aurivox::ModelNames::TarnTts
