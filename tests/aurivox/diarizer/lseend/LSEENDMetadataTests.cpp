/*
 * Checks how an LS-EEND record is read, written, refused and turned into state tensors. Records
 * enter as JSON text through decode() or as a parsed value through fromJson(), and the results are
 * compared with mainMetadata(), the one reference record. Derived sizes are then computed from a
 * record, validate() turns down those that give unusable sizes, and LSEENDState::make() builds the
 * six tensors. Each test changes its own fresh copy of the record, so the tests share nothing but
 * the two constant literals and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/diarizer/lseend/LSEENDMetadata.h"
#include "aurivox/diarizer/lseend/LSEENDState.h"
#include "aurivox/diarizer/lseend/detail/SnakeCaseKey.h"
#include "LSEENDTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace aurivox {
namespace {

using platform::foundation::Json;
using testing::mainMetadata;

// Carries the same values as mainMetadata(), so a change to that record has to be repeated here
// and in camelRecord. extra_key appears in this literal only and shows that an unknown key does
// not stop decoding.
const char* snakeRecord = R"({"chunk_size": 10, "frame_duration_seconds": 0.02, "max_speakers": 3,
    "sample_rate": 8000, "max_nspks": 4, "hop_length": 80, "win_length": 200, "n_mels": 8,
    "context_size": 2, "subsampling": 2, "conv_delay": 3, "n_units": 8, "n_heads": 2,
    "enc_n_layers": 2, "dec_n_layers": 1, "conv_kernel_size": 3, "extra_key": "ignored"})";

// The range test further down takes its list of fields from this literal, so a key added here is
// also tried with each of the edge values there.
const char* camelRecord = R"({"chunkSize": 10, "frameDurationSeconds": 0.02, "maxSpeakers": 3,
    "sampleRate": 8000, "maxNspks": 4, "hopLength": 80, "winLength": 200, "nMels": 8,
    "contextSize": 2, "subsampling": 2, "convDelay": 3, "nUnits": 8, "nHeads": 2,
    "encNLayers": 2, "decNLayers": 1, "convKernelSize": 3})";

TEST(LSEENDMetadata, SnakeAndCamelKeysDecodeAlike) {
    EXPECT_EQ(LSEENDMetadata::decode(snakeRecord), mainMetadata());
    EXPECT_EQ(LSEENDMetadata::decode(camelRecord), mainMetadata());
    // The generator's own record, as the bundles carry it.
    const auto written = platform::foundation::FileIO::read(std::filesystem::path(AURIVOX_LSEEND_TEST_MODELS) / "config.json");
    EXPECT_EQ(LSEENDMetadata::decode(written), mainMetadata());
}

TEST(LSEENDMetadata, EncodesEveryFieldInOrderUnderItsCamelCaseName) {
    const std::string encoded = mainMetadata().encode();
    // The comparison is on text, so key order and number spelling both count. The reference is set
    // from 0.02f, which widens to 0.0199999995…, yet it has to be written as the short 0.02.
    EXPECT_EQ(encoded,
              R"({"chunkSize":10,"frameDurationSeconds":0.02,"maxSpeakers":3,"sampleRate":8000,"maxNspks":4,)"
              R"("hopLength":80,"winLength":200,"nMels":8,"contextSize":2,"subsampling":2,"convDelay":3,)"
              R"("nUnits":8,"nHeads":2,"encNLayers":2,"decNLayers":1,"convKernelSize":3})");
    EXPECT_EQ(LSEENDMetadata::decode(encoded), mainMetadata());
}

TEST(LSEENDMetadata, EveryKeyIsRequiredWithItsType) {
    for (const char* key : {"conv_kernel_size", "frame_duration_seconds", "chunk_size"}) {
        // Parsed anew for each key because erase() changes the record; otherwise the second key
        // would be tested on a record that already lacks the first.
        Json record = Json::parse(snakeRecord);
        record.erase(key);
        EXPECT_THROW(LSEENDMetadata::fromJson(record), platform::foundation::JsonError) << key;
    }
    Json camel = Json::parse(camelRecord);
    camel.erase("convKernelSize");
    EXPECT_THROW(LSEENDMetadata::fromJson(camel), platform::foundation::JsonError);

    // A count of 8.5 is refused rather than cut to 8, and further down a number in quotes is not
    // converted.
    Json fractional = Json::parse(camelRecord);
    fractional["nMels"] = 8.5;
    EXPECT_THROW(LSEENDMetadata::fromJson(fractional), platform::foundation::JsonError);
    Json text = Json::parse(camelRecord);
    text["frameDurationSeconds"] = "0.02";
    EXPECT_THROW(LSEENDMetadata::fromJson(text), platform::foundation::JsonError);
    // Text that parses but is no object and text that does not parse at all end in the same error
    // type as a missing key.
    EXPECT_THROW(LSEENDMetadata::decode("[1, 2]"), platform::foundation::JsonError);
    EXPECT_THROW(LSEENDMetadata::decode("{chunk"), platform::foundation::JsonError);
}

// Underscores at either end are kept, while those between words are dropped, runs included: "a__b"
// gives "aB". The first word stays as it is and later words get one capital followed by small
// letters, so "CHUNK_SIZE" gives "CHUNKSize". A key without underscores comes back unchanged,
// which is why camelCase keys pass through the conversion unharmed.
TEST(LSEENDMetadata, SnakeCaseConversion) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"chunk_size", "chunkSize"},   {"enc_n_layers", "encNLayers"}, {"max_nspks", "maxNspks"},
        {"chunkSize", "chunkSize"},    {"subsampling", "subsampling"}, {"_max_nspks_", "_maxNspks_"},
        {"__n_mels", "__nMels"},       {"CHUNK_SIZE", "CHUNKSize"},    {"a__b", "aB"},
        {"___", "___"},                {"", ""},
    };
    for (const auto& [key, converted] : cases) EXPECT_EQ(detail::convertFromSnakeCase(key), converted) << key;
}

// A window length and the transform size expected from it, which is the next power of two: 400
// gives 512, 512 stays, 513 gives 1024. Lengths of zero or less give 0.
struct DerivedCase {
    std::int64_t winLength;
    std::int64_t nFFT;
};

TEST(LSEENDMetadata, DerivedSizes) {
    for (const auto& [win, fft] : std::vector<DerivedCase>{{400, 512}, {512, 512}, {513, 1024}, {1, 1}, {0, 0}, {-3, 0}}) {
        LSEENDMetadata m = mainMetadata();
        m.winLength = win;
        EXPECT_EQ(m.nFFT(), fft) << win;
    }
    LSEENDMetadata m = mainMetadata();
    // (chunkSize - 1) × subsampling steps, plus the context on both sides, plus the centre frame:
    // 18 + 4 + 1 = 23. With a chunk of 1 the first term vanishes and 5 frames remain.
    EXPECT_EQ(m.melFrames(), 9 * 2 + 2 * 2 + 1);
    m.chunkSize = 1;
    EXPECT_EQ(m.melFrames(), 2 * m.contextSize + 1);
    m.nUnits = 250;
    m.nHeads = 4;
    // Integer division drops the remainder: 250 / 4 is 62, so two of the 250 units belong to no
    // head. Zero heads give 0 instead of a division by zero, so the size can be asked for before
    // validate() has run.
    EXPECT_EQ(m.headDim(), 62);
    m.nHeads = 0;
    EXPECT_EQ(m.headDim(), 0);
}

// One way to spoil the reference record. `change` is a plain function pointer, so the lambdas in
// the table must not capture, and `message` is what follows the common "Invalid LS-EEND metadata:
// " prefix.
struct InvalidCase {
    const char* name;
    void (*change)(LSEENDMetadata&);
    const char* message;
};

// Covers single bad fields first, then fields that are bad only together. A window of 200 gives a
// transform of 256, so a hop of 129 is past its half, 128. The sizes in the last messages are
// element counts: encRetKv with 2 layers, 1 head and 16384 units is 2 × 16384 × 16384 = 536870912,
// and cnnWindow is 8 units × 2 × 2^28 = 4294967296. With 2^40 units the square alone exceeds 64
// bits, so the message says "overflow" instead of a wrapped number.
TEST(LSEENDMetadata, RecordsNothingCanBeSizedFromAreRefused) {
    const std::vector<InvalidCase> cases = {
        {"no heads", [](LSEENDMetadata& m) { m.nHeads = 0; }, "nHeads=0"},
        {"no chunk", [](LSEENDMetadata& m) { m.chunkSize = 0; }, "chunkSize=0"},
        {"no bands", [](LSEENDMetadata& m) { m.nMels = 0; }, "nMels=0"},
        {"no kernel", [](LSEENDMetadata& m) { m.convKernelSize = 0; }, "convKernelSize=0"},
        {"negative context", [](LSEENDMetadata& m) { m.contextSize = -1; }, "contextSize=-1"},
        {"negative delay", [](LSEENDMetadata& m) { m.convDelay = -2; }, "convDelay=-2"},
        {"zero frames", [](LSEENDMetadata& m) { m.frameDurationSeconds = 0; }, "frameDurationSeconds=0"},
        {"nan frames", [](LSEENDMetadata& m) { m.frameDurationSeconds = std::nanf(""); }, "frameDurationSeconds=nan"},
        {"negative right context", [](LSEENDMetadata& m) { m.subsampling = 4; }, "contextSize=2"},
        {"hop beyond half a transform", [](LSEENDMetadata& m) { m.hopLength = 129; }, "hopLength=129"},
        {"rate beyond 32 bits", [](LSEENDMetadata& m) { m.sampleRate = std::int64_t{1} << 33; }, "sampleRate=8589934592"},
        {"overflowing memory", [](LSEENDMetadata& m) { m.nUnits = std::int64_t{1} << 40; m.nHeads = 1; }, "encRetKv=overflow"},
        {"oversized memory", [](LSEENDMetadata& m) { m.nUnits = 1 << 14; m.nHeads = 1; }, "encRetKv=536870912"},
        {"oversized decoder memory", [](LSEENDMetadata& m) { m.maxNspks = 1 << 26; }, "decRetKv=2147483648"},
        {"oversized window", [](LSEENDMetadata& m) { m.winLength = (1 << 28) + 1; }, "audioChunk=536872432"},
        {"oversized mask", [](LSEENDMetadata& m) { m.convDelay = 1 << 28; }, "cnnWindow=4294967296"},
    };
    for (const auto& item : cases) {
        // A fresh record per case keeps one change from hiding behind an earlier one, as
        // validate() reports a single field or size.
        LSEENDMetadata m = mainMetadata();
        item.change(m);
        try {
            m.validate();
            ADD_FAILURE() << item.name << ": accepted";
        } catch (const LSEENDError& error) {
            EXPECT_EQ(error.errorCase(), LSEENDError::Case::initializationFailed) << item.name;
            EXPECT_EQ(error.message(), std::string("Invalid LS-EEND metadata: ") + item.message) << item.name;
        }
        // Refused before any state is sized from it.
        EXPECT_THROW(LSEENDState::make(m), LSEENDError) << item.name;
    }
    EXPECT_NO_THROW(mainMetadata().validate());
}

// Every value is range-checked where the record is read, with the metadata's own error naming
// the field and the value as written: each edge value is refused (0 is a count only for
// contextSize and convDelay), durations no float holds (1e308 would be kept as infinity, 1e-50
// as 0) included, so nothing later sizes, encodes or divides by a value no model has.
TEST(LSEENDMetadata, ValuesOutsideTheirRangeAreRefusedAsTheRecordIsRead) {
    const std::vector<std::string> edges = {"0",     "-1",    "2147483648", "9223372036854775807", "-9223372036854775808",
                                            "1e308", "1e999", "-1e999"};
    std::vector<std::string> fields;
    const Json valid = Json::parse(camelRecord);
    for (const auto& [key, value] : valid.items()) fields.push_back(key);
    for (const std::string& field : fields) {
        for (const std::string& edge : edges) {
            Json record = Json::parse(camelRecord);
            // The edge value is spliced into the dumped text instead of being stored in the Json
            // value, because 1e999 fits no double and has to reach the parser as written. The
            // placeholder with its quotes is 3 characters long, hence the length passed to
            // replace().
            record[field] = "@";
            std::string text = record.dump();
            text.replace(text.find("\"@\""), 3, edge);
            SCOPED_TRACE(field + "=" + edge);
            const bool zeroCount = edge == "0" && (field == "contextSize" || field == "convDelay");
            if (zeroCount) {
                EXPECT_NO_THROW(LSEENDMetadata::decode(text));
                continue;
            }
            if (edge.find("e999") != std::string::npos) {  // no double holds it: the JSON reader refuses it
                EXPECT_THROW(LSEENDMetadata::decode(text), platform::foundation::JsonError);
                continue;
            }
            try {
                // 1e308 in a count ends here as a range error naming the field, unlike the 8.5
                // above, which is a JsonError.
                LSEENDMetadata::decode(text);
                ADD_FAILURE() << "accepted";
            } catch (const LSEENDError& error) {
                EXPECT_EQ(error.errorCase(), LSEENDError::Case::initializationFailed);
                // rfind() with position 0 tests for a prefix. The value after "=" is left out of
                // this check; the two durations below compare it in full.
                EXPECT_EQ(error.message().rfind("Invalid LS-EEND metadata: " + field + "=", 0), 0u) << error.message();
            }
        }
    }
    // Both numbers fit a double, so they get past the parser and are refused by the duration's own
    // range. 60.5 lies just above the upper limit, since 60 is accepted below.
    for (const auto& [written, shown] : std::vector<std::pair<std::string, std::string>>{{"1e-50", "1e-50"}, {"60.5", "60.5"}}) {
        Json record = Json::parse(camelRecord);
        record["frameDurationSeconds"] = Json::parse(written);
        try {
            LSEENDMetadata::fromJson(record);
            ADD_FAILURE() << shown << ": accepted";
        } catch (const LSEENDError& error) {
            EXPECT_EQ(error.message(), "Invalid LS-EEND metadata: frameDurationSeconds=" + shown);
        }
    }
    // The largest values that fit are read, and an accepted record encodes.
    Json largest = Json::parse(camelRecord);
    // 268435456 is 2^28. Being readable says nothing about the tensor sizes, which validate()
    // judges separately.
    largest["chunkSize"] = 268435456;
    largest["frameDurationSeconds"] = 60;
    EXPECT_EQ(LSEENDMetadata::fromJson(largest).chunkSize, 268435456);
    EXPECT_NO_THROW(LSEENDMetadata::fromJson(largest).encode());
}

TEST(LSEENDState, FreshStateHasTheRecordsShapesAndOnlyZeros) {
    LSEENDMetadata m = mainMetadata();
    // 250 units over 4 heads give rows of 62, which is no multiple of 16, so the padding becomes
    // visible in the strides.
    m.nUnits = 250;
    m.nHeads = 4;
    const LSEENDState state = LSEENDState::make(m);
    EXPECT_EQ(state.encRetKv->shape(), (std::vector<std::int64_t>{2, 1, 4, 62, 62}));
    EXPECT_EQ(state.encRetScale->shape(), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(state.encConvCache->shape(), (std::vector<std::int64_t>{2, 1, 3, 250}));
    EXPECT_EQ(state.cnnWindow->shape(), (std::vector<std::int64_t>{1, 250, 6}));
    EXPECT_EQ(state.decRetKv->shape(), (std::vector<std::int64_t>{1, 4, 4, 62, 62}));
    EXPECT_EQ(state.decRetScale->shape(), (std::vector<std::int64_t>{1, 1}));
    for (const auto& array : state.arrays()) {
        EXPECT_EQ(array->dataType(), platform::coreml::MLMultiArrayDataType::float32);
        // 64 bytes are 16 floats, the same unit that the rows are padded to.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array->dataPointer()) % 64, 0u);
        EXPECT_EQ(array->strides().back(), 1);
    }
    // Rows padded to 16 floats: 62 becomes 64.
    EXPECT_EQ(state.encRetKv->strides()[3], 64);
    for (float v : testing::values(state)) ASSERT_EQ(v, 0.0f);
}

TEST(LSEENDState, CopiesAreIndependentAndResetClearsEverything) {
    LSEENDState state = LSEENDState::make(mainMetadata());
    for (const auto& array : state.arrays()) {
        // Counting from 1 gives each element of an array its own non-zero value, so a swapped,
        // shifted or skipped element would show in the comparisons.
        for (std::int64_t i = 0; i < array->count(); ++i) array->setValue(i, static_cast<double>(i + 1));
    }
    const auto before = testing::values(state);
    const LSEENDState copy = state.copy();
    // Compares addresses tensor by tensor: equal values alone would not tell a deep copy from a
    // shared one.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(copy.arrays()[i]->dataPointer(), state.arrays()[i]->dataPointer());
    EXPECT_EQ(testing::values(copy), before);

    // Shared records see the same memory; the copy does not.
    LSEENDState shared = state;
    shared.decRetKv->setValue(0, -5.0);
    EXPECT_EQ(state.decRetKv->value(0), -5.0);
    EXPECT_EQ(testing::values(copy), before);

    // copy(to:) writes into the target's own arrays.
    LSEENDState target = LSEENDState::make(mainMetadata());
    const auto targetStorage = target.encRetKv->dataPointer();
    copy.copy(target);
    EXPECT_EQ(target.encRetKv->dataPointer(), targetStorage);
    EXPECT_EQ(testing::values(target), before);

    state.reset();
    // `copy` was taken before the reset and still holds the old numbers, which is what makes it
    // usable as a snapshot to go back to.
    for (float v : testing::values(state)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(testing::values(copy), before);
}

}  // namespace
}  // namespace aurivox
