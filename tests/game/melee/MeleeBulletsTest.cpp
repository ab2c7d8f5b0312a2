// The shield, simple and advanced melee bullets on real characters and walls: each target once per
// strike (or per swing), what stops a ray, the one wall effect per surface, the capsule's target
// limit and closest-point reach, and the hit and blocked sounds.
#include <algorithm>
#include <cmath>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/bullets/RecycleAfterLifetime.h"
#include "game/combat/bullets/melee/BulletMeleeAdvanced.h"
#include "game/combat/bullets/melee/BulletMeleeRayShield.h"
#include "game/combat/bullets/melee/BulletMeleeSimple.h"
#include "game/combat/weapons/WeaponSoundsData.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/BoxCollider.h"
#include "tests/game/melee/MeleeRig.h"

namespace meleetest {
namespace {

// The fixture builds bare hit volumes on plain objects, with no weapon around them, so a test
// calls Strike itself and reads the outcome from the fighters' hit counts. The owner only lends
// its ids and team to the shot; the tests place it behind the origin, out of the way of volumes
// that open towards +z.
class MeleeBullets : public MeleeTest {
protected:
    // The pose is set after parenting, so `at` and `yaw` are read in the parent's frame and the
    // child follows wherever the volume is placed.
    static Transform* Child(GameObject* parent, const std::string& name, const Vector3& at = {},
                            float yaw = 0) {
        Transform* t = GameObject::Create(name)->transform();
        t->SetParent(parent->transform(), false);
        t->SetLocalPosition(at);
        t->SetLocalEulerAngles({0, yaw, 0});
        return t;
    }
    // Shield rays from chest height at the origin, one per yaw.
    BulletMeleeRayShield& Shield(const ActorData& owner, std::initializer_list<float> yaws) {
        GameObject* go = GameObject::Create("Shield");
        go->transform()->SetPosition({0, 1, 0});
        auto* b = go->AddComponent<BulletMeleeRayShield>();
        int i = 0;
        for (float yaw : yaws) b->rayTransforms.emplace_back(Child(go, "Ray" + std::to_string(i++), {}, yaw));
        b->hitEffect = engine::Resources::LoadOrThrow("HitEffect_Spark");
        // Damage and range are both 3 here, which is also the length the walls and fighters of the
        // shield tests are placed against.
        SetUpShot(*b, owner, 3, 3);
        return *b;
    }
    // The capsule's axis runs from 0.3 to 2.0 ahead of `at`, and `radius` widens it on every side
    // of that segment. Both ends are child transforms, so a test can still move them before it
    // strikes.
    BulletMeleeSimple& Capsule(const ActorData& owner, const Vector3& at, float radius) {
        GameObject* go = GameObject::Create("Capsule");
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<BulletMeleeSimple>();
        b->capsuleStart = Child(go, "Start", {0, 0, 0.3f});
        b->capsuleEnd = Child(go, "End", {0, 0, 2.0f});
        b->capsuleRadius = radius;
        SetUpShot(*b, owner, 3);
        return *b;
    }
    // Counts the live effects of the whole scene, so a test compares against a count taken before
    // its strike and not against zero.
    static int Effects() {
        auto all = engine::FindObjectsOfType<RecycleAfterLifetime>();
        return static_cast<int>(all.size());
    }
};

TEST_F(MeleeBullets, ShieldRaysStrikeEachEnemyOnceAndATeamMateOfAnotherPlayerStopsTheRay) {
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    ActorData* enemy = Fighter({0, 0, 1.3f}, kEnemy, kTeamB, 180);
    Frames(2);
    // At 1.3 ahead, 4 degrees is about 0.09 to either side, so both rays meet the same body and
    // the single hit comes from the per-strike memory, not from a miss.
    BulletMeleeRayShield& shield = Shield(*owner, {-4, 4});
    shield.Strike();
    EXPECT_EQ(Hits(*enemy), 1) << "two rays, one hit";
    shield.Strike();
    EXPECT_EQ(Hits(*enemy), 2) << "each call is a swing of its own";

    // A team-mate of another player in front: nothing struck, the enemy behind is not reached.
    ActorData* mate = Fighter({0, 0, 0.8f}, kOther, kTeamA);
    // The mate stands at 0.8, between the rays' start and the enemy at 1.3. The enemy's count
    // staying at 2 is what shows that the ray ended there.
    Frames(2);
    shield.Strike();
    EXPECT_EQ(Hits(*mate), 0);
    EXPECT_EQ(Hits(*enemy), 2);
}

TEST_F(MeleeBullets, ConsecutiveShieldRaysOnOneWallShowOneEffectShortOfIt) {
    Camera();
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    Wall({0, 1, 1.5f}, {6, 4, 0.2f});
    Frames(2);
    // All three rays meet the wall: at 10 degrees they land about 0.25 off its middle, and it is 3
    // wide to each side.
    BulletMeleeRayShield& shield = Shield(*owner, {-10, 0, 10});
    const int before = Effects();
    shield.Strike();
    ASSERT_EQ(Effects(), before + 1);
    // The wall's face is 1.4 ahead; the first ray (at -10 degrees) shows it, 0.4 short along the ray.
    auto all = engine::FindObjectsOfType<RecycleAfterLifetime>();
    // The effect is picked by the greatest z, not by age.
    const auto newest = std::max_element(all.begin(), all.end(), [](auto* a, auto* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
    const float c = std::cos(10 * engine::Mathf::Deg2Rad);
    // The first ray is 1.4 / cos 10 = 1.4216 long; less 0.4 it is 1.0216, and times cos 10 that
    // gives z 1.0061. A straight ray would give 1.0, which the tolerance of 0.001 tells apart.
    EXPECT_NEAR((*newest)->transform()->position().z, (1.4f / c - 0.4f) * c, 1e-3f);
    EXPECT_TRUE(AllBarriersOn());
}

TEST_F(MeleeBullets, ACapsuleStrikesUpToItsLimitOncePerActorAndSkipsHitBoxesWithoutReceivers) {
    ActorData* owner = Fighter({0, 0, -8}, kAttacker, kTeamA);
    std::vector<ActorData*> enemies;
    // Seven enemies stand at x -2.4 to 2.4 in steps of 0.8, two more than the limit lets through.
    for (int i = 0; i < 7; ++i)
        enemies.push_back(
            Fighter({-2.4f + 0.8f * static_cast<float>(i), 0, 1.2f}, kEnemy + 10 + i, kTeamB, 180));
    ActorData* mate = Fighter({0, 0, 2.2f}, kOther, kTeamA);
    // A hit box of nobody's inside the capsule.
    GameObject* stray = GameObject::Create("Stray");
    stray->SetLayer(15);
    stray->transform()->SetPosition({0, 1, 0.6f});
    stray->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    Frames(2);
    // With a radius of 3.5 even the outermost enemies, 2.4 to the side, are in reach, so the limit
    // and not the distance decides how many are struck.
    BulletMeleeSimple& capsule = Capsule(*owner, {0, 1, 0}, 3.5f);
    capsule.Strike();
    int struck = 0;
    // Only the sum is compared, since which five of the seven are struck is left open.
    for (ActorData* e : enemies) struck += Hits(*e);
    EXPECT_EQ(struck, 5) << "maxTargets 5, once each whatever its hit boxes";
    EXPECT_EQ(capsule.struckTargetCount, 5);
    EXPECT_EQ(Hits(*mate), 0) << "a friend neither struck nor counted";
    capsule.Strike();
    struck = 0;
    for (ActorData* e : enemies) struck += Hits(*e);
    EXPECT_EQ(struck, 10);
}

TEST_F(MeleeBullets, WithTheClosestPointRayATargetBeyondFiveUnitsIsNotStruck) {
    ActorData* owner = Fighter({0, 0, -8}, kAttacker, kTeamA);
    ActorData* far = Fighter({0, 0, 5.6f}, kEnemy, kTeamB, 180);
    ActorData* near = Fighter({1.5f, 0, 1.5f}, kOther, kTeamB, 180);
    Frames(2);
    BulletMeleeSimple& capsule = Capsule(*owner, {0, 1, 0}, 1.0f);
    // The longer axis and the wider radius put both enemies inside the capsule, at 5.6 ahead and
    // 1.5 to the side. What then keeps the far one from being struck is the reach of the
    // closest-point ray.
    capsule.capsuleEnd->SetLocalPosition({0, 0, 6});
    capsule.pointFromClosestRay = true;
    capsule.capsuleRadius = 2;
    capsule.Strike();
    EXPECT_EQ(Hits(*far), 0);
    EXPECT_EQ(Hits(*near), 1);
}

TEST_F(MeleeBullets, TheBladeRayStrikesEachTargetOncePerSwingAndStopsAtAWall) {
    ActorData* owner = Fighter({0, 0, -8}, kAttacker, kTeamA);
    ActorData* enemy = Fighter({0, 0, 1.2f}, kEnemy, kTeamB, 180);
    ActorData* behind = Fighter({0, 0, 3.2f}, kOther, kTeamB, 180);
    // The wall fills z 2.2 to 2.4, between the enemy at 1.2 and the second one at 3.2.
    Wall({0, 1, 2.3f});
    Frames(2);
    GameObject* go = GameObject::Create("Blade");
    go->transform()->SetPosition({0, 1, 0});
    auto& blade = *go->AddComponent<BulletMeleeAdvanced>();
    SetUpShot(blade, *owner, 3);
    for (int i = 0; i < 3; ++i) blade.Strike(5, {1, 0, 0});
    EXPECT_EQ(Hits(*enemy), 1) << "one swing, however many rays";
    EXPECT_EQ(Hits(*behind), 0);
    blade.Strike(0, {1, 0, 0});
    // Without this the blade would still remember the enemy, and the next strike would leave the
    // count at 1 as the repeated ones above do.
    blade.ResetHits();
    blade.Strike(5, {1, 0, 0});
    EXPECT_EQ(Hits(*enemy), 2) << "after the next swing starts";
}

TEST_F(MeleeBullets, AHitPlaysTheHitSoundABlockTheBlockedSoundAnEmptyListNothing) {
    ActorData* owner = Fighter({0, 0, -8}, kAttacker, kTeamA);
    ActorData* enemy = Fighter({0, 0, 1.2f}, kEnemy, kTeamB, 180);
    Frames(2);
    GameObject* go = GameObject::Create("Blade");
    go->transform()->SetPosition({0, 1, 0});
    auto* source = go->AddComponent<engine::AudioSource>();
    auto& blade = *go->AddComponent<BulletMeleeAdvanced>();
    WeaponSoundsData sounds;
    // One clip in each list makes the draw certain, so the clip's name tells which list was used.
    sounds.hitSounds = {std::make_shared<engine::AudioClip>(engine::AudioClip{"hit", 0.4f})};
    sounds.blockedSounds = {std::make_shared<engine::AudioClip>(engine::AudioClip{"blocked", 0.4f})};
    // Setup is called in full because SetUpShot passes no sound set. The set goes in by address
    // and is a local that outlives the strikes.
    blade.Setup(13, 1, 1, owner->actorId, owner->playerId, owner->teamId, 3, 0, 0, 5, 3, -1,
                DamageType::Physical, nullptr, &sounds);
    blade.Strike(5, {});
    ASSERT_NE(blade.lastHitClip(), nullptr);
    EXPECT_EQ(blade.lastHitClip()->name, "hit");
    source->Stop();
    enemy->SetBlockPower(0.5f);
    enemy->components->animationManager->SetBlocking(true);
    // The guard goes up within the same swing, so the enemy has to be forgotten before it can be
    // struck again.
    blade.ResetHits();
    blade.Strike(5, {});
    EXPECT_EQ(blade.lastHitClip()->name, "blocked");
    // The source is silenced first, so if it plays at the end the sound can only come from the
    // strike with the empty set.
    source->Stop();
    WeaponSoundsData silent;
    blade.Setup(13, 1, 1, owner->actorId, owner->playerId, owner->teamId, 3, 0, 0, 5, 3, -1,
                DamageType::Physical, nullptr, &silent);
    blade.Strike(5, {});
    EXPECT_FALSE(source->isPlaying()) << "no clip to draw from: nothing plays";
}

}  // namespace
}  // namespace meleetest
