#include "aurivox/tts/supertonic3/assets/Supertonic3Config.h"

#include <string>

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

namespace {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

const Json& object(const Json& json, const char* key) {
    const Json* member = JsonRead::find(json, key);
    if (member == nullptr) throw JsonError(std::string("Member \"") + key + "\" is missing");
    JsonRead::requireObject(*member, key);
    return *member;
}

// A whole number from 1 to `highest`: the latent sampler multiplies these (chunk size, latent
// channels) and sizes its arrays by the products, so none may be larger than a model can use.
int positive(const Json& json, const char* key, int highest) {
    const int value = JsonRead::required<int>(json, key);
    if (value <= 0) throw JsonError(std::string("Member \"") + key + "\" is not above zero");
    if (value > highest)
        throw JsonError(std::string("Member \"") + key + "\" is " + std::to_string(value) + ", above " + std::to_string(highest));
    return value;
}

}  // namespace

Supertonic3Config Supertonic3Config::fromJson(const Json& json) {
    JsonRead::requireObject(json, "tts.json");
    const Json& ae = object(json, "ae");
    const Json& ttl = object(json, "ttl");
    Supertonic3Config config;
    config.ae.sampleRate = positive(ae, "sample_rate", 768'000);
    config.ae.baseChunkSize = positive(ae, "base_chunk_size", 65'536);
    config.ttl.chunkCompressFactor = positive(ttl, "chunk_compress_factor", 1'024);
    config.ttl.latentDim = positive(ttl, "latent_dim", 4'096);
    return config;
}

Json Supertonic3Config::toJson() const {
    return Json{{"ae", {{"sample_rate", ae.sampleRate}, {"base_chunk_size", ae.baseChunkSize}}},
                {"ttl", {{"chunk_compress_factor", ttl.chunkCompressFactor}, {"latent_dim", ttl.latentDim}}}};
}

}  // namespace aurivox
