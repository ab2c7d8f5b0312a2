/*
 * Registers the character's component finder with the engine's component registry and lists its
 * fields for it. The list is built at compile time from three groups, the character's parts, its
 * transforms, then its renderers, damage receivers and remaining links. The registration itself
 * runs on the first call of RegisterComponentFinderFields, so a caller must reach that function
 * before it relies on the finder being known.
 */
#include "game/actor/ComponentFinderFields.h"

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorDataNPC.h"
#include "game/actor/ActorDataPlayer.h"
#include "game/actor/ActorFormationManager.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/DamageReciever.h"
#include "game/animation/ActorAnimationManager.h"
#include "game/animation/IKTargeting.h"
#include "game/audio/AudioZoneDetector.h"
#include "game/audio/FootStepsManager.h"
#include "game/audio/RoarManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/loot/LootSpawner.h"
#include "game/match/DeadBodySpawner.h"
#include "game/match/NPCSpawner.h"
#include "game/network/ActorNetworkAgent.h"
#include "game/network/NetworkTransformSync.h"
#include "game/scene/BoneChainPhysics.h"
#include "game/ui/ActorCustomizer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

// The unnamed pointer parameter carries just the type: overload resolution picks this list for
// ComponentFinder and no object is read. The groups are joined into one flat tuple in the order
// written. The return type is deduced, so the body must be seen before the first use in a
// translation unit.
inline auto vdr_fields(ComponentFinder*) {
    return std::tuple_cat(
        VDR_DETAIL_FIELDS(ComponentFinder, actor, actorData, controllerAi, controllerPlayer, animationManager,
                          movement, abilitiesManager, networkAgent, weaponsManager, effectsManager,
                          customizer, statsManager, formationManager, animator, bodyCollider,
                          footStepsManager, roarManager, audioZoneDetector, ikTargeting, rigidBody,
                          visibilityChecker, deadBodySpawner, secondDeadBodySpawner, lootSpawner, npcSpawner),
        VDR_DETAIL_FIELDS(ComponentFinder, actorTransform, modelTransform, centerPoint, aimTransform,
                          healthBarAnchor, spareTransform1, footPoint1, footPoint2, footPoint3, footPoint4,
                          equipmentRoot, weaponSocket0, weaponSocket1, weaponSocket2, weaponSocket3,
                          weaponSocket5, weaponSocket6, weaponSocket7, weaponSocket9, weaponSocket10,
                          weaponSocket11, weaponSocket12, weaponSocket13, weaponSocket14, spareTransform2,
                          spareTransform3, ikTarget, spareTransform4, lookTarget, leftHandIkTarget,
                          rightHandIkTarget, holdPivot, heavyWeaponContactPoint, bodyRoot),
        VDR_DETAIL_FIELDS(ComponentFinder, skinnedRenderers, meshRenderers, mainDamageReceiver,
                          extraDamageReceiver, damageReceivers, cloakBoneChain, transformSync));
}

// The static local is initialized on the first call, and the language makes concurrent first
// callers wait for it. Later calls return the stored answer, so a failed registration is
// remembered and not tried again.
bool RegisterComponentFinderFields() {
    static const bool registered = engine::detail::RegisterComponent<ComponentFinder>("ComponentFinder");
    return registered;
}

}  // namespace VDR
