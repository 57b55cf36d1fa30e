#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// Which remembered person, if any, each diarized voice cluster belongs to: a greedy one-pass
// assignment over every (cluster, profile) pair, best cosine similarity first. Pure functions
// of their arguments; safe on any thread at once.
class SpeakerMatch {
public:
    // A remembered person with all of that person's sample embeddings.
    struct Profile {
        std::string name;
        std::vector<std::vector<float>> embeddings;  // may be empty

        Profile(std::string name, std::vector<std::vector<float>> embeddings)
            : name(std::move(name)), embeddings(std::move(embeddings)) {}
        // A profile of a single embedding.
        Profile(std::string name, std::vector<float> embedding)
            : name(std::move(name)), embeddings{std::move(embedding)} {}

        // The largest cosine similarity between the voice and any of the embeddings, negative
        // ones included; 0 without embeddings.
        float similarity(const std::vector<float>& embedding) const;

        bool operator==(const Profile&) const = default;
    };

    struct Assignment {
        std::string cluster;              // the diarizer's label, unchanged
        std::optional<std::string> name;  // the profile name given, if any
        float confidence = 0;             // the pair's similarity; exactly 0 without a name

        bool operator==(const Assignment&) const = default;
    };

    // One assignment per cluster, in ascending order of label (by Unicode scalars after
    // canonical normalisation, so "10" sorts before "2"). Candidates are taken best similarity
    // first (ties by label, then by name); a candidate below the threshold or not a number is
    // passed over, one equal to it is taken. A cluster gets at most one name; with
    // `oneClusterPerPerson` a name (profiles sharing a name count as one person) goes to at
    // most one cluster. Names compare exactly.
    static std::vector<Assignment> assign(const std::map<std::string, std::vector<float>>& clusters,
                                          const std::vector<Profile>& profiles, float threshold,
                                          bool oneClusterPerPerson);

    // The word a similarity is shown with: "none" at 0 or below, "high" from the larger of 0.8
    // and the threshold, "medium" from the threshold, "low" below it.
    static std::string_view band(float similarity, float threshold);
};

}  // namespace mirelo
