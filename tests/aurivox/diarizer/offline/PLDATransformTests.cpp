/*
 * Checks the projection of 256-value speaker embeddings to 128 values and the cosine score between
 * projected vectors. Embeddings are sent to the model in batches after a warm-up prediction, and
 * the results are compared with stored reference values. A second bundle that refuses a single row
 * makes the warm-up fail on purpose; its log line then tells whether a call got as far as the
 * warm-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>
#include <vector>

#include "OfflineReferences.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/PLDATransform.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/CancellationError.h"

using namespace aurivox;

namespace {

constexpr const char* warmupSkipped = "PLDA warmup skipped due to error: ";

// Shares the loading of bundles and reference data among the tests.
class PLDATransformTest : public ::testing::Test {
protected:
    static PLDATransform transform(const char* bundle = "PldaRho.mlmodelc") {
        return PLDATransform(platform::coreml::MLModel::load(aurivox::testing::offlineDiarizerData() / bundle),
                             std::vector<double>(128, 1.0));
    }

    std::vector<std::vector<float>> embeddings(std::size_t count) const {
        const auto flat = aurivox::testing::offlineReferences().at("plda").at("embeddings").get<std::vector<float>>();
        std::vector<std::vector<float>> rows;
        // The reference embeddings are one flat array in which row i starts at i × 256. The count
        // must not exceed the number of stored rows.
        for (std::size_t i = 0; i < count; ++i) rows.emplace_back(flat.begin() + i * 256, flat.begin() + (i + 1) * 256);
        return rows;
    }

    void expectReference(const std::vector<std::vector<double>>& rho) const {
        const auto expected = aurivox::testing::offlineReferences().at("plda").at("rho").get<std::vector<double>>();
        // Row i is compared with reference row i, so the input must start at the first embedding
        // and keep its order.
        for (std::size_t i = 0; i < rho.size(); ++i) {
            ASSERT_EQ(rho[i].size(), 128u);
            for (std::size_t d = 0; d < 128; ++d) EXPECT_NEAR(rho[i][d], expected[i * 128 + d], 2e-5) << i << ", " << d;
        }
    }
};

TEST_F(PLDATransformTest, ProjectsThirtyThreeEmbeddingsInTwoBatches) {
    const auto plda = transform();
    EXPECT_EQ(plda.embeddingDimension, 256);
    EXPECT_EQ(plda.rhoDimension, 128);
    EXPECT_EQ(plda.maxBatchSize, 32);
    EXPECT_EQ(plda.logger.category(), "OfflinePLDA");
    // 33 rows exceed the batch limit by one, which forces a second batch holding a single row.
    // Order must be kept across the two.
    const auto rho = plda.transform(embeddings(33));
    ASSERT_EQ(rho.size(), 33u);
    expectReference(rho);
    // The overload for one embedding must give exactly the values that the same row got inside a
    // full batch.
    const auto one = plda.transform(embeddings(3)[2]);
    EXPECT_EQ(one, rho[2]);
}

TEST_F(PLDATransformTest, AnEmptyListRunsNoPrediction) {
    // The bundle refuses the warm-up's single row: a warm-up would leave its line in the log.
    aurivox::testing::LogCapture log;
    EXPECT_TRUE(transform("PldaRhoFrom2.mlmodelc").transform(std::vector<std::vector<float>>{}).empty());
    const std::string logged = log.release();
    EXPECT_EQ(logged.find(warmupSkipped), std::string::npos) << logged;
}

TEST_F(PLDATransformTest, AWrongDimensionFailsBeforeAnyPrediction) {
    auto rows = embeddings(4);
    // The bad row is third in the list, so the sizes must be checked for the whole list before the
    // first prediction. The missing warm-up line confirms that nothing ran.
    rows[2].pop_back();
    aurivox::testing::LogCapture log;
    try {
        transform("PldaRhoFrom2.mlmodelc").transform(rows);
        ADD_FAILURE() << "no error";
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::invalidConfiguration);
        EXPECT_STREQ(error.what(), "Invalid configuration: Expected 256-dim embeddings, got 255");
    }
    const std::string logged = log.release();
    EXPECT_EQ(logged.find(warmupSkipped), std::string::npos) << logged;

    try {
        transform().transform(rows[2]);
        ADD_FAILURE() << "no error";
    } catch (const OfflineDiarizationError& error) {
        // The overload for one embedding has its own wording, with "embedding" in the singular.
        EXPECT_STREQ(error.what(), "Invalid configuration: Expected 256-dim embedding, got 255");
    }
}

TEST_F(PLDATransformTest, AFailedWarmupIsLoggedAndTheBatchesRun) {
    aurivox::testing::LogCapture log;
    // The warm-up's single row is refused, but five rows go through as one batch. A failed warm-up
    // must therefore be logged and passed over, leaving the results intact.
    const auto rho = transform("PldaRhoFrom2.mlmodelc").transform(embeddings(5));
    const std::string logged = log.release();
    ASSERT_EQ(rho.size(), 5u);
    expectReference(rho);
    EXPECT_NE(logged.find(warmupSkipped), std::string::npos) << logged;
}

TEST_F(PLDATransformTest, ACancelledCallStopsBeforeItsBatches) {
    std::stop_source stop;
    // The stop is requested before the call, so even a list that fits one batch must end in a
    // cancellation.
    stop.request_stop();
    EXPECT_THROW(transform().transform(embeddings(2), stop.get_token()), platform::foundation::CancellationError);
}

TEST_F(PLDATransformTest, ScoresAreCosineSimilarities) {
    // Scoring needs neither the model nor the psi vector, so both can be left out here.
    const PLDATransform plda(nullptr, {});
    std::vector<double> a(128), b(128, 0.0);
    for (std::size_t i = 0; i < 128; ++i) a[i] = std::sin(static_cast<double>(i)) + 0.1;
    EXPECT_NEAR(plda.score(a, a), 1.0, 1e-12);
    // A vector of zeros has no direction; the score is defined as 0 and avoids a division by zero.
    EXPECT_EQ(plda.score(a, b), 0.0);
    std::vector<double> negative = a;
    // The factor -2 reverses the direction and doubles the length. A score of -1 shows that length
    // does not matter.
    for (double& x : negative) x = -2 * x;
    EXPECT_NEAR(plda.score(a, negative), -1.0, 1e-12);
    // Two equal vectors of 127 values would have a cosine of 1, but a length other than 128 gives
    // 0, as does a pair of different lengths.
    EXPECT_EQ(plda.score(std::vector<double>(127, 1.0), std::vector<double>(127, 1.0)), 0.0);
    EXPECT_EQ(plda.score(a, std::vector<double>(129, 1.0)), 0.0);
}

}  // namespace
