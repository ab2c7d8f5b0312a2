/*
 * Loads the settings file into a structure that starts with built-in values, so a missing file or
 * a bad field still leaves something usable. The wallet section is taken whole or not at all,
 * while each remote default stands alone. Get caches the result and reports the collected problems
 * on the first call only.
 */
#include "game/progress/ProgressSettings.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "game/data/ProgressText.h"
#include "game/data/RecordReader.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"

namespace VDR {
namespace {

std::optional<ProgressSettings>& Cached() {
    static std::optional<ProgressSettings> cached;
    // As a static it registers the reset once, on the first call; the next world then reads the
    // file afresh.
    static const bool reset = engine::Runtime::OnReset([] { cached.reset(); });
    (void)reset;
    return cached;
}

// True for empty text as well, so the caller checks the length separately.
bool DigitFreeLetters(const std::string& s) {
    for (char ch : s)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
    return true;
}

}  // namespace

ProgressSettings ProgressSettings::Read(std::vector<std::string>& problems) {
    static constexpr FieldRange kFirstLevelXp{1, 1000000, "from 1 to 1000000"};
    static constexpr FieldRange kLevelXpGrowth{0.5, 2, "from 0.5 to 2"};
    static constexpr FieldRange kRewardMultiplier{0, 100, "from 0 to 100"};
    ProgressSettings s;
    const auto path = engine::Paths::ContentDir() / "settings" / "progress.json";
    const std::string file = path.filename().string();
    const std::optional<nlohmann::json> doc = ReadDataFile(path, problems);
    if (!doc) return s;
    // Marks where the wallet's own problems begin, so that earlier entries in the caller's list do
    // not close it.
    const std::size_t before = problems.size();
    RecordReader top(*doc, file, problems);
    {
        RecordReader wallet(top.Section("wallet"), file + ": wallet", problems);
        std::string key, prefix;
        wallet.Read("key", key);
        wallet.Read("prefix", prefix);
        if (key.empty()) wallet.Problem("field key must be a text that is not empty");
        // Parsing a balance starts at the first digit, so a digit in the prefix would join the
        // number: "abcdefghi7" before 250 would read as 7250.
        if (prefix.size() != 10 || !DigitFreeLetters(prefix))
            wallet.Problem("field prefix must be ten letters without digits");
        // Key and prefix are copied together with the flag, so a half-read pair never reaches the
        // wallet.
        if (problems.size() == before) {
            s.walletKey = key;
            s.walletPrefix = prefix;
            s.walletUsable = true;
        }
    }
    RecordReader defaults(top.Section("remoteDefaults"), file + ": remoteDefaults", problems);
    // Absent fields are named here; the reads below deal with values that are present but wrong.
    for (const char* field : {"firstLevelXp", "levelXpGrowth", "levelMultiplierStep", "rewardMultiplier"})
        if (!defaults.Has(field)) defaults.Problem(std::string("no field ") + field);
    // A value that is wrong keeps its built-in one.
    defaults.Read("firstLevelXp", s.firstLevelXp, kFirstLevelXp);
    defaults.Read("levelXpGrowth", s.levelXpGrowth, kLevelXpGrowth);
    defaults.Read("levelMultiplierStep", s.levelMultiplierStep, Ranges::kProbability);
    defaults.Read("rewardMultiplier", s.rewardMultiplier, kRewardMultiplier);
    return s;
}

// The reference points into the cache and must not be kept across a world reset.
const ProgressSettings& ProgressSettings::Get() {
    auto& cached = Cached();
    if (!cached) {
        std::vector<std::string> problems;
        cached = Read(problems);
        for (const std::string& p : problems) ProgressText::Problem(p);
    }
    return *cached;
}

}  // namespace VDR
