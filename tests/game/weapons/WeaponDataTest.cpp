// Weapon design data: the type list and sound sets as loaded (and refused), the type lookup,
// and the projectile spawn data codec shared by every writer and reader.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <cmath>
#include <limits>
#include <map>

#include "game/combat/weapons/BallisticsManager.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/combat/weapons/WeaponSoundsData.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Paths.h"

namespace weapontest {
namespace {

using namespace VDR;

// Loads design data from the source tree. The parse tests pass their JSON as text, while the tests
// of shipped data go through the containers.
class WeaponData : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // Set before the base set-up so that whatever loads content afterwards finds this
        // directory. The last argument replaces a value inherited from the shell.
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
};

// Returns the message of the ContentError raised for the text. Text that parses yields no message,
// so the caller's search for a phrase fails, and an exception of another type escapes and fails
// the test.
std::string Refusal(const std::string& text, bool sounds = false) {
    try {
        if (sounds)
            WeaponSoundsData::ParseSoundSets(text, "weaponSounds.json");
        else
            WeaponTypesContainer::ParseTypes(text, "weaponTypes.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST_F(WeaponData, BrokenTypeListsAreRefusedNamingFileAndRecord) {
    // The second member is a phrase that must occur somewhere in the message, so a row can pin
    // down the whole text or just its telling part.
    struct Case {
        const char* text;
        const char* names;
    };
    // Record indexes in the messages count from 0, so the second of two records with the same id
    // is weaponTypes[1]. Ids stop at 255 because the spawn data writes the type id as a single
    // byte.
    for (const Case& c : {
             Case{R"({"weaponTypes": []})", "weaponTypes.json: weaponTypes must be a non-empty list"},
             Case{R"({})", "non-empty list"},
             Case{R"({"weaponTypes": [{"id": 0}, {"id": 0}]})",
                  "weaponTypes.json: weaponTypes[1]: id 0 is used twice"},
             Case{R"({"weaponTypes": [{"id": 256}]})",
                  "weaponTypes[0]: field id is 256, must be from 0 to 255"},
             Case{R"({"weaponTypes": [{"id": -1}]})", "field id is -1, must be from 0 to 255"},
             Case{R"({"weaponTypes": [{"arch": 1}]})", "weaponTypes[0]: id is missing"},
             Case{R"({"weaponTypes": [{"id": 1, "weaponSocketTypeActivePrimary": 15}]})",
                  "field weaponSocketTypeActivePrimary is 15, must be a socket from 0 to 14"},
             Case{R"({"weaponTypes": [{"id": 1, "ikMode": 3}]})",
                  "weaponTypes[0]: field ikMode is 3, must be 0, 1 or 2"},
             Case{R"({"weaponTypes": [{"id": 1, "ikMode": -1}]})",
                  "weaponTypes[0]: field ikMode is -1, must be 0, 1 or 2"},
             Case{R"({"weaponTypes": [{"id": 1, "twoHanded": "yes"}]})", "weaponTypes[0]"},
             Case{R"({"weaponTypes": )", "weaponTypes.json: not readable JSON"},
             Case{R"({"weaponTypes": [{"id": 1, "blockpower": -0.5}]})",
                  "weaponTypes[0]: field blockpower is -0.5, must be 0 or more"},
             Case{R"({"weaponTypes": [{"id": 1, "blockpower": 1, "blockpower": 2}]})",
                  "weaponTypes.json: not readable JSON: duplicate key \"blockpower\" in object "
                  "\"/weaponTypes/0\""},
         }) {
        const std::string what = Refusal(c.text);
        // The failure text carries both the input and the actual message, since all rows share
        // this one check.
        EXPECT_NE(what.find(c.names), std::string::npos) << c.text << "\n -> " << what;
    }
}

TEST_F(WeaponData, ANewTypeHasTheDocumentedDefaults) {
    // Value initialisation leaves just the member defaults, with no parser involved.
    const WeaponTypeData t{};
    EXPECT_EQ(t.weaponArchType, WeaponArchType::Melee);
    EXPECT_EQ(t.backstabCoefficient, 1);
    EXPECT_EQ(t.attackMovingSpeedFactor, 1);
    EXPECT_EQ(t.blockMovingSpeedFactor, 1);
    EXPECT_EQ(t.blockpower, 0.5f);
    EXPECT_EQ(t.weaponSocketTypeActivePrimary, WeaponSocketType::S1);
    EXPECT_EQ(t.weaponSocketTypeActiveSecondary, WeaponSocketType::S5);
    EXPECT_EQ(t.weaponSocketTypeInactivePrimary, WeaponSocketType::S9);
    EXPECT_EQ(t.weaponSocketTypeInactiveSecondary, WeaponSocketType::S11);
    EXPECT_EQ(t.groundHitEffectOffset, 1);
    EXPECT_EQ(t.groundHitEffectLength, 1.2f);
}

TEST_F(WeaponData, TheShippedTypesAreFoundByIdAndAMissGivesTheFirst) {
    const WeaponTypeData* bow = WeaponTypesContainer::GetWeaponType(4);
    EXPECT_EQ(bow->id, 4);
    EXPECT_EQ(bow->weaponArchType, WeaponArchType::Ranged);
    // 200 is within the permitted id range but not in the shipped list, so the lookup falls back
    // to the first record, whose id is 0.
    EXPECT_EQ(WeaponTypesContainer::GetWeaponType(200)->id, 0);
    // The fallback is not remembered as a hit: after a miss the last lookup is null, although the
    // caller did receive a record.
    EXPECT_EQ(WeaponTypesContainer::LastLookup(), nullptr);
    WeaponTypesContainer* c = WeaponTypesContainer::GetInstance();
    EXPECT_EQ(c->gameObject()->name(), "GameDataContainer");
    c->RegisterTypes();  // twice is harmless
    // The same pointer as before, so registering again neither moved nor replaced the records and
    // pointers held by callers stay valid.
    EXPECT_EQ(WeaponTypesContainer::GetWeaponType(4), bow);
    EXPECT_EQ(WeaponTypesContainer::LastLookup(), bow);
}

TEST_F(WeaponData, SoundSetsRefuseEmptyListsAndPickEveryClip) {
    // The other two lists are filled, so the empty fireSounds is the one thing left to refuse.
    EXPECT_NE(Refusal(R"({"weaponSounds": [{"id": "A", "fireSounds": [], "hitSounds": [{"name": "h"}],
        "blockedSounds": [{"name": "b"}]}]})",
                      true)
                  .find("weaponSounds.json: weaponSounds[0]: fireSounds must be a non-empty list"),
              std::string::npos);
    // All three lists are valid here and the volume of 3 alone breaks the 0..1 range.
    EXPECT_NE(
        Refusal(R"({"weaponSounds": [{"id": "A", "fireSounds": [{"name": "f"}], "hitSounds": [{"name": "h"}],
        "blockedSounds": [{"name": "b"}], "fireSoundsVolume": 3}]})",
                true)
            .find("fireSoundsVolume must be a number in 0..1"),
        std::string::npos);
    const auto sets = WeaponSoundsData::ParseSoundSets(
        R"({"weaponSounds": [{"id": "Three", "fireSounds": [{"name": "a"}, {"name": "b"}, {"name": "c"}],
            "hitSounds": [{"name": "h"}], "blockedSounds": [{"name": "x"}]}]})",
        "weaponSounds.json");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->GetRandomHitSound()->name, "h");
    // A fixed seed makes the picks the same on each run, so the tolerance below cannot fail by
    // chance from one run to the next.
    engine::Random::InitState(5);
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[sets[0]->GetRandomFireSound()->name];
    // 3000 even picks among three clips give 1000 each with a standard deviation of about 26, so
    // 120 leaves wide room yet still catches a clip that is skipped or favoured.
    for (const char* n : {"a", "b", "c"}) EXPECT_NEAR(seen[n], 1000, 120) << n;
    const WeaponSoundsData fresh{};
    EXPECT_EQ(fresh.GetRandomFireSound(), nullptr) << "an empty list plays nothing";
    // Four volumes adding up to 4 is what a fresh set gives when each of them is at the full 1.
    EXPECT_EQ(fresh.fireSoundsVolume + fresh.hitSoundsVolume + fresh.blockedSoundsVolume +
                  fresh.preparationSoundsVolume,
              4);
}

TEST_F(WeaponData, SpawnDataKeepsItsElementTypesAndSaturates) {
    ProjectileSpawnData d;
    d.weaponTypeId = 4;
    d.weaponId = 11;
    d.ownerActorId = 77;
    d.ownerPlayerId = -1000000;
    d.ownerTeamId = 2;
    // Damage travels in whole points and is cut, not rounded: 29.9 is written as 29.
    d.damage = 29.9f;
    // Force travels in tenths and is cut too: 2.55 becomes 25 and reads back as 2.5. Range uses
    // the same scale, so 20 is written as 200.
    d.stopForce = 2.55f;
    d.range = 20;
    d.damageType = 2;
    d.ownerLevel = 9;
    const net::ValueArray a = d.Write();
    ASSERT_EQ(a.size(), 14u);
    // The test never sets this element. 13 is what a default record carries, and it is also the
    // sourceKind that the bow's bullets have in the projectile tests.
    EXPECT_EQ(a[0], net::Value(std::uint8_t{13}));
    // The expected values are built with exact integer widths because the reader checks the type
    // of an element as well as its number.
    EXPECT_EQ(a[2], net::Value(std::int16_t{11}));
    EXPECT_EQ(a[6], net::Value(std::int16_t{29}));
    EXPECT_EQ(a[8], net::Value(std::int16_t{25}));
    EXPECT_EQ(a[9], net::Value(std::int16_t{200}));
    // Elements 10 and 13 were not set above, so they show what unset fields look like on the wire:
    // -1 and 0.
    EXPECT_EQ(a[10], net::Value(std::int32_t{-1}));
    EXPECT_EQ(a[13], net::Value(std::int16_t{0}));
    // Whatever was cut off in writing is gone after reading, so the returned values are compared
    // with the cut ones and not with the originals.
    const auto back = ProjectileSpawnData::Read(a);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->stopForce, 2.5f);
    EXPECT_FLOAT_EQ(back->range, 20);
    EXPECT_EQ(back->damage, 29);
    EXPECT_EQ(back->ownerPlayerId, -1000000);

    // Pairs a damage value with the 16-bit number that must be written for it.
    struct Case {
        float damage;
        std::int16_t written;
    };
    // Converting a float outside the integer's range is undefined in C++, so the writer has to
    // limit the value first. 40000 becomes 32767, -0.5 is cut to 0, infinity counts as too large,
    // and NaN, which no comparison can place, is written as 0.
    for (const Case c : {Case{40000, 32767}, Case{-40000, -32768}, Case{-0.5f, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0},
                         Case{std::numeric_limits<float>::infinity(), 32767}}) {
        ProjectileSpawnData e;
        e.damage = c.damage;
        e.weaponTypeId = 300;
        e.ownerLevel = -4;
        // In tenths this is 50000, more than 16 bits hold, so the limit must apply after scaling.
        // Likewise type id 300 ends at 255 and level -4 at 0, the bounds of a byte.
        e.range = 5000;
        const auto w = e.Write();
        EXPECT_EQ(w[6], net::Value(c.written)) << c.damage;
        EXPECT_EQ(w[1], net::Value(std::uint8_t{255}));
        EXPECT_EQ(w[12], net::Value(std::uint8_t{0}));
        EXPECT_EQ(w[9], net::Value(std::int16_t{32767}));
    }
}

TEST_F(WeaponData, ReadersRefuseAnythingButTheExactLayout) {
    const net::ValueArray good = ProjectileSpawnData{}.Write();
    std::string error;
    net::ValueArray wrongType = good;
    // 11 would fit the expected 16-bit type, so the refusal is about the type alone and not about
    // the value.
    wrongType[2] = net::Value(std::int32_t{11});
    EXPECT_FALSE(ProjectileSpawnData::Read(wrongType, &error));
    EXPECT_NE(error.find("element 2"), std::string::npos) << error;
    // Copies the first 13 of the 14 elements: each one is valid, but the count is wrong.
    net::ValueArray shortOne(good.begin(), good.begin() + 13);
    EXPECT_FALSE(ProjectileSpawnData::Read(shortOne, &error));
    EXPECT_NE(error.find("13 elements"), std::string::npos) << error;
    net::ValueArray badSource = good;
    // Type and count are right here. The reader also refuses a first element whose value it does
    // not accept.
    badSource[0] = net::Value(std::uint8_t{200});
    EXPECT_FALSE(ProjectileSpawnData::Read(badSource, &error));
}

TEST_F(WeaponData, BallisticsRecordsFallBackToTheFirstAndRegisterOnce) {
    // In turn: no records, a record without a curve, an id above 255, an id used twice, and a
    // curve point that is not a number.
    for (
        const char* broken :
        {R"({"ballistics": []})", R"({"ballistics": [{"id": 1}]})",
         R"({"ballistics": [{"id": 300, "ballisticsCurve": [[0, 1]]}]})",
         R"({"ballistics": [{"id": 1, "ballisticsCurve": [[0, 1]]}, {"id": 1, "ballisticsCurve": [[0, 1]]}]})",
         R"({"ballistics": [{"id": 1, "ballisticsCurve": [[0, "x"]]}]})"}) {
        try {
            BallisticsManager::ParseRecords(broken, "ballistics.json");
            // Records the failure without leaving the loop, so the remaining inputs are still
            // tried.
            ADD_FAILURE() << "accepted " << broken;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("ballistics.json: ballistics"), std::string::npos)
                << e.what();
        }
    }
    // Created dormant so that the records are in place before Wake lets the component start and
    // register them.
    auto* go = engine::GameObject::CreateDormant("Scene ballistics");
    auto* m = go->AddComponent<BallisticsManager>();
    // Id 0 is deliberately not first in the list. That separates the default record, found by id
    // 0, from the fallback for an unknown id, which is the first record. The curves are flat, so
    // any evaluated value names its record.
    m->ballisticsRecords = BallisticsManager::ParseRecords(
        R"({"ballistics": [{"id": 3, "ballisticsCurve": [[0, 0.3], [1, 0.3]]},
                           {"id": 0, "ballisticsCurve": [[0, 1], [1, 1]]},
                           {"id": 7, "ballisticsCurve": [[0, 0.7], [1, 0.7]]}]})",
        "ballistics.json");
    go->Wake();
    EXPECT_EQ(BallisticsManager::GetInstance(), m);
    // A further request for the instance must not register the records again, which the count
    // below confirms.
    BallisticsManager::GetInstance();
    EXPECT_EQ(m->registrations(), 1);
    // Index 1 is the record with id 0.
    EXPECT_EQ(m->GetDefaultData(), m->ballisticsRecords[1]);
    EXPECT_FLOAT_EQ(m->GetBallisticsCurve(7).Evaluate(0.5f), 0.7f);
    EXPECT_FLOAT_EQ(m->GetBallisticsCurve(99).Evaluate(0.5f), 0.3f) << "the first record, not id 0";
    // As with weapon types, the miss on 99 leaves nothing remembered, although a curve was
    // returned.
    EXPECT_EQ(m->LastCurve(), nullptr);
}

TEST_F(WeaponData, TheShippedBallisticsHaveADefaultRecord) {
    // This test makes no ballistics object of its own, so the instance is the one on the shared
    // data container.
    BallisticsManager* m = BallisticsManager::GetInstance();
    ASSERT_NE(m->GetDefaultData(), nullptr);
    EXPECT_EQ(m->GetDefaultData()->id, 0);
    EXPECT_EQ(m->gameObject()->name(), "GameDataContainer");
}

}  // namespace
}  // namespace weapontest
