#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"
#include "platform/foundation/MappedData.h"

namespace aurivox::detail {

// One safetensors file as the Chatterbox engines read it: an 8-byte little-endian header
// length N, N bytes of JSON describing the tensors, then the data section. Every bound is
// checked without overflow, so a crafted header can never point outside the file. Content
// errors are ChatterboxError::malformedAsset; read errors and JSON syntax errors pass through.
// Lives only inside one loading operation; the records it returns own their values.
class SafetensorsFile {
public:
    struct Entry {
        std::string dtype;               // as written
        std::vector<std::int64_t> shape;  // every dimension >= 0
        std::int64_t begin = 0;          // byte range begin ..< end, relative to the data section
        std::int64_t end = 0;
    };

    explicit SafetensorsFile(const std::filesystem::path& url);

    // "missing tensor '<name>'" when the header has no such tensor.
    const Entry& entry(const std::string& name) const;
    // "F32" copied, "F16" widened.
    std::vector<float> floatValues(const std::string& name) const;
    // "I32" only.
    std::vector<std::int32_t> int32Values(const std::string& name) const;
    // Leading dimensions of 1 dropped; cols the last remaining one, rows the product of the others.
    ChatterboxTables::Table table(const std::string& name) const;

private:
    const std::byte* bytes(const Entry& entry) const;

    platform::foundation::MappedData data_;
    std::map<std::string, Entry> entries_;
    std::int64_t dataStart_ = 0;
};

}  // namespace aurivox::detail
