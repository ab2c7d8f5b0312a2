// The item unlocks store against the shipped items: stored texts, cloud export and import,
// corrupt stored texts, restarts and the sign-in offer.
#include <gtest/gtest.h>

#include "game/core/GameConstants.h"
#include "game/core/SaveScrambler.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

// The keys are written out here and not taken from kTrackedTypes, so a changed key in the store
// shows up as a failure. Texts stored under the old key would no longer be found.
constexpr const char* kWeaponsKey = "MapWaypointsData10";
constexpr const char* kAbilitiesKey = "MapWaypointsData11";

class UnlocksTest : public test::DataFixture {
protected:
    static ItemsUnlocksContainer* Store() { return ItemsUnlocksContainer::GetInstance(); }
    // Writes a text the way the store keeps it, scrambled with the store's own key. Call it before
    // the run's first Store(), so that the text is there when the store loads.
    static void StorePlain(const char* key, const std::string& json) {
        engine::Prefs::SetString(key, SaveScrambler::EncryptString(json, ItemsUnlocksContainer::SaveKey()));
        engine::Prefs::Save();
    }
    // Gives an empty optional when the stored text can't be unscrambled. An empty optional never
    // equals a text, so such a comparison fails the test without a crash.
    static std::optional<std::string> StoredPlain(const char* key) {
        return SaveScrambler::DecryptString(engine::Prefs::GetString(key), ItemsUnlocksContainer::SaveKey());
    }
};

TEST_F(UnlocksTest, FreshInstallHoldsDefaults) {
    auto* s = Store();
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 1), 2);      // unlocked by default
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 4), 1);      // locked
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 99), 0);     // not held
    EXPECT_EQ(s->GetItemLevel(ItemType::Consumable, 1), 0);  // not tracked
    // Reading levels writes nothing: after the lookups above, no tracked type has a stored text.
    for (const auto& t : ItemsUnlocksContainer::kTrackedTypes) EXPECT_FALSE(engine::Prefs::HasKey(t.prefKey));
    // The two refusals differ: a type that isn't tracked is out of range, an id its tracked type
    // doesn't hold is an invalid argument. Neither leaves a stored text behind.
    EXPECT_THROW(s->ApplyUnlock(ItemType::Consumable, 1), std::out_of_range);
    EXPECT_THROW(s->ApplyUnlock(ItemType::Weapon, 99), std::invalid_argument);
    EXPECT_FALSE(engine::Prefs::HasKey(kWeaponsKey));
}

TEST_F(UnlocksTest, UnlockStoresExactScrambledText) {
    std::vector<std::string> shown;
    DataServices::showNotification = [&](int type, float, const std::optional<std::string>& text,
                                         const std::string&) {
        shown.push_back(std::to_string(type) + " " + text.value_or(""));
    };
    std::vector<int> syncs;
    // Folds both arguments into one number: reason 1 without sign-in gives 10, with sign-in it
    // would give 11.
    DataServices::requestCloudSync = [&](int reason, bool signIn) { syncs.push_back(reason * 10 + signIn); };

    ItemsUnlocksContainer::UnlockItem(ItemType::Weapon, 4);

    // Registry order, defaults included, nothing levelled.
    EXPECT_EQ(StoredPlain(kWeaponsKey), R"({"ll":[1,2,3,4,11,12,13,21,22,23],"lf":[]})");
    // Pins the scrambled bytes as well. A changed key or scrambling would still pass the round
    // trip above, but could no longer read texts that players already have.
    EXPECT_EQ(engine::Prefs::GetString(kWeaponsKey),
              "EBUHW0kNMAZHBUcERwNHBlobWgVHBlgbWQZHBVkbWQQ2G0lbDRVRbDZK");
    EXPECT_EQ(shown, std::vector<std::string>{"13 Greatsword"});
    EXPECT_EQ(syncs, std::vector<int>{10});  // unlocks changed, no sign-in
    // The export lists every tracked type, also those still at their defaults, under short type
    // names and with "l" and "f" where the stored text has "ll" and "lf".
    EXPECT_EQ(Store()->ExportCloudData(),
              R"({"dpl":[{"k":"b","l":[1,11,21],"f":[]},{"k":"bt","l":[1],"f":[]},{"k":"c","l":[1],"f":[]},)"
              R"({"k":"g","l":[1],"f":[]},{"k":"hc","l":[1,11,21],"f":[]},{"k":"l","l":[1],"f":[]},)"
              R"({"k":"fh","l":[0,1],"f":[]},{"k":"ha","l":[0,1,2],"f":[]},{"k":"h","l":[0,1,2],"f":[]},)"
              R"({"k":"w","l":[1,2,3,4,11,12,13,21,22,23],"f":[]},{"k":"s","l":[1,11,21],"f":[]}]})");
}

TEST_F(UnlocksTest, LevelledItemIsNeverLowered) {
    // In "lf", "i" is the item and "s" its level. Item 77 isn't held and is gone from the
    // rewritten text below. Item 1 with level 0 stays at its default 2, so it is written back
    // under "ll".
    StorePlain(kWeaponsKey, R"({"ll":[77],"lf":[{"i":4,"s":5},{"i":1,"s":0}]})");
    auto* s = Store();
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 4), 5);  // a locked item takes its stored level
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 1), 2);  // a lower stored level changes nothing
    // A plain unlock means level 2, which is below the 5 that item 4 already has, so the level
    // stays and the item remains in "lf".
    s->ApplyUnlock(ItemType::Weapon, 4);
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 4), 5);
    EXPECT_EQ(StoredPlain(kWeaponsKey), R"({"ll":[1,2,3,11,12,13,21,22,23],"lf":[{"i":4,"s":5}]})");
    EXPECT_EQ(engine::Prefs::GetString(kWeaponsKey),
              "EBUHW0kNMAZHBUcERwZaG1oFRwZYG1kGRwVZG1kENhtJWw0VUWwQFQIVUQNHFRgVUQIWahY=");
}

TEST_F(UnlocksTest, CorruptStoredTextBlocksOnlyItsOwnType) {
    StorePlain(kAbilitiesKey, R"({"ll":[12],"lf":[]})");
    // The two texts fail at different steps: this one unscrambles but doesn't parse, while "***"
    // has no base64 characters and can't even be decoded.
    const std::string notJson = SaveScrambler::EncryptString("{ll:oops", ItemsUnlocksContainer::SaveKey());
    const std::string notBase64 = "***";
    for (const std::string& corrupt : {notJson, notBase64}) {
        SCOPED_TRACE(corrupt);
        engine::Prefs::SetString(kWeaponsKey, corrupt);
        engine::Prefs::Save();
        Restart();
        // Cleared after the restart, so that the count below covers the load alone: one line for
        // the one corrupt type.
        logs.clear();
        auto* s = Store();
        EXPECT_EQ(s->GetItemLevel(ItemType::Ability, 12), 2);  // the other types load
        EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 1), 2);    // this one keeps its defaults
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_NE(s->ExportCloudData().find(R"({"k":"s","l":[1,11,12,21],"f":[]})"), std::string::npos);
        EXPECT_EQ(engine::Prefs::GetString(kWeaponsKey), corrupt);  // loading keeps it as it was
        s->ApplyUnlock(ItemType::Weapon, 4);                        // a save keeps it aside
        // On the second pass this key ends up with the newer corrupt text, not the one from the
        // first pass.
        EXPECT_EQ(engine::Prefs::GetString(std::string(kWeaponsKey) + ".unreadable"), corrupt);
        EXPECT_EQ(StoredPlain(kWeaponsKey), R"({"ll":[1,2,3,4,11,12,13,21,22,23],"lf":[]})");
    }
}

TEST_F(UnlocksTest, CloudImportRaisesOnlyAndSurvivesRestart) {
    bool synced = false, offered = false;
    DataServices::requestCloudSync = [&](int, bool) { synced = true; };
    DataServices::offerSignIn = [&](int) { return offered = true; };
    auto* s = Store();
    // "l" unlocks and "f" sets a level: item 4 goes from 1 to 2, item 5 to 3, and item 2 keeps its
    // 2 against the offered 1. The unknown item 99, the unknown type "zz" and the entry without a
    // type are passed over, and the "s" entry after them still counts.
    s->ImportCloudData(R"({"dpl":[{"k":"w","l":[4,1,99],"f":[{"i":5,"s":3},{"i":2,"s":1}]},)"
                       R"({"k":"zz","l":[12]},{"l":[13]},{"k":"s","f":[{"i":12,"s":4}]}]})");
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 4), 2);
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 5), 3);
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 2), 2);  // never lowered
    EXPECT_EQ(s->GetItemLevel(ItemType::Ability, 12), 4);
    // An import neither asks for another sync nor offers sign-in, unlike an unlock made by the
    // player.
    EXPECT_FALSE(synced);
    EXPECT_FALSE(offered);

    // The levels checked next can only come from the stored texts, so the import has saved them.
    Restart();
    s = Store();
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 4), 2);
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 5), 3);
    EXPECT_EQ(s->GetItemLevel(ItemType::Ability, 12), 4);

    // The fault sits in the second entry on purpose. Applying entry by entry would already have
    // unlocked weapon 14 from the valid first one.
    EXPECT_THROW(s->ImportCloudData(R"({"dpl":[{"k":"w","l":[14]},{"k":"s","l":"x"}]})"),
                 std::invalid_argument);
    EXPECT_EQ(s->GetItemLevel(ItemType::Weapon, 14), 1);  // nothing of a malformed text is applied
    // A missing or empty cloud text is accepted and doesn't throw.
    s->ImportCloudData(std::nullopt);
    s->ImportCloudData("");
}

TEST_F(UnlocksTest, SignInIsOfferedOncePerRunAndOnlyWhenAManagerCanShowIt) {
    int offers = 0;
    bool managerExists = false;
    // The result tells the store whether the offer was really shown. Only true marks it as made;
    // after false, the next unlock tries again.
    DataServices::offerSignIn = [&](int argument) {
        EXPECT_EQ(argument, 1);
        if (managerExists) ++offers;
        return managerExists;
    };
    auto* s = Store();
    s->ApplyUnlock(ItemType::Weapon, 4);  // no UI manager: nothing offered, still due
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::GPGS_LOGIN_OFFERED), 0);
    managerExists = true;
    // This unlock makes the offer that is still due. The next one finds the flag at 1 and makes
    // none.
    s->ApplyUnlock(ItemType::Weapon, 5);
    s->ApplyUnlock(ItemType::Weapon, 14);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::GPGS_LOGIN_OFFERED), 1);

    Restart();  // a new run offers again, but not to a signed-in player
    DataServices::isAuthenticated = [] { return true; };
    // The flag is back at 0 in the new run, so being signed in is what holds the offer back, and
    // the flag stays 0.
    Store()->ApplyUnlock(ItemType::Weapon, 24);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::GPGS_LOGIN_OFFERED), 0);
}

}  // namespace
}  // namespace VDR
