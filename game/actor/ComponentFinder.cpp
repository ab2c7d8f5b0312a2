/*
 * Maps a weapon socket number to one of the finder's transform references, and registers the
 * finder's fields with the engine's component system. WeaponSocket hands out what the references
 * hold at the time of the call, so a valid number can still give an empty reference. A new socket
 * member has to be entered in two places here, the lookup table and the registration list.
 */
#include "game/actor/ComponentFinder.h"

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorDataNPC.h"
#include "game/actor/ActorDataPlayer.h"
#include "game/actor/ActorFormationManager.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/DamageReciever.h"
#include "game/actor/DeadBodyLink.h"
#include "game/actor/NPCSpawnerLink.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/actor/audio/AudioZoneDetector.h"
#include "game/actor/audio/FootStepsManager.h"
#include "game/audio/RoarManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/loot/LootSpawner.h"
#include "game/scene/BoneChainPhysics.h"
#include "platform/engine/Fields.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

// Returns a reference to a member of this finder, not a copy, so a caller that keeps it must not
// outlive the finder.
const ComponentFinder::TransformRef& ComponentFinder::WeaponSocket(int socketType) const {
    // Static because the function returns by reference; an ordinary local would be gone when the
    // caller looks at it.
    static const TransformRef kNone;
    using Member = TransformRef ComponentFinder::*;
    // Indexed by socket type, so the position in the list matters, not the order of the members in
    // the class. The aliases are spelled out as repeated entries: index 4 holds weaponSocket1 and
    // index 8 holds weaponSocket5. If kWeaponSocketTypes grows without a new entry here, the last
    // slots become null member pointers.
    static constexpr Member kSockets[kWeaponSocketTypes] = {
        &ComponentFinder::weaponSocket0,  &ComponentFinder::weaponSocket1,  &ComponentFinder::weaponSocket2,
        &ComponentFinder::weaponSocket3,  &ComponentFinder::weaponSocket1,  &ComponentFinder::weaponSocket5,
        &ComponentFinder::weaponSocket6,  &ComponentFinder::weaponSocket7,  &ComponentFinder::weaponSocket5,
        &ComponentFinder::weaponSocket9,  &ComponentFinder::weaponSocket10, &ComponentFinder::weaponSocket11,
        &ComponentFinder::weaponSocket12, &ComponentFinder::weaponSocket13, &ComponentFinder::weaponSocket14,
    };
    // Has to come before the table is indexed: -1 and 15 both get the shared empty reference.
    if (socketType < 0 || socketType >= kWeaponSocketTypes) return kNone;
    return this->*kSockets[socketType];
}

// Its fields point at parts of every subsystem, so its registration names them all.
VDR_COMPONENT(ComponentFinder, actor, actorData, controllerAi, controllerPlayer, animationManager, movement,
              abilitiesManager, networkAgent, weaponsManager, effectsManager, customizer, statsManager,
              formationManager, animator, bodyCollider, footStepsManager, roarManager, audioZoneDetector,
              ikTargeting, rigidBody, visibilityChecker, deadBodySpawner, secondDeadBodySpawner, lootSpawner,
              npcSpawner, actorTransform, modelTransform, centerPoint, aimTransform, healthBarAnchor,
              spareTransform1, footPoint1, footPoint2, footPoint3, footPoint4, equipmentRoot, leftHand,
              weaponSocket0, weaponSocket1, weaponSocket2, weaponSocket3, weaponSocket5, weaponSocket6,
              weaponSocket7, weaponSocket9, weaponSocket10, weaponSocket11, weaponSocket12, weaponSocket13,
              weaponSocket14, spareTransform2, spareTransform3, ikTarget, spareTransform4, lookTarget,
              leftHandIkTarget, rightHandIkTarget, holdPivot, heavyWeaponContactPoint, bodyRoot,
              skinnedRenderers, meshRenderers, mainDamageReceiver, extraDamageReceiver, damageReceivers,
              cloakBoneChain, transformSync);

}  // namespace VDR
