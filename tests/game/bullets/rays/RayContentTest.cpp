// The shipped ray templates in play (pooled, fired at real characters, back in their pools), and
// broken ray templates refused at load naming file and field.
#include "game/combat/bullets/rays/RayBulletContent.h"
#include "tests/game/bullets/BrokenTemplates.h"
#include "tests/game/bullets/rays/RayRig.h"

namespace raytest {
namespace {

// Plays the shipped ray templates as a game would, then checks that damaged copies of them are
// refused. Firing goes through a real pool: the template is loaded, pooled, spawned and set up,
// and the test steps frames until the shots have struck and gone back. The refusal test works on a
// content copy and runs the same problem check on the intact templates first, so that a later
// complaint can be put down to the broken entry.
class RayContentTest : public RayTest {
protected:
    // Passes 0 as the range, so the template's own range stays in force. With the default owner no
    // character counts as the shooter.
    template <class B>
    static B& FireTemplate(const std::string& name, const Vector3& at, int target, int owner = kNobody) {
        const VDR::PoolTemplate t(engine::Resources::LoadOrThrow(name));
        VDR::ObjectPoolExtensions::CreatePool(t, 1);
        GameObject* go = VDR::ObjectPoolExtensions::Spawn(t, at, Quaternion::identity);
        B& b = *go->GetComponent<B>();
        b.Setup(14, 0, 3, owner, owner, kShooterTeam, 30, 0, 0, 1, 0, target, DamageType::Arcane, nullptr,
                nullptr);
        return b;
    }
};

TEST_F(RayContentTest, TheShippedRaysStrikeAndComeBackToTheirPools) {
    ActorData& a = Character({0, 0, 4}, 2, kEnemyTeam);
    ActorData& b = Character({0, 0, 7}, 3, kEnemyTeam);
    ActorData& c = Character({0, 0, 10}, 4, kEnemyTeam);
    ActorData& aside = Character({6, 0, 6}, 5, kEnemyTeam);
    auto& pierce = FireTemplate<VDR::BulletRaycastRay>("Bullet_PiercingRay", {0, 1.2f, 0}, -1);
    auto& single = FireTemplate<VDR::BulletRaycastRay>("Bullet_ArcaneRay", {0, 1.2f, -1}, -1);
    auto& bolt =
        FireTemplate<VDR::BulletRaycastFakeProjectilePS>("Bullet_FireBoltRay", {0, 1.2f, 0}, aside.actorId);
    auto& curse = FireTemplate<VDR::BulletCurse>("Bullet_Curse", {0, 1.2f, 0}, aside.actorId);
    EXPECT_TRUE(Pooled(curse));
    // The ray forms wait one tick and cast on the second; the curse has already struck by now.
    Step(2);
    for (ActorData* actor : {&a, &b, &c, &aside}) EXPECT_TRUE(Hurt(*actor)) << actor->actorId;
    EXPECT_EQ(pierce.hitReceivers.size(), 3u);
    EXPECT_NEAR(single.rayLength, 5 - 0.225f, 1e-3f) << "the single ray stops at the first";
    // The straight distance is about 8.57, but the ray ends on the hit box before the actor's
    // middle, hence the wide tolerance of 1.
    EXPECT_NEAR(bolt.rayLength, Vector3::Distance({0, 1.2f, 0}, aside.transform()->position()), 1)
        << "turned to it";
    EXPECT_GT(pierce.ribbonsPS[0]->particleCount(), 0);
    Step(static_cast<int>(1.0 / kFrame));
    for (const VDR::Bullet* shot : std::initializer_list<const VDR::Bullet*>{&pierce, &single, &bolt})
        EXPECT_TRUE(Pooled(*shot));

    // A shooter with no target curses itself with the self-curse.
    ActorData& caster = Character({-6, 0, 0}, 6, kShooterTeam);
    // The caster's id goes in as owner, because with target -1 that is what leads the curse to a
    // character.
    auto& self = FireTemplate<VDR::BulletCurse>("Bullet_SelfCurse", {-6, 1.2f, 1}, -1, caster.actorId);
    EXPECT_TRUE(Pooled(self));
    EXPECT_TRUE(Hurt(caster));
}

TEST_F(RayContentTest, BrokenRayTemplatesAreRefusedNamingFileAndField) {
    const ContentCopy content("rays");
    EXPECT_TRUE(VDR::RayBulletContent::Problems().empty()) << "the shipped templates hold";

    // A row holds a name, the replacement JSON and the word the refusal must contain. Rows with a
    // "template" key change a shipped ray; the last two stand on their own components.
    const std::vector<BrokenCase> cases = {
        {"Agent",
         R"({"template": "Bullet_ArcaneRay", "components": {"NetworkView": {}, "BulletNetworkAgent": {}}})",
         "BulletNetworkAgent"},
        {"CurseAgent",
         R"({"template": "Bullet_Curse", "components": {"NetworkView": {}, "BulletNetworkAgent": {}}})",
         "BulletNetworkAgent"},
        {"FakeProjectileAgent",
         R"({"template": "Bullet_FireBoltRay", "components": {"NetworkView": {}, "BulletNetworkAgent": {}}})",
         "BulletNetworkAgent"},
        {"ThreePoints", R"({"template": "Bullet_ArcaneRay", "components":
            {"LineRenderer": {"positions": [[0, 0, 0], [0, 0, 1], [0, 0, 2]]}}})",
         "lineRenderer"},
        {"NoTargets",
         R"({"template": "Bullet_PiercingRay", "components": {"BulletRaycastRay": {"hitTargetsCount": 0}}})",
         "hitTargetsCount"},
        {"NotARay", R"({"components": {"AudioSource": {"output": "Master/soundsVol"}}})", "BulletRaycast"},
        {"NoForm", R"({"components": {"BulletRaycast": {"range": 5}}})", "forms"},
    };
    // Problems is passed as a function, not as a result, so it can be run anew for each broken
    // entry.
    ExpectEachRefused(content, "rayBullets.json", "Bullet_ArcaneRay", cases, VDR::RayBulletContent::Problems);
}

}  // namespace
}  // namespace raytest
