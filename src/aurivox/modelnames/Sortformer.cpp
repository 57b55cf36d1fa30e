/*
 * Turns a variant, a precision or a configuration into the relative path of a bundle.
 * Variant::fileName composes the path for variants, while the offline model, which has no variant,
 * is put together here.
 */
#include "aurivox/modelnames/Sortformer.h"

#include "aurivox/diarizer/sortformer/SortformerConfig.h"

namespace aurivox::ModelNames::Sortformer {

std::string bundle(Variant variant) { return variant.fileName(); }

std::string bundle(Variant variant, ModelPrecision precision) { return variant.fileName(precision); }

std::optional<std::string> bundle(const SortformerConfig& config) {
    const auto& variant = config.modelVariant.get();
    if (!variant) return std::nullopt;
    return variant->fileName(config.precision);
}

std::string offlineBundle(ModelPrecision precision) {
    return std::string(precision.subdirectory()) + "/" + std::string(offlineModelName) + ".mlmodelc";
}

std::set<std::string> requiredModels() {
    static const auto names = [] {
        std::set<std::string> out;
        // allCases holds plain enum values, so each is wrapped in Variant to reach fileName, which
        // without an argument gives the fp16 path.
        for (const auto variant : Variant::allCases) out.insert(Variant(variant).fileName());
        return out;
    }();
    return names;
}

}  // namespace aurivox::ModelNames::Sortformer
