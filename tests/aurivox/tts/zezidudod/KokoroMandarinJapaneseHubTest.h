/*
 * Puts the Mandarin and Japanese data files on the test hub that the downloads read from, taking
 * them from folders named by the AURIVOX_ macros. Each serve method registers one group of files
 * under the "main" revision of kokoroRepo, so a test serves just the groups it needs and the
 * others stay missing. After the code under test has run, requestsFor reads the hub's request log
 * to show what was fetched.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "platform/foundation/FileIO.h"

namespace aurivox::testing {

// The served Kokoro repository with the Mandarin and Japanese front-end data: the
// IPADIC-derived dictionary and its word list below "ANE-ja/assets", the pinyin files and the
// jieba tables below "ANE-zh/assets", and the g2pW stand-in below "ANE-zh/g2pw".
class KokoroMandarinJapaneseHubTest : public KokoroHubTest {
protected:
    static std::filesystem::path mecabData() { return std::filesystem::path(AURIVOX_MECAB_DATA) / "ipadic"; }
    static std::filesystem::path mandarinData() { return std::filesystem::path(AURIVOX_MANDARIN_DATA); }
    static std::filesystem::path g2pwData() { return std::filesystem::path(AURIVOX_G2PW_TEST_MODELS) / "g2pw"; }

    // Each name serves twice, as the file name in the local data folder and as the last part of
    // the served path, so the two have to agree.
    static constexpr const char* japaneseFiles[] = {"sys.dic", "unk.dic", "char.bin", "matrix.bin", "ja_words.txt"};
    static constexpr const char* pinyinFiles[] = {"pinyin_phrases.bin", "pinyin_single.bin"};
    static constexpr const char* jiebaFiles[] = {"jieba_hmm_start.bin", "jieba_hmm_trans.bin", "jieba_hmm_emit.bin"};
    static constexpr const char* g2pwTextFiles[] = {"vocab.txt", "POLYPHONIC_CHARS.txt"};

    void serveJapaneseAssets() {
        for (const char* name : japaneseFiles)
            files.put(kokoroRepo, "main", std::string("ANE-ja/assets/") + name,
                      platform::foundation::FileIO::read(mecabData() / name));
    }
    void serveMandarinAssets() {
        for (const char* name : pinyinFiles) serveMandarinFile(name);
        for (const char* name : jiebaFiles) serveMandarinFile(name);
    }
    void serveG2pw() {
        // The bundle is a folder and is served whole; the two text files lie beside it, not inside
        // it.
        files.putFolder(kokoroRepo, "main", "ANE-zh/g2pw/g2pw.mlmodelc", g2pwData() / "g2pw.mlmodelc");
        for (const char* name : g2pwTextFiles)
            files.put(kokoroRepo, "main", std::string("ANE-zh/g2pw/") + name,
                      platform::foundation::FileIO::read(g2pwData() / name));
    }
    // The seven stage bundles, the vocabulary and the default voice of the Mandarin ("ANE-zh")
    // or Japanese ("ANE-ja") repository.
    void serveStages(const std::string& subPath, const std::string& voice) {
        for (const auto& name : ModelNames::ZeziduDod::requiredCoreMLModels())
            files.putFolder(kokoroRepo, "main", subPath + "/" + name, kokoroModels("current") / name);
        files.put(kokoroRepo, "main", subPath + "/vocab.json", R"({"a": 1, "b": 2, "c": 3})");
        // The voice goes into a voices folder, unlike the English pack, which placeRepository
        // writes directly beside vocab.json.
        files.put(kokoroRepo, "main", subPath + "/voices/" + voice + ".bin", uniformPack(0.5f).binaryData());
    }

    // Counts log entries whose path contains the needle, so a short one such as "vocab" takes in
    // both vocab.txt and vocab.json.
    int requestsFor(const std::string& needle) {
        const auto paths = files.fileRequests();
        return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.find(needle) != std::string::npos;
        }));
    }

private:
    void serveMandarinFile(const char* name) {
        files.put(kokoroRepo, "main", std::string("ANE-zh/assets/") + name,
                  platform::foundation::FileIO::read(mandarinData() / name));
    }
};

}  // namespace aurivox::testing
