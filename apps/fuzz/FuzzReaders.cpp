// Throws arbitrary bytes at what the game reads from disk. The first byte picks the reader:
//   0: the stored preferences file (read, then saved back);
//   1: one design-data file, loaded as the whole data folder, and read as the effect records;
//   2: a scene's object list, parsed (templates it names come from the shipped content);
//   3: the room server's config file, read as the server reads it;
//   4: a sound file, checked as a clip that names it loads.
// A reader may refuse the input, never crash, hang or leak. apps/fuzz/corpus seeds each with
// duplicate keys and long lists.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apps/valdrune-server/ServerConfig.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/data/GameDatabase.h"

#include <nlohmann/json.hpp>
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Prototype.h"
#include "platform/engine/Template.h"
#include "platform/engine/audio/SoundFile.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

namespace {
namespace fs = std::filesystem;

struct Setup {
    fs::path root, dataDir, contentData;
    std::unique_ptr<VDR::LocalizationRecords> texts;

    Setup() {
        // Memory-backed when the machine has it: every preferences save syncs to disk.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "vdr-content-fuzz-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        dataDir = root / "player";
        contentData = root / "data";
        fs::create_directories(dataDir);
        fs::create_directories(contentData);
        ::setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        engine::Paths::SetDataDir(dataDir);
        // Refusals are expected by the million: keep them off the fuzzer's output.
        engine::Debug::SetSink([](engine::LogType, std::string_view) {});
        std::vector<std::string> problems;
        texts = VDR::LocalizationRecords::LoadFolder(fs::path(VDR_SOURCE_DIR) / "content" / "localization",
                                                     problems);
        if (!texts) ::abort();
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Setup& S() {
    static Setup s;
    return s;
}

void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ClearFolder(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
}

void FuzzPrefs(std::string_view bytes) {
    ClearFolder(S().dataDir);
    WriteFile(S().dataDir / "prefs.json", bytes);
    engine::Prefs::Reset();
    (void)engine::Prefs::GetString("k");
    engine::Prefs::SetInt("n", 1);
    (void)engine::Prefs::Save();
    engine::Prefs::Reset();
    (void)engine::Prefs::GetInt("n");  // what was saved reads back
    engine::Prefs::Reset();
}

void FuzzDataFile(std::string_view bytes) {
    ClearFolder(S().contentData);
    WriteFile(S().contentData / "fuzz.json", bytes);
    std::vector<std::string> problems;
    (void)VDR::GameDatabase::LoadFolder(S().contentData, *S().texts, problems);
    (void)VDR::EffectsDataContainer::Parse(std::string(bytes), "effects.json", nullptr, problems);
}

void FuzzScene(std::string_view bytes) {
    try {
        const engine::TemplateJson doc = engine::ParseContentOrderedJson(bytes);
        engine::detail::Prototype proto;
        engine::detail::ParseObjectList(proto, "fuzz.json", doc, "objects", bytes.size());
    } catch (const std::exception&) {
        // refused: fine
    }
    // The templates it loaded stay cached: only the shipped ones load, so the cache stays small.
}
void FuzzSound(std::string_view bytes) {
    (void)engine::CheckWav(bytes);
}
void FuzzServerConfig(std::string_view bytes) {
    const fs::path file = S().root / "server.json";
    WriteFile(file, bytes);
    vdrserver::ServerConfig config;
    (void)vdrserver::LoadConfigFile(file.string(), config);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    S();
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            FuzzPrefs(bytes);
            break;
        case 1:
            FuzzDataFile(bytes);
            break;
        case 2:
            FuzzScene(bytes);
            break;
        case 3:
            FuzzServerConfig(bytes);
            break;
        default:
            FuzzSound(bytes);
            break;
    }
    return 0;
}
