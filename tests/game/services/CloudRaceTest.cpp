// Two devices of one player, each a process of its own, starting at once on one cloud folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/core/GameUtils.h"
#include "tests/game/services/CloudFixture.h"
#include "tests/support/ChildProcess.h"

namespace VDR::test {
namespace {

namespace fs = std::filesystem;
using testsupport::Bound;
using testsupport::Process;
using testsupport::ReadUntil;

class CloudRaceTest : public CloudFixture {
protected:
    static void Touch(const fs::path& p) { std::ofstream(p) << "go"; }
    // What the devices' temp files left in the cloud folder.
    static std::vector<std::string> Temps(const fs::path& cloud) {
        std::vector<std::string> left;
        for (const fs::path& d : {cloud, cloud / "snapshots"}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(d, ec))
                if (e.path().filename().string().find(".tmp-") != std::string::npos)
                    left.push_back(e.path().filename().string());
        }
        return left;
    }
    static int Conflicts(const std::string& out) {
        const auto at = out.rfind("conflicts ");
        return at == std::string::npos ? -1 : std::stoi(out.substr(at + 10));
    }
};

// Each round the two start as fresh installations with progress of their own (CloudPeer.cpp: a
// raises class 0, unlocks weapon 4, holds 100 + r coins and makes a class-1 character in slot 1;
// b raises class 1, unlocks weapon 22, holds 300 + r and makes a class-2 character in slot 2). On
// even rounds both have read the cloud before either commits, so one commit always comes second.
// Every round ends with all of both devices' progress in the cloud record and no temp file left.
TEST_F(CloudRaceTest, TwoDevicesCommittingAtOnceEndEveryRoundWithBothDevicesProgressInTheCloud) {
    constexpr int kRounds = 50;
    const fs::path root = dataDir() / "race";
    fs::create_directories(root);
    Process a = Process::Spawn({VDR_CLOUD_PEER_EXE, "a", root.string(), std::to_string(kRounds)});
    Process b = Process::Spawn({VDR_CLOUD_PEER_EXE, "b", root.string(), std::to_string(kRounds)});
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    const std::string weapons(*GameUtils::ItemTypeToLetterCode(ItemType::Weapon));
    int refused = 0;
    for (int r = 0; r < kRounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        const std::string round = "round " + std::to_string(r);
        const fs::path dir = root / ("round-" + std::to_string(r));
        fs::create_directories(dir);
        Touch(dir / "start");
        std::string outA, outB;
        if (r % 2 == 0) {
            outA = ReadUntil(a, Bound(), round + " committing");
            outB = ReadUntil(b, Bound(), round + " committing");
            ASSERT_NE(outA.find("committing"), std::string::npos) << outA;
            ASSERT_NE(outB.find("committing"), std::string::npos) << outB;
            Touch(dir / "commit");
        }
        outA += ReadUntil(a, Bound(), round + " done");
        outB += ReadUntil(b, Bound(), round + " done");
        ASSERT_NE(outA.find(round + " done"), std::string::npos) << outA;
        ASSERT_NE(outB.find(round + " done"), std::string::npos) << outB;
        const int conflicts = Conflicts(outA) + Conflicts(outB);
        if (r % 2 == 0) {
            EXPECT_GE(conflicts, 1) << outA << outB;
        }
        refused += conflicts;

        const std::string text = CloudRecordIn(dir / "cloud");
        ASSERT_FALSE(text.empty());
        const auto record = nlohmann::json::parse(text);
        const auto levels = nlohmann::json::parse(record["l"].get<std::string>())["d"];
        auto level = [&](int classId) {
            for (const auto& n : levels)
                if (n["i"] == classId) return n["v"].get<double>();
            return -1.0;
        };
        EXPECT_NEAR(level(0), 3.25 + r % 5, 1e-3);
        EXPECT_NEAR(level(1), 2.5 + r % 4, 1e-3);
        std::vector<int> unlocked;
        const auto packages = nlohmann::json::parse(record["u"].get<std::string>())["dpl"];
        for (const auto& p : packages)
            if (p["k"] == weapons) unlocked = p["l"].get<std::vector<int>>();
        EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), 4), unlocked.end());
        EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), 22), unlocked.end());
        EXPECT_EQ(record["c"], std::to_string(300 + r));
        const auto sets = nlohmann::json::parse(record["s"].get<std::string>())["esArr"];
        EXPECT_EQ(sets[1]["unl"], 2);
        EXPECT_EQ(sets[1]["cl"], 1);
        EXPECT_EQ(sets[2]["unl"], 2);
        EXPECT_EQ(sets[2]["cl"], 2);
        EXPECT_EQ(Temps(dir / "cloud"), std::vector<std::string>{});
        // The devices go with their processes at the first round that failed.
        if (HasFailure()) {
            ADD_FAILURE() << "a:\n" << outA << "b:\n" << outB << "record: " << text;
            return;
        }
    }
    EXPECT_GE(refused, kRounds / 2);
    std::string restA, restB;
    EXPECT_EQ(a.Wait(Bound(), &restA), 0) << restA;
    EXPECT_EQ(b.Wait(Bound(), &restB), 0) << restB;
}

}  // namespace
}  // namespace VDR::test
