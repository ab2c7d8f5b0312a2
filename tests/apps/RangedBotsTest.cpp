// A bot fighting at range, in a real offline match in each arena, against the local character
// held standing up on a raised floor and then walking to and fro along a terrace or a keep top,
// 12 to 20 m off: its bows and staffs must hit. The weapon sits beside and below the bot's aim
// pivot and level, so shots that left along its own heading passed beside and under the point
// aimed at, and never rose to a target above the bot.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/audio/AudioZoneDetector.h"
#include "game/audio/FootStepSurfaceZone.h"
#include "game/combat/bullets/Bullet.h"
#include "game/progress/EquipmentSetGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Random.h"
#include "tests/support/FullLoadouts.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;
using engine::Vector3;

struct Spot {
    float x, y, z;
};

// Where the bot is held and where its target stands, then walks: on a raised floor in the open,
// clear of cover.
struct ArenaSpots {
    Spot shooter, standing, walkCentre;
    float walkX, walkZ;     // the line walked, 5 m either side of its centre
    const char* zone = "";  // the footstep zone the bot stands in, if any
};
// The colosseum's plinth and south terrace; frostpeak's keep top.
constexpr ArenaSpots kColosseum{{-12, 0, -10}, {0, 1.3f, 0}, {-12, 2, -26}, 1, 0};
constexpr ArenaSpots kFrostpeak{{2, 0, 19}, {18, 3, 20}, {18, 3, 20}, 0, 1};
// The bot in the colosseum's gate, whose footstep zone (a trigger box) stopped every shot that
// left or crossed it; its target on the floor of the pit in front.
constexpr ArenaSpots kColosseumGate{{0, 0, -18}, {0, 0, -6}, {0, 0, -6}, 1, 0, "ZoneGate"};

struct RangedCase {
    const char* arena;
    const ArenaSpots* spots;
    int cls;     // archers 1, sorcerers 2
    int weapon;  // the main weapon, also in the second slot: the bot holds no other
    int skill;   // a skill that launches nothing, so every shot counted is the weapon's
    const char* what;
};

void PrintTo(const RangedCase& c, std::ostream* os) {
    *os << c.what << " in " << c.arena;
}

std::string CaseName(const ::testing::TestParamInfo<RangedCase>& info) {
    std::string name = std::string(info.param.what) + "_" + info.param.arena;
    for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
    return name;
}

// The weapon's shots launched by one player, and the damaging hits its target took from them.
struct Tally {
    int shots = 0, otherShots = 0, hits = 0;
};
int shooterPlayerId = 0;
Tally* tally = nullptr;

class RangedBotsTest : public testsupport::MatchFromMenu, public ::testing::WithParamInterface<RangedCase> {
protected:
    void TearDown() override {
        Bullet::launchObserver = nullptr;
        tally = nullptr;
        MatchFromMenu::TearDown();
    }
};

TEST_P(RangedBotsTest, HitsATargetStandingAndOneWalkingAcross) {
    const RangedCase& c = GetParam();
    engine::Random::InitState(3);
    MatchSetup setup;
    ASSERT_TRUE(ReadyMatch({"deathmatch", c.arena, 50}, setup));
    setup.bots = 1;
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    EquipmentSet set = EquipmentSetGenerator::GetInstance()->GenerateRandomSet(c.cls, 20);
    set.wp0 = set.wp1 = c.weapon;
    set.ws0 = set.ws1 = 0;
    set.s0 = c.skill;
    set.s1 = set.s2 = -1;
    ASSERT_EQ(testsupport::HandOutToBots(match, {set}), 1);

    // Until both have spawned.
    ActorData *shooter = nullptr, *target = nullptr;
    auto spawned = [&] {
        shooter = target = nullptr;
        for (const auto& ref : ActorData::playerActors)
            if (ActorData* a = ref.TryGet(); a && a->GetHealth() > 0)
                (a->IsLocalPlayer() ? target : shooter) = a;
        return shooter && target && shooter->equipmentSet && shooter->equipmentSet->wp0 == c.weapon;
    };
    match.RunUntilGameOver(20, spawned);
    ASSERT_TRUE(spawned()) << "the bot with its weapon and the local character did not both spawn";
    const engine::Ref<ActorData> shooterRef(shooter), targetRef(target);

    // The bot aims exactly at the point it predicts (no drifting error), so every shot should
    // meet a target that stands or walks at a steady pace.
    ActorControllerAi* ai = shooter->components ? shooter->components->controllerAi.TryGet() : nullptr;
    ASSERT_NE(ai, nullptr);
    ai->accuracyOffsets = {0, 0};

    Tally standing, walking;
    shooterPlayerId = shooter->playerId;
    Bullet::launchObserver = [](const Bullet& b) {
        if (!tally || b.ownerPlayerId != shooterPlayerId) return;
        ++(b.sourceKind == Bullet::kWeaponSource ? tally->shots : tally->otherShots);
    };
    // Both are held in their places and kept whole, so neither falls and respawns elsewhere; the
    // walking target goes back and forth along its line at 3 m/s.
    const ArenaSpots& spots = *c.spots;
    auto at = [](const Spot& p) { return Vector3(p.x, p.y, p.z); };
    // Health enough that no volley in a frame fells either of them between two refills.
    for (ActorData* a : {shooter, target}) {
        a->SetHealthMax(100000);
        a->SetHealth(100000);
    }
    int hitsSeen = target->statsManager->GetDamagingHits();
    double heldFrom = 0;
    auto hold = [&](bool walk) {
        return [&, walk] {
            ActorData* t = targetRef.TryGet();
            ActorData* s = shooterRef.TryGet();
            if (!t || !s) return true;
            const int hits = t->statsManager->GetDamagingHits();
            if (tally && hits > hitsSeen && t->statsManager->GetLastAttackerPlayerId() == shooterPlayerId)
                tally->hits += hits - hitsSeen;
            hitsSeen = hits;
            Vector3 p = at(walk ? spots.walkCentre : spots.standing);
            if (walk) {
                const double phase = std::fmod((match.MatchTime() - heldFrom) * 3.0, 20.0);
                const float along = static_cast<float>(phase < 10 ? phase - 5 : 15 - phase);
                p += Vector3(spots.walkX, 0, spots.walkZ) * along;
            }
            t->actorTransform->SetPosition(p);
            // The bot goes round a 1 m circle every 8 s, so its shots meet the target's boxes at
            // changing points of their fixed steps.
            const double turn = (match.MatchTime() - heldFrom) * 2 * 3.14159265 / 8;
            s->actorTransform->SetPosition(at(spots.shooter) + Vector3(static_cast<float>(std::cos(turn)), 0,
                                                                       static_cast<float>(std::sin(turn))));
            t->SetHealth(t->GetHealthMax());
            s->SetHealth(s->GetHealthMax());
            return false;
        };
    };
    for (Tally* t : {&standing, &walking}) {
        tally = nullptr;
        heldFrom = match.MatchTime();
        match.RunUntilGameOver(1, hold(t == &walking));  // in place before the count starts
        tally = t;
        match.RunUntilGameOver(40, hold(t == &walking));
    }
    tally = nullptr;
    ASSERT_TRUE(shooterRef.IsLive() && targetRef.IsLive());
    if (*spots.zone) {
        // Standing in the zone, the bot still walks on its surface.
        const AudioZoneDetector* zones = shooter->components->audioZoneDetector.TryGet();
        ASSERT_NE(zones, nullptr);
        const FootStepSurfaceZone* zone = zones->lastZone.TryGet();
        EXPECT_TRUE(zone && zone->gameObject()->name() == spots.zone);
    }

    // A shot may still miss: a projectile's step (about 0.9 m) can pass over a hit box 0.45 m deep
    // between two contact tests.
    for (const Tally* t : {&standing, &walking}) {
        const char* which = t == &standing ? "standing" : "walking";
        SCOPED_TRACE(std::string(which) + ": " + std::to_string(t->hits) + " of " + std::to_string(t->shots) +
                     " shots hit");
        EXPECT_EQ(t->otherShots, 0) << "only the weapon fires";
        EXPECT_GE(t->shots, 8);
        EXPECT_GE(t->hits * 4, t->shots) << "at least a quarter of the shots hit";
    }
}

// A weapon firing a fan (the volley bow, the ember wand) is left out: one of its shots can meet
// the target at most.
INSTANTIATE_TEST_SUITE_P(
    BowsAndStaffs, RangedBotsTest,
    ::testing::Values(RangedCase{"colosseum", &kColosseum, 1, 11, 3, "hunting bow"},
                      RangedCase{"frostpeak", &kFrostpeak, 1, 11, 3, "hunting bow"},
                      RangedCase{"colosseum", &kColosseum, 2, 21, 28, "apprentice staff"},
                      RangedCase{"colosseum", &kColosseum, 2, 24, 28, "frost staff"},
                      RangedCase{"colosseum", &kColosseum, 2, 25, 28, "arcane wand"},
                      RangedCase{"colosseum", &kColosseum, 2, 26, 28, "firebolt rod"},
                      RangedCase{"colosseum", &kColosseum, 2, 27, 28, "seeker staff"},
                      RangedCase{"colosseum", &kColosseumGate, 1, 11, 3, "hunting bow in the gate"}),
    CaseName);

}  // namespace
