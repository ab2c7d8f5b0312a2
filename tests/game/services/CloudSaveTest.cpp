#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "game/core/EventsManager.h"
#include "game/core/GameUtils.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/services/GPGSButtons.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "tests/game/services/CloudFixture.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace VDR::test {
namespace {

int WeaponState(int id) {
    return ItemsUnlocksContainer::GetInstance()->GetItemLevel(ItemType::Weapon, id);
}

struct ConnectionLog {
    std::vector<bool> seen;
    void On(bool connected) { seen.push_back(connected); }
};

class CloudSaveTest : public CloudFixture {
protected:
    // Device A's progress: a weapon unlocked, class 0 at level 6.5, 500 coins, a character in slot 0.
    void MakeProgressOnA() {
        ItemsUnlocksContainer::UnlockItem(ItemType::Weapon, 4);
        SetLevel(0, 6.5f);
        PhysicsStaticManager::Instance()->SetBalance(500);
        EquipmentSetsContainer::CreateCharacter(true, 0);
    }
    // Another device on the folder commits `record` to the snapshot; then `held` goes on.
    static void CommitsFirst(services::IGamesService& other, const std::string& snapshot,
                             const std::string& record, std::function<void()> held) {
        other.Open(snapshot, [&other, record, held](services::RequestStatus, services::SnapshotMetadata m) {
            other.Commit(m, {"theirs", 60.0}, {record.begin(), record.end()}, nullptr);
            held();
        });
    }
    int BackupCount() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(cloudDir() / "snapshots"))
            n += e.path().filename().string().starts_with("Backup");
        return n;
    }
};

TEST_F(CloudSaveTest, TwoDevicesOnOneFolderMergeOnTheFirstSyncAndLaterSyncsOnlyCommit) {
    MakeProgressOnA();
    SignInAndSettle();
    EXPECT_EQ(games->calls["read"], 1);    // the first sync reads the (empty) autosave
    EXPECT_EQ(games->calls["commit"], 2);  // the autosave, then the day's backup
    const auto record = nlohmann::ordered_json::parse(CloudRecord());
    EXPECT_EQ(record["c"], "500");
    EXPECT_EQ(std::vector<std::string>({"u", "l", "c", "s"}), [&] {
        std::vector<std::string> keys;
        for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
        return keys;
    }());

    UseDevice("B");
    PhysicsStaticManager::Instance()->SetBalance(100);
    SetLevel(1, 3.0f);
    EquipmentSetsContainer::SelectSet(1);
    EquipmentSetsContainer::CreateCharacter(false, 1);
    EXPECT_EQ(WeaponState(4), 1);
    SignInAndSettle();
    EXPECT_EQ(WeaponState(4), 2);
    EXPECT_NEAR(Level(0), 6.5f, 1e-3f);
    EXPECT_NEAR(Level(1), 3.0f, 1e-3f);
    EXPECT_EQ(Balance(), 500);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).unl, 2);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(1).unl, 2);  // made here, none in the cloud slot
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(1).cl, 1);
    EXPECT_TRUE(Cloud()->autosaveLoaded);
    EXPECT_EQ(games->calls["read"], 1);
    // B's merge went up: the record holds both devices' levels.
    EXPECT_NE(CloudRecord().find("3."), std::string::npos);

    // Later syncs commit without reading; three requests in one frame open once.
    const int opens = games->calls["open"];
    for (int reason : {1, 2, 3}) Cloud()->RequestCloudSync(reason, false);
    Settle();
    EXPECT_EQ(games->calls["read"], 1);
    EXPECT_EQ(games->calls["open"], opens + 2);  // the autosave and the backup

    // The wallet and sets are taken once per installation: a second restore leaves them.
    PhysicsStaticManager::Instance()->SetBalance(50);
    UseDevice("B");
    SignInAndSettle();
    EXPECT_EQ(Balance(), 50);
}

// Another device commits the autosave between this one's read and each of its first n commits:
// every refused commit is read, merged and committed again, so what lands holds both devices'
// progress; after nine refusals in a row the chain stops, and the next request merges and commits.
TEST_F(CloudSaveTest, ACommitAnotherDeviceCameBeforeIsMergedAndCommittedAgain) {
    const std::string theirs =
        nlohmann::ordered_json{{"u", ""}, {"l", R"({"d":[{"i":1,"v":8.0}]})"}, {"c", "0"}, {"s", ""}}.dump();
    for (const int n : {1, 8, 9}) {
        SCOPED_TRACE(n);
        std::filesystem::remove_all(cloudDir() / "snapshots");
        UseDevice("A" + std::to_string(n));
        MakeProgressOnA();
        auto other = services::CreateLocalGamesService({cloudDir(), nullptr});
        other->Authenticate(nullptr);
        int left = n;
        games->beforeCommit = [&](const services::SnapshotMetadata& m, std::function<void()> commit) {
            if (m.fileName != "AUTO_SAVE_NAME" || left-- <= 0) return commit();
            CommitsFirst(*other, m.fileName, theirs, std::move(commit));
        };
        logs.clear();
        SignInAndSettle();
        EXPECT_FALSE(GPGSManager::cloudBusy || Cloud()->savePending);
        const bool gaveUp = n > 8;
        EXPECT_EQ(Logged("before each of 9 commits"), gaveUp);
        EXPECT_EQ(nlohmann::json::parse(CloudRecord())["c"], gaveUp ? "0" : "500");
        if (gaveUp) {
            games->beforeCommit = nullptr;
            Cloud()->RequestCloudSync(0, false);
            Settle();
        }
        EXPECT_NEAR(Level(1), 8.0f, 1e-3f);  // theirs, merged here
        const auto record = nlohmann::json::parse(CloudRecord());
        EXPECT_EQ(record["c"], "500");
        EXPECT_NE(record["l"].get<std::string>().find(R"({"i":0,"v":6.5})"), std::string::npos);
        EXPECT_NE(record["l"].get<std::string>().find(R"({"i":1,"v":8.0})"), std::string::npos);
        games->beforeCommit = nullptr;
    }

    // The day's backup holds the later save: a backup another device wrote first is written over.
    bool once = true;
    auto other = services::CreateLocalGamesService({cloudDir(), nullptr});
    other->Authenticate(nullptr);
    games->beforeCommit = [&](const services::SnapshotMetadata& m, std::function<void()> commit) {
        if (m.fileName == "AUTO_SAVE_NAME" || !std::exchange(once, false)) return commit();
        CommitsFirst(*other, m.fileName, theirs, std::move(commit));
    };
    PhysicsStaticManager::Instance()->SetBalance(650);
    Settle();
    EXPECT_FALSE(once);
    EXPECT_EQ(nlohmann::json::parse(CloudRecord(Cloud()->BackupName()))["c"], "650");
    games->beforeCommit = nullptr;
}

TEST_F(CloudSaveTest, ARequestDuringACommitRunsOneMorePassAndTwoSavesADayLeaveOneBackup) {
    GPGSManager::clock = [] { return std::chrono::system_clock::from_time_t(1767225600); };  // 1 January 2026
    SignInAndSettle();
    ASSERT_EQ(BackupCount(), 1);
    const int opens = games->calls["open"], commits = games->calls["commit"];

    Cloud()->RequestCloudSync(0, false);
    // Step until the autosave commit is in flight, then ask again.
    while (games->calls["commit"] == commits) engine::Runtime::Step(1.0 / 60);
    ASSERT_TRUE(GPGSManager::cloudBusy);
    PhysicsStaticManager::Instance()->SetBalance(77);  // requests a Wallet sync
    EXPECT_TRUE(Cloud()->savePending);
    Settle();
    // Open, commit; the pending pass: open, commit, then the backup's open and commit.
    EXPECT_EQ(games->calls["open"], opens + 3);
    EXPECT_EQ(games->calls["commit"], commits + 3);
    EXPECT_FALSE(Cloud()->savePending);
    EXPECT_EQ(BackupCount(), 1);
    EXPECT_EQ(nlohmann::json::parse(CloudRecord())["c"], "77");
}

TEST_F(CloudSaveTest, AMatchSceneRequestWaitsForTheMenuAndAFailedSignInKeepsAutoSignIn) {
    SignInAndSettle();
    activeScene = &match;
    const int opens = games->calls["open"];
    Cloud()->RequestCloudSync(3, false);
    Settle();
    EXPECT_EQ(Cloud()->deferredReason, 0);  // a full sync, whatever was asked
    EXPECT_EQ(games->calls["open"], opens);
    Cloud()->RunDeferredCloudSync();  // not the menu yet
    activeScene = &menu;
    Cloud()->RunDeferredCloudSync();
    Settle();
    EXPECT_FALSE(Cloud()->deferredReason);
    EXPECT_EQ(games->calls["open"], opens + 2);

    UseDevice("B");
    testsupport::AddHudNotifications();
    ConnectionLog log;
    EventsManager::AddCloudConnectionChangedListener({&log, &ConnectionLog::On});
    games->inner().faults.Fail("authenticate");
    Cloud()->TryAutoSignIn();
    EXPECT_TRUE(GPGSManager::signingIn);
    Cloud()->TryAutoSignIn();  // a second tap while signing in starts nothing
    Settle();
    EXPECT_EQ(games->calls["authenticate"], 1);
    EXPECT_FALSE(GPGSManager::signingIn);
    EXPECT_EQ(log.seen, std::vector<bool>{false});
    EXPECT_EQ(engine::Prefs::GetInt("GPGS_AUTO_SIGN_IN", -1), 1);
    ASSERT_EQ(NotificationsManager::GetInstance()->panels.size(), 1u);
    EXPECT_EQ(NotificationsManager::GetInstance()->panels[0].kind, 7);
    // Signing out stops the next start's sign-in.
    SignInAndSettle();
    Cloud()->SignOut();
    EXPECT_EQ(engine::Prefs::GetInt("GPGS_AUTO_SIGN_IN", -1), 0);
    EventsManager::RemoveCloudConnectionChangedListener({&log, &ConnectionLog::On});
}

TEST_F(CloudSaveTest, AFailureAtEveryStepStopsTheChainLosesNothingAndTheNextRequestRecovers) {
    // The first sync's steps in order: autosave open, read, commit, backup open, commit.
    const std::vector<std::pair<std::string, int>> steps = {
        {"open", 1}, {"read", 1}, {"commit", 1}, {"open", 2}, {"commit", 2}};
    for (const auto& [op, n] : steps) {
        SCOPED_TRACE(op + " " + std::to_string(n));
        std::filesystem::remove_all(cloudDir() / "snapshots");
        UseDevice("A" + op + std::to_string(n));
        MakeProgressOnA();
        auto* go = engine::GameObject::Create("Status");
        auto* icon = go->AddComponent<GPGSStatusVizualizer>();
        icon->statusImage = go->AddComponent<engine::Image>();
        icon->connectedColor = engine::Color::green;
        icon->disconnectedColor = engine::Color::red;
        games->failAt[op] = n;
        SignInAndSettle();
        EXPECT_FALSE(GPGSManager::cloudBusy);
        EXPECT_FALSE(Cloud()->savePending);
        EXPECT_EQ(icon->statusImage->color(), engine::Color::red);
        EXPECT_TRUE(icon->statusImage->enabled());
        // Nothing on the device was lost.
        EXPECT_EQ(Balance(), 500);
        EXPECT_NEAR(Level(0), 6.5f, 1e-3f);

        Cloud()->RequestCloudSync(0, false);
        Settle();
        EXPECT_EQ(icon->statusImage->color(), engine::Color::green);
        EXPECT_EQ(nlohmann::json::parse(CloudRecord())["c"], "500");
    }
}

TEST_F(CloudSaveTest, AnUnreadableSnapshotIsKeptAsideAndNeverOverwritten) {
    // Another program left something that is not a save record.
    auto writer = services::CreateLocalGamesService({cloudDir(), nullptr});
    writer->Authenticate(nullptr);
    engine::Runtime::Step(1.0 / 60);
    writer->Open("AUTO_SAVE_NAME", [&](services::RequestStatus, services::SnapshotMetadata m) {
        const std::string junk = "{not a record";
        writer->Commit(m, {"x", 5.0}, {junk.begin(), junk.end()}, nullptr);
    });
    for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.0 / 60);

    MakeProgressOnA();
    logs.clear();
    SignInAndSettle();
    EXPECT_FALSE(Cloud()->autosaveLoaded);
    EXPECT_EQ(games->calls["commit"], 0);
    EXPECT_EQ(CloudRecord(), "{not a record");
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dataDir() / "A"))
        kept += e.path().filename().string().starts_with("cloud-unreadable-AUTO_SAVE_NAME");
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(Balance(), 500);
}

// A snapshot file damaged in the cloud folder (a flipped byte) is refused, moved aside whole and
// never written over; the next request starts a fresh autosave from the device's progress.
TEST_F(CloudSaveTest, ADamagedSnapshotFileIsMovedAsideWholeAndTheNextRequestStartsAfresh) {
    const auto readAll = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto damage = [&](const std::filesystem::path& p) {
        std::string raw = readAll(p);
        raw.back() = static_cast<char>(raw.back() ^ 1);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << raw;
        return raw;
    };
    const auto aside = [&] {
        std::vector<std::string> kept;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cloudDir() / "damaged", ec))
            kept.push_back(readAll(e.path()));
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    MakeProgressOnA();
    SignInAndSettle();
    const auto autosave = Snapshot("AUTO_SAVE_NAME");
    const std::string first = damage(autosave);

    // Device B's first sync: the read is refused and the record not applied; the file goes aside
    // whole. The next request (the leaderboards' level restore makes one) starts afresh.
    UseDevice("B");
    PhysicsStaticManager::Instance()->SetBalance(70);
    ConnectionLog log;
    EventsManager::AddCloudConnectionChangedListener({&log, &ConnectionLog::On});
    logs.clear();
    SignInAndSettle();
    Cloud()->RequestCloudSync(0, false);
    Settle();
    EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), false), log.seen.end()) << "the refused read";
    EXPECT_EQ(WeaponState(4), 1) << "nothing of the damaged record was applied";
    EXPECT_EQ(aside(), std::vector<std::string>{first});
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("kept as") != std::string::npos;
    })) << ::testing::PrintToString(logs);
    EXPECT_TRUE(Cloud()->autosaveLoaded);
    EXPECT_FALSE(GPGSManager::cloudBusy);
    EXPECT_TRUE(log.seen.back());
    EXPECT_EQ(nlohmann::json::parse(CloudRecord())["c"], "70");

    // Damaged again while this run holds its merge: the next commit moves it aside before writing.
    const std::string second = damage(autosave);
    PhysicsStaticManager::Instance()->SetBalance(90);
    Cloud()->RequestCloudSync(0, false);
    Settle();
    EXPECT_EQ(nlohmann::json::parse(CloudRecord())["c"], "90");
    std::vector<std::string> both{first, second};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(aside(), both);
    EventsManager::RemoveCloudConnectionChangedListener({&log, &ConnectionLog::On});
}

TEST_F(CloudSaveTest, ARecordsBadPartsAreRefusedAndItsValidPartsApplied) {
    const std::string code(*GameUtils::ItemTypeToLetterCode(ItemType::Weapon));
    const std::string u =
        R"({"dpl":[{"k":")" + code + R"(","l":[4,999],"f":[{"i":5,"s":9},{"i":3,"s":3}]}]})";
    const std::string l = R"({"d":[{"i":99,"v":30},{"i":0,"v":4.5}]})";
    nlohmann::ordered_json record = {{"u", u}, {"l", l}, {"c", "-5"}, {"s", "{\"esArr\":[]}"}};
    const std::string text = record.dump();
    logs.clear();
    ASSERT_TRUE(Cloud()->ApplySaveData({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    EXPECT_NEAR(Level(0), 4.5f, 1e-3f);
    EXPECT_EQ(Balance(), 0);
    EXPECT_FALSE(engine::Prefs::HasKey("networkUrlRec"));  // the one restore is not used up
    EXPECT_EQ(WeaponState(5), 1);
    EXPECT_EQ(WeaponState(4), 2);
    EXPECT_EQ(WeaponState(3), 3);
    auto said = [&](const char* part) {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(said("state 9"));
    EXPECT_TRUE(said("class 99"));
    EXPECT_TRUE(said("negative"));

    for (const std::string bad : {"not json", "[1,2]", R"({"u":5})"}) {
        EXPECT_FALSE(Cloud()->ApplySaveData({reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()}))
            << bad;
    }
    // Texts beyond ASCII travel escaped and read back unchanged.
    const auto bytes = Cloud()->BuildSaveData();
    for (std::uint8_t b : bytes) ASSERT_LT(b, 0x80);
}

// Parts of a record the game cannot take are said, not dropped in silence: an unlock of a kind or
// an item this content lacks, and sets past the slots.
TEST_F(CloudSaveTest, PartsOfARecordLeftOutAreSaid) {
    const std::string weapon(*GameUtils::ItemTypeToLetterCode(ItemType::Weapon));
    std::string elevenSets = R"({"esArr":[)";
    for (int i = 0; i < 11; ++i) elevenSets += i ? ",{}" : "{}";
    elevenSets += "]}";
    const struct {
        const char* part;
        std::string text;
        std::string said;
    } cases[] = {
        {"u", R"({"dpl":[{"k":"zz","l":[4],"f":[{"i":3,"s":3}]}]})",
         R"(package 0 has kind "zz", which names no unlockable item type; its 2 unlocks are skipped)"},
        {"u", R"({"dpl":[{"l":[4]}]})", "package 0 has no kind; its 1 unlocks are skipped"},
        {"u", R"({"dpl":[{"k":")" + weapon + R"(","l":[4,99998],"f":[{"i":99999,"s":3}]}]})",
         "1 unlock(s) of kind '" + weapon + "' name no item of the content (99998)"},
        {"u", R"({"dpl":[{"k":")" + weapon + R"(","f":[{"i":99999,"s":3},{"i":99997,"s":2}]}]})",
         "2 unlock(s) of kind '" + weapon + "' name no item of the content (99999, 99997)"},
        {"s", elevenSets, "holds 11 sets, more than the 10 slots; the sets past set 9 are left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = nlohmann::ordered_json{{c.part, c.text}}.dump();
        logs.clear();
        ASSERT_TRUE(
            Cloud()->ApplySaveData({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
            return l.find(c.said) != std::string::npos;
        })) << ::testing::PrintToString(logs);
    }
}

TEST_F(CloudSaveTest, ClassLevelsReachTheLeaderboardsAndAHigherEntryRestoresALevel) {
    SetLevel(0, 7.5f);
    SignInAndSettle();
    std::optional<std::int64_t> score;
    games->inner().LoadPlayerScore(*GPGSUtils::GetLeaderboardId(0),
                                   [&](services::LeaderboardResult r) { score = r.playerScore; });
    Settle();
    EXPECT_EQ(score, 7500);
    EXPECT_EQ(GPGSUtils::LevelToScore(7.5f), 7500);
    EXPECT_EQ(GPGSUtils::ScoreToLevel(7500), 7.5f);
    EXPECT_FALSE(GPGSUtils::GetLeaderboardId(10));
    EXPECT_EQ(GPGSUtils::GetLeaderboardClass("nothing"), -1);

    const std::string board = *GPGSUtils::GetLeaderboardId(0);
    Cloud()->OnClassLeaderboardLoaded({board, 5000});
    EXPECT_NEAR(Level(0), 7.5f, 1e-3f);  // lower: nothing
    Cloud()->OnClassLeaderboardLoaded({board, 9250});
    EXPECT_NEAR(Level(0), 9.25f, 1e-3f);
    const int reports = games->calls["reportScore"];
    Cloud()->PushLevelsToTheLeaderboards(10, 3);
    EXPECT_EQ(games->calls["reportScore"], reports);

    // A game chosen in the chooser is applied and unlocks the welcome achievement; nothing commits.
    chooserPick = Cloud()->BackupName();
    const int commits = games->calls["commit"];
    Cloud()->ShowSavedGamesChooser();
    Settle();
    EXPECT_EQ(games->calls["achievement"], 1);
    EXPECT_EQ(games->calls["commit"], commits);

    // Deleting waits for no other step: refused while one runs, done when idle.
    const std::string backup = Cloud()->BackupName();
    Cloud()->RequestCloudSync(0, false);
    while (!GPGSManager::cloudBusy) engine::Runtime::Step(1.0 / 60);
    logs.clear();
    Cloud()->DeleteSavedGame(backup);
    EXPECT_EQ(logs.size(), 1u);
    Settle();
    EXPECT_TRUE(std::filesystem::exists(Snapshot(backup)));
    Cloud()->DeleteSavedGame(backup);
    EXPECT_TRUE(GPGSManager::cloudBusy);
    Settle();
    EXPECT_FALSE(GPGSManager::cloudBusy || Cloud()->deleting);
    EXPECT_FALSE(std::filesystem::exists(Snapshot(backup)));
}

}  // namespace
}  // namespace VDR::test
