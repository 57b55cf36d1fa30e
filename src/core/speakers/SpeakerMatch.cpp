#include "core/speakers/SpeakerMatch.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/speakers/VoiceMath.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

struct Candidate {
    const std::string* cluster;
    const std::string* key;  // the cluster's label in its sorting form
    const std::string* name;
    const std::string* nameKey;
    float similarity;
};

}  // namespace

float SpeakerMatch::Profile::similarity(const std::vector<float>& embedding) const {
    if (embeddings.empty()) return 0;
    float best = VoiceMath::cosine(embedding, embeddings.front());
    for (size_t i = 1; i < embeddings.size(); ++i) best = std::max(best, VoiceMath::cosine(embedding, embeddings[i]));
    return best;
}

std::vector<SpeakerMatch::Assignment> SpeakerMatch::assign(const std::map<std::string, std::vector<float>>& clusters,
                                                           const std::vector<Profile>& profiles, float threshold,
                                                           bool oneClusterPerPerson) {
    // Labels and names are ordered by their NFC form's code points (UTF-8 byte order).
    std::map<std::string, std::string> labelKeys;
    for (const auto& [label, embedding] : clusters) labelKeys.emplace(label, Text::nfc(label));
    std::vector<std::string> nameKeys;
    nameKeys.reserve(profiles.size());
    for (const auto& profile : profiles) nameKeys.push_back(Text::nfc(profile.name));

    std::vector<Candidate> candidates;
    candidates.reserve(clusters.size() * profiles.size());
    for (const auto& [label, embedding] : clusters)
        for (size_t p = 0; p < profiles.size(); ++p)
            candidates.push_back({&label, &labelKeys.at(label), &profiles[p].name, &nameKeys[p],
                                  profiles[p].similarity(embedding)});

    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // A similarity that is not a number sorts last, keeping the order strict; the walk
        // passes it over anyway.
        const bool aNumber = !std::isnan(a.similarity), bNumber = !std::isnan(b.similarity);
        if (aNumber != bNumber) return aNumber;
        if (aNumber && a.similarity != b.similarity) return a.similarity > b.similarity;
        if (*a.key != *b.key) return *a.key < *b.key;
        return *a.nameKey < *b.nameKey;
    });

    std::set<std::string> takenLabels, takenNames;
    std::map<std::string, Assignment> table;
    for (const auto& candidate : candidates) {
        // Written as "not at least" so that a NaN similarity is passed over too.
        if (!(candidate.similarity >= threshold)) continue;
        if (takenLabels.count(*candidate.cluster)) continue;
        if (oneClusterPerPerson && takenNames.count(*candidate.nameKey)) continue;
        takenLabels.insert(*candidate.cluster);
        takenNames.insert(*candidate.nameKey);
        table[*candidate.cluster] = {*candidate.cluster, *candidate.name, candidate.similarity};
    }

    std::vector<const std::string*> labels;
    labels.reserve(clusters.size());
    for (const auto& [label, embedding] : clusters) labels.push_back(&label);
    std::stable_sort(labels.begin(), labels.end(),
                     [&](const std::string* a, const std::string* b) { return labelKeys.at(*a) < labelKeys.at(*b); });

    std::vector<Assignment> result;
    result.reserve(labels.size());
    for (const std::string* label : labels) {
        auto found = table.find(*label);
        result.push_back(found != table.end() ? found->second : Assignment{*label, std::nullopt, 0});
    }
    return result;
}

std::string_view SpeakerMatch::band(float similarity, float threshold) {
    if (similarity <= 0) return "none";
    if (similarity >= std::max(0.8f, threshold)) return "high";
    if (similarity >= threshold) return "medium";
    return "low";
}

}  // namespace mirelo
