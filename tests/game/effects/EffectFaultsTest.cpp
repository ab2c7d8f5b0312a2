// The sound forms taken where the plain rules would misbehave: a new record under a running id,
// visuals recycled under an effect, attach points an actor lacks, hits without a hit volume, and
// health regeneration on a copy.
#include "game/actor/DamageReciever.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectDataDamage.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/combat/effects/ActorEffectDataRegen.h"
#include "game/core/ObjectPool.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/Resources.h"
#include "tests/game/effects/EffectsTest.h"

namespace effectstest {
namespace {

class EffectFaults : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Floor();
        aura = engine::TemplateRef(engine::Resources::LoadOrThrow("Vfx_EffectAura"));
    }
    engine::TemplateRef aura;
};

TEST_F(EffectFaults, ANewRecordUnderARunningIdEndsTheOldEffectFirst) {
    Record<ActorEffectDataFreeze>(1);
    ActorData& a = Target();
    Apply(a, Act(1, 1, 5));
    ASSERT_TRUE(a.components->animationManager->frozen);
    // The records are loaded anew (another registry): id 1 is now a plain record.
    auto plain = std::make_shared<ActorEffectData>();
    plain->id = 1;
    GameObject* go = GameObject::CreateDormant("GameDataContainer");
    auto* other = go->AddComponent<EffectsDataContainer>();
    other->effectsData = {plain};
    go->Wake();
    KeptInstance<EffectsDataContainer>() = other;
    Apply(a, Act(1, 1, 2));
    EXPECT_FALSE(a.components->animationManager->frozen) << "the freeze thawed";
    ASSERT_EQ(Effects(a).effects().size(), 1u);
    EXPECT_EQ(Running(a, 1)->EffectData(), plain);
    EXPECT_NEAR(Running(a, 1)->EffectTimeLeft(), 2, 1e-6);
}

TEST_F(EffectFaults, AVisualRecycledUnderAnEffectIsNeverTouchedAgain) {
    for (int id : {1, 2})
        Record(id, [&](ActorEffectData& r) {
            r.vfxPrefab = aura;
            r.vfxMode = VfxMode::EffectTimed;
            r.attachToPrimary = VfxAttachTarget::Actor;
        });
    ActorData& a = Target();
    ObjectPool::CreatePool(PoolTemplate(aura), 0);
    Apply(a, Act(1, 1, 5));
    VisualEffectBase* first = Running(a, 1)->Visual();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->playDuration, 5);
    ObjectPool::Recycle(first->gameObject());
    EXPECT_EQ(Running(a, 1)->Visual(), nullptr);
    Apply(a, Act(2, 1, 8));
    VisualEffectBase* second = Running(a, 2)->Visual();
    ASSERT_EQ(second, first) << "the pool handed the same copy to the other effect";
    // A refresh of the first spawns its own visual; its end leaves the other's playing.
    Apply(a, Act(1, 1, 1));
    ASSERT_NE(Running(a, 1)->Visual(), nullptr);
    EXPECT_NE(Running(a, 1)->Visual(), second);
    EXPECT_FLOAT_EQ(second->playDuration, 8);
    Running(a, 1)->SetEffectTimeLeft(0);
    Frames(1);
    EXPECT_EQ(Running(a, 1), nullptr);
    EXPECT_EQ(second->phase(), VisualEffectBase::Playing);
}

TEST_F(EffectFaults, VisualsNeedAnAttachPointAndFallBackToTheMainHitVolume) {
    Record(1, [&](ActorEffectData& r) {
        r.vfxPrefab = aura;
        r.attachToPrimary = VfxAttachTarget::SecondaryReceiver;
        r.attachmentTypePrimary = VfxAttachMode::Parent;
    });
    Record(2, [&](ActorEffectData& r) {
        r.vfxPrefab = aura;
        r.attachToPrimary = VfxAttachTarget::MainReceiver;
    });
    ActorData& a = Target();
    ASSERT_FALSE(a.components->extraDamageReceiver);
    Apply(a, Act(1, 1, 5));
    VisualEffectBase* v = Running(a, 1)->Visual();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->transform()->parent(), a.components->mainDamageReceiver->transform());
    EXPECT_NEAR(v->transform()->localScale().x, a.colliderRadius, 1e-6);
    // Without a main hit volume: no visual, and no hit either.
    a.components->mainDamageReceiver = nullptr;
    Apply(a, Act(2, 1, 5));
    EXPECT_EQ(Running(a, 2)->Visual(), nullptr);
}

TEST_F(EffectFaults, NoHitVolumeNoHitAndACopyNeverRegeneratesHealth) {
    Record<ActorEffectDataDamageInstant>(1);
    Record<ActorEffectDataRegenHealth>(2, [](auto& r) { r.updateType = EffectUpdateType::Continuous; });
    ActorData& bare = Target();
    bare.components->mainDamageReceiver = nullptr;
    const float health = bare.GetHealth();
    Apply(bare, Act(1, 50, 1));
    EXPECT_FLOAT_EQ(bare.GetHealth(), health);

    ActorData* copy = Spawn("ActorNpcEnemy", {5, 0, 0}, kOther, 0);
    copy->GetComponent<ActorNetworkAgent>()->viewIsMine = false;
    Frames(3);
    ActorData& owner = Target(kOther + 1, 0, {-5, 0, 0});
    for (ActorData* a : {copy, &owner}) {
        a->SetHealth(a->GetHealthMax() / 2);
        Apply(*a, Act(2, 0.5f, 1));
    }
    Frames(60);
    EXPECT_FLOAT_EQ(copy->GetHealth(), copy->GetHealthMax() / 2) << "the owner's health comes by replication";
    // The owner heals 5 % of its maximum a tick (0.5 over 1 s, ticks 0.1 s apart).
    EXPECT_GT(owner.GetHealth(), owner.GetHealthMax() * 0.9f);
}

}  // namespace
}  // namespace effectstest
