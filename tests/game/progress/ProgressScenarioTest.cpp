// The three stores together on real data folders: a first run and a restart, and a cloud round
// trip from one installation to another.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "game/data/ClassesDataContainer.h"
#include "game/data/DataServices.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "platform/engine/system/Paths.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/support/TempDir.h"

namespace VDR {
namespace {

// Drives the three progress stores through their public calls, then checks what they left in
// Prefs, in the event log and in their exported texts. A restart keeps the data folder and starts
// an empty event log, while a second installation is the same restart with the data path moved to
// a new folder. Only exported texts cross from one installation to the other. After each restart
// the tests fetch the stores again through Instance() instead of reusing earlier pointers.
class ProgressScenarioTest : public test::ProgressFixture {
protected:
    // The second folder is given up only after the base teardown, because the data path may still
    // point into it until then.
    void TearDown() override {
        ProgressFixture::TearDown();
        otherDir_.reset();
    }
    // Moves the game to a second, empty data folder, as another installation.
    void MoveToAnotherInstallation() {
        // Flushed before the path changes, so that values still pending belong to the first folder
        // and not to the new one.
        engine::Prefs::Flush();
        // emplace destroys a folder held from an earlier call before it makes the new one, so a
        // second move in one test would drop the folder in use.
        engine::Paths::SetDataDir(otherDir_.emplace("vdr-data").path());
        RestartGame();
    }
    // Every stored value the stores keep, as text.
    static std::map<std::string, std::string> StoredProgress() {
        // Values are taken as stored, without decrypting them, so two equal maps mean identical
        // stored text and not just equal meaning.
        std::map<std::string, std::string> out;
        for (int i = 0; i < 10; ++i)
            out["zq" + std::to_string(i)] = engine::Prefs::GetString("zq" + std::to_string(i));
        for (int c = 0; c < 3; ++c)
            out["peerData" + std::to_string(c)] = engine::Prefs::GetString("peerData" + std::to_string(c));
        out["networkPingStats"] = engine::Prefs::GetString("networkPingStats");
        // The fallback -1 keeps a missing key distinct from a stored index 0.
        out["activeEquipmentSet"] = std::to_string(engine::Prefs::GetInt("activeEquipmentSet", -1));
        return out;
    }
    // Empty until a test moves, so tests with a single installation make no second folder.
    std::optional<testsupport::TempDir> otherDir_;
};

TEST_F(ProgressScenarioTest, FirstRunOnAnEmptyDataFolderThenARestart) {
    // Shows that the folder really starts empty; otherwise the values below could be left over
    // from earlier.
    ASSERT_FALSE(engine::Prefs::HasKey("zq0"));
    auto* levels = LightBakingManager::Instance();  // makes the data object with every store

    for (int i = 0; i < 10; ++i) {
        // All ten slots share the key text "zq", unlike the class values below, which each have
        // their own.
        auto plain = SaveScrambler::DecryptString(engine::Prefs::GetString("zq" + std::to_string(i)), "zq");
        ASSERT_TRUE(plain) << i;
        auto set = EquipmentSet::FromText(*plain, nullptr);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->cl, 0);
        // Slot 0 alone starts with unl 2; the other nine start with 1, although all ten name class
        // 0.
        EXPECT_EQ(set->unl, i == 0 ? 2 : 1);
    }
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 0);
    for (const ClassData* cd : ClassesDataContainer::GetInstance()->classes) {
        // The key is the class's own ClassInfo() text, so one class's stored value is not read
        // with another's key.
        EXPECT_EQ(SaveScrambler::DecryptString(engine::Prefs::GetString("peerData" + std::to_string(cd->id)),
                                               cd->ClassInfo()),
                  "0");
        EXPECT_EQ(levels->GetStoredValue(cd->id), 0);
    }
    // One event of each kind per class, three classes in all.
    EXPECT_EQ(events.Count("xp"), 3);
    EXPECT_EQ(events.Count("level"), 3);
    // The wallet has announced its zero, after the classes, before this test asks for the wallet
    // itself.
    EXPECT_EQ(events.entries.back(), (test::EventLog::Entry{"balance", 0, 0}));
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 0);
    EXPECT_EQ(Cloud()->lastSyncReason, 3);
    // Snapshots for the comparison after the restart; they are copies, so they do not depend on
    // the old stores.
    const auto stored = StoredProgress();
    const std::string sets = EquipmentSetsContainer::ExportSets();
    const std::string classLevels = levels->ExportLevels();

    RestartGame();
    EXPECT_EQ(LightBakingManager::Instance()->ExportLevels(), classLevels);
    EXPECT_EQ(EquipmentSetsContainer::ExportSets(), sets);
    EXPECT_EQ(StoredProgress(), stored);
    // RestartGame replaced the log, so this counts the second start only: stored class values are
    // loaded without being announced again.
    EXPECT_EQ(events.Count("xp"), 0);  // nothing new to store for the classes
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 0);
    EXPECT_EQ(EquipmentSetsContainer::GetCurrentSet().ToText(), EquipmentSetsContainer::GetSet(0).ToText());
}

TEST_F(ProgressScenarioTest, CloudRoundTripBetweenTwoInstallations) {
    // Installation A: a sorcerer in slot 1, progress in two classes, some currency.
    EquipmentSetsContainer::SelectSet(1);
    EquipmentSetsContainer::CreateCharacter(false, 2);
    EquipmentSetsContainer::SetItem(ItemSlot::Ability1, 22);
    // 7000 xp brings class 2 to stored value 2, which installation B must show after the import.
    // The 1000 xp for class 0 is deliberately less than B will have.
    LightBakingManager::Instance()->AddClassXp(2, 7000);
    LightBakingManager::Instance()->AddClassXp(0, 1000);
    PhysicsStaticManager::Instance()->AddCurrencyA(120, false);
    // The exports must be taken before the move, since the restart leaves A's stores behind.
    const std::string s = EquipmentSetsContainer::ExportSets();
    const std::string l = LightBakingManager::Instance()->ExportLevels();
    const std::string c = PhysicsStaticManager::Instance()->ExportCloudBalance();
    EXPECT_EQ(c, "120");

    // Installation B has its own progress first.
    MoveToAnotherInstallation();
    // With no "zq0" key the && stops at its left side, so the set is not even looked up.
    ASSERT_FALSE(engine::Prefs::HasKey("zq0") && EquipmentSetsContainer::GetSetByIndex(1).unl == 2);
    auto* levels = LightBakingManager::Instance();
    // B is ahead of A in class 0 (20000 against 1000) and behind in class 2, so one import tests
    // both directions.
    levels->AddClassXp(0, 20000);
    EquipmentSetsContainer::SelectSet(1);
    EquipmentSetsContainer::CreateCharacter(true, 0);
    EquipmentSetsContainer::SetItem(ItemSlot::Ability2, 3);
    auto* wallet = PhysicsStaticManager::Instance();
    // 50 is below A's 120, so the import has something to raise.
    wallet->SetBalance(50);

    auto* store = EquipmentSetsContainer::Instance();
    ASSERT_TRUE(store->ImportSets(s));
    ASSERT_TRUE(levels->ImportLevels(l));
    wallet->ImportCloudBalance(c);

    // Class, gr and the main weapon come from A, while the three skill fields keep B's values. The
    // 22 that A put in Ability1 is therefore not taken over.
    const EquipmentSet& merged = EquipmentSetsContainer::GetSetByIndex(1);
    EXPECT_EQ(merged.cl, 2);
    EXPECT_FALSE(merged.gr);
    EXPECT_EQ(merged.wp0, 21);
    EXPECT_EQ(merged.s0, ClassesDataContainer::GetClassData(0)->DefaultSkill_0()->itemId);  // local
    EXPECT_EQ(merged.s1, -1);                                                               // local
    EXPECT_EQ(merged.s2, 3);                                                                // local
    EXPECT_EQ(levels->LoadClassXp(0), 20000);  // higher here: kept
    EXPECT_EQ(levels->GetStoredValue(2), 2);   // raised
    EXPECT_EQ(wallet->GetBalance(), 120);
    // Lowering the balance first makes 500 a clear increase, so its refusal comes from the restore
    // being used up and not from the rule that only higher balances count.
    wallet->SetBalance(10);
    wallet->ImportCloudBalance("500");  // only once
    EXPECT_EQ(wallet->GetBalance(), 10);

    // An edit after an export still reaches the selected set.
    EquipmentSetsContainer::ExportSets();
    EquipmentSetsContainer::SetItem(ItemSlot::Gloves, 1);
    EXPECT_EQ(EquipmentSetsContainer::GetCurrentSet().g, 1);
    // Comparing addresses shows that the export and the edit worked on the same stored object, not
    // on a copy.
    EXPECT_EQ(&EquipmentSetsContainer::GetCurrentSet(), &merged);

    // And all of it survives a restart of B.
    RestartGame();
    // The reference merged belongs to the stores from before the restart, so everything is read
    // afresh from here on.
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 1);
    EXPECT_EQ(EquipmentSetsContainer::GetCurrentSet().cl, 2);
    EXPECT_EQ(EquipmentSetsContainer::GetCurrentSet().g, 1);
    EXPECT_EQ(LightBakingManager::Instance()->GetStoredValue(2), 2);
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 10);
}

// The game data's item texts read class levels and the balance through the stores.
TEST_F(ProgressScenarioTest, DataHooksReadTheStores) {
    // The same 7000 xp gives index 2 here as it did for class 2 in the round trip, and both level
    // hooks must agree on it.
    LightBakingManager::Instance()->AddClassXp(1, 7000);
    PhysicsStaticManager::Instance()->AddCurrencyA(33, false);
    EXPECT_EQ(DataServices::ClassLevelIndex(1), 2);
    EXPECT_EQ(DataServices::ClassLevelForXp(1), 2);
    EXPECT_EQ(DataServices::WalletBalance(), 33);
    auto* hud = AddNotifications();
    DataServices::ShowNotification(13, 1.0f, std::string("Iron Sword"), "icon_w_iron_sword");
    ASSERT_EQ(Panels(hud, 13).size(), 1u);
    EXPECT_EQ(Panels(hud, 13)[0].text, "Iron Sword");
}

}  // namespace
}  // namespace VDR
