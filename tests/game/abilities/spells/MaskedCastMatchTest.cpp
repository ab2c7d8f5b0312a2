// Casts on the upper-body layer in a real headless match on a shipped arena: the local player's
// barrier, stream and potion each take effect from their own clip's fire event, after a weapon's
// stop has just asked that layer to reset, and end with the clip. The arena gives the spells its
// navigation mesh and the camera rig they aim by.
#include <functional>
#include <string>
#include <vector>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/AbilityPotion.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/abilities/spells/AbilityMagicBarrier.h"
#include "game/combat/abilities/spells/AbilityMagicStream.h"
#include "game/combat/abilities/spells/SpellAim.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/core/MatchCamera.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/GameManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMesh.h"
#include "tests/game/abilities/AbilityTest.h"

namespace abilitytest {
namespace {

constexpr double kQuarter = 0.25;
constexpr float kDt = 0.02f;

// What reaches the animator's object, in the order the components hear it: this one is added
// last, so it notes what the abilities manager already did with the event.
struct EventNote {
    std::string function;
    int layer;
    int state;
    float normalizedTime;
    long long frame;
    bool tookEffect;
};

class EventWitness : public engine::Component {
public:
    void OnAnimationEvent(const engine::AnimationEvent& e) override {
        notes.push_back({e.functionName, e.layerIndex, e.animatorStateInfo.shortNameHash,
                         e.animatorStateInfo.normalizedTime, engine::Time::frameCount(),
                         effect ? effect() : false});
    }
    std::function<bool()> effect;
    std::vector<EventNote> notes;
};

class MaskedCastMatch : public AbilityTest {
protected:
    // The arena's own offline match with the local player alone.
    static ActorData* Match() {
        if (!engine::SceneManager::LoadScene("ArenaColosseum")) return nullptr;
        GameManager* manager = GameManager::GetInstance();
        if (!manager) return nullptr;
        manager->playersCountTest = 1;
        for (int i = 0; i < 40 && !PlayerSpawner::LocalPlayer(); ++i)
            engine::Runtime::StepFrames(1, kQuarter);
        ActorData* me = PlayerSpawner::LocalPlayer();
        if (me) engine::Runtime::StepFrames(20, kDt);  // landed and settled
        return me;
    }
};

TEST_F(MaskedCastMatch, BarrierStreamAndPotionTakeEffectFromTheirClipsFireEvent) {
    ConsumablesContainer::Init();
    ActorData* me = Match();
    ASSERT_NE(me, nullptr);
    ASSERT_NE(Director::Instance(), nullptr);
    ComponentFinder& f = *me->components;
    ActorAbilitiesManager& abilities = *f.abilitiesManager;
    ActorAnimationManager& anim = *f.animationManager;
    engine::Animator& animator = *f.animator;
    auto* witness = animator.gameObject()->AddComponent<EventWitness>();

    // The arena's mesh, and its camera rig as the spells' heading.
    EXPECT_TRUE(engine::NavMesh::isBuilt());
    const engine::Transform* view = MatchCamera::GetCameraTransform();
    ASSERT_NE(view, nullptr);
    const engine::GameObject* rig = engine::GameObject::Find("GameCameraRig");
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(view->IsChildOf(rig->transform()));
    ASSERT_NE(view->parent(), nullptr);
    EXPECT_FLOAT_EQ(spellaim::CameraHeading(*me->transform()), view->parent()->eulerAngles().y);

    const auto& potionItem =
        dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(ItemType::Consumable, 101));
    ConsumablesContainer::SetConsumableAmount(potionItem, 2);
    const int regen = potionItem.actorEffectActivators.at(0).actorEffectData;

    auto* barrier = dynamic_cast<AbilityMagicBarrier*>(abilities.GetAbility(28, true));
    auto* stream = dynamic_cast<AbilityMagicStream*>(abilities.GetAbility(32, true));
    auto* potion = dynamic_cast<AbilityPotion*>(abilities.GetAbility(101, true));
    ASSERT_NE(barrier, nullptr);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(potion, nullptr);
    engine::Runtime::StepFrames(2, kDt);

    struct Row {
        const char* what;
        Ability* ability;
        const char* state;
        float eventTime;  // normalised, in the clip
        std::function<bool()> effect;
        bool lastsPastTheUse;
    };
    const Row rows[] = {
        {"barrier", barrier, "CastMasked", 0.4f, [&] { return barrier->BarrierUp(); }, false},
        {"stream", stream, "CastMasked", 0.4f, [&] { return stream->stream->streamActive; }, false},
        {"potion", potion, "DrinkPotion", 0.55f,
         [&] { return me->effectsManager->FindEffect(regen) != nullptr; }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        witness->notes.clear();
        witness->effect = r.effect;
        ASSERT_FALSE(r.effect());
        ASSERT_TRUE(anim.CanStartAction());
        // A weapon that stops firing asks the upper-body layer to reset, here where it is idle.
        anim.ClearActionBool();
        ASSERT_TRUE(abilities.ActivateAbility(*r.ability));

        long long effectFrame = -1;
        for (int i = 0; i < 200 && effectFrame < 0; ++i) {
            engine::Runtime::Step(kDt);
            if (r.effect()) effectFrame = engine::Time::frameCount();
        }
        ASSERT_GE(effectFrame, 0) << "never took effect";
        const EventNote* fire = nullptr;
        for (const EventNote& n : witness->notes)
            if (n.function == "OnAbilityFire") fire = &n;
        ASSERT_NE(fire, nullptr) << "the clip raised no fire event";
        EXPECT_EQ(fire->frame, effectFrame) << "in the frame of the event";
        EXPECT_TRUE(fire->tookEffect) << "by the time the event had been handled";
        EXPECT_EQ(fire->layer, ActorAnimationManager::kMaskedLayer);
        EXPECT_EQ(fire->state, engine::Animator::StringToHash(r.state));
        EXPECT_NEAR(fire->normalizedTime, r.eventTime, 0.05f);
        EXPECT_TRUE(r.ability->hasFired);

        // The clip's end ends the use, and the layer is free for the next one.
        for (int i = 0; i < 300 && (r.ability->isActive || !anim.CanStartAction()); ++i)
            engine::Runtime::Step(kDt);
        EXPECT_FALSE(r.ability->isActive);
        EXPECT_TRUE(anim.CanStartAction());
        EXPECT_EQ(r.effect(), r.lastsPastTheUse);
        for (int i = 0; i < 600 && !r.ability->isReady; ++i) engine::Runtime::Step(kDt);
    }
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(potionItem), 1) << "one drink spent";
}

}  // namespace
}  // namespace abilitytest
