#pragma once
// One character's record of references to every part of it, set on the character template. The
// character's root hands it to each of its parts when the character is made; code only reads it.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class Animator;
class CapsuleCollider;
class Rigidbody;
class SkinnedMeshRenderer;
class MeshRenderer;
}  // namespace engine

namespace VDR {

class Actor;
class ActorData;
class ActorControllerAi;
class ActorControllerPlayer;
class ActorAnimationManager;
class ActorMovement;
class ActorAbilitiesManager;
class ActorNetworkLink;
class ActorWeaponsManager;
class ActorEffectsManager;
class ActorCustomizer;
class ActorStatsManager;
class ActorFormationManager;
class CollisionChecker;
class FootStepsManager;
class RoarManager;
class AudioZoneDetector;
class IKTargeting;
class ActorVisibilityChecker;
class DeadBodyLink;
class LootSpawner;
class NPCSpawnerLink;
class DamageReciever;
class SkinnedMeshCombiner;
class BoneChainPhysics;
class NetworkTransformSync;

class ComponentFinder : public engine::Behaviour {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using TransformRef = engine::Ref<engine::Transform>;

    Ref<Actor> actor;
    Ref<ActorData> actorData;
    Ref<ActorControllerAi> controllerAi;
    Ref<ActorControllerPlayer> controllerPlayer;
    Ref<ActorAnimationManager> animationManager;
    Ref<ActorMovement> movement;
    Ref<ActorAbilitiesManager> abilitiesManager;
    Ref<ActorNetworkLink> networkAgent;
    Ref<ActorWeaponsManager> weaponsManager;
    Ref<ActorEffectsManager> effectsManager;
    Ref<ActorCustomizer> customizer;
    Ref<ActorStatsManager> statsManager;
    Ref<ActorFormationManager> formationManager;
    Ref<engine::Animator> animator;
    Ref<engine::CapsuleCollider> bodyCollider;
    Ref<CollisionChecker> collisionChecker;
    Ref<FootStepsManager> footStepsManager;
    Ref<RoarManager> roarManager;
    Ref<AudioZoneDetector> audioZoneDetector;
    Ref<IKTargeting> ikTargeting;
    Ref<engine::Rigidbody> rigidBody;
    Ref<ActorVisibilityChecker> visibilityChecker;
    Ref<DeadBodyLink> deadBodySpawner;
    Ref<DeadBodyLink> secondDeadBodySpawner;
    Ref<LootSpawner> lootSpawner;
    Ref<NPCSpawnerLink> npcSpawner;
    TransformRef actorTransform;
    TransformRef modelTransform;
    TransformRef centerPoint;
    TransformRef aimTransform;
    TransformRef healthBarAnchor;
    TransformRef spareTransform1;
    TransformRef footPoint1, footPoint2, footPoint3, footPoint4;
    TransformRef equipmentRoot;  // also the abilities root
    TransformRef leftHand;       // where a held item (a potion's bottle) is attached
    TransformRef weaponSocket1, weaponSocket2, weaponSocket3, weaponSocket5, weaponSocket6, weaponSocket7,
        weaponSocket9, weaponSocket11, weaponSocket12, weaponSocket10, weaponSocket14, weaponSocket13,
        weaponSocket0;
    TransformRef spareTransform2, spareTransform3;
    TransformRef ikTarget;
    TransformRef spareTransform4;
    // Hand and aim points of inverse kinematics and the customizer's body root.
    TransformRef lookTarget, leftHandIkTarget, rightHandIkTarget, holdPivot, heavyWeaponContactPoint,
        bodyRoot;
    std::vector<Ref<engine::SkinnedMeshRenderer>> skinnedRenderers;
    std::vector<Ref<engine::MeshRenderer>> meshRenderers;
    Ref<DamageReciever> mainDamageReceiver;
    Ref<DamageReciever> extraDamageReceiver;
    std::vector<Ref<DamageReciever>> damageReceivers;
    Ref<SkinnedMeshCombiner> meshCombiner;
    Ref<BoneChainPhysics> cloakBoneChain;
    Ref<NetworkTransformSync> transformSync;

    static constexpr int kWeaponSocketTypes = 15;
    // The transform of a weapon socket type (0 to 14; 4 shares 1 and 8 shares 5); empty otherwise.
    const TransformRef& WeaponSocket(int socketType) const;
};

}  // namespace VDR
