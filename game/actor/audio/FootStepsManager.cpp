/*
 * Turns animation events into footstep sounds, dust and footprints that match the current surface.
 * OnAnimationEvent picks a handler by name, and the handler plays a clip through Play and emits
 * particles through LeavePrint or EmitRollDust. Init must succeed before the handlers do this
 * work. SetSurface may be called at any time afterwards and changes both the clips and the
 * particle pack used by later events. Sound and particles have separate ranges, both kept as
 * squared distances to the listener.
 */
#include "game/actor/audio/FootStepsManager.h"

#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/audio/SoundsContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/data/SceneData.h"
#include "game/scene/SceneParticleSystemsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"

namespace VDR {

using engine::Vector3;

namespace {

engine::Transform* MainCameraTransform() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->transform() : nullptr;
}

// The ground under a point: from 1 m above it, 1.25 m down, walls and floor only.
bool GroundBelow(const Vector3& point, engine::RaycastHit& hit) {
    // A foot at height 2 casts from 3 down to 1.75, so ground up to 1 m above the foot or 0.25 m
    // below it is found. The raised start lets a foot that has sunk into the floor still hit its
    // surface.
    return engine::Physics::Raycast(point + Vector3(0, 1, 0), Vector3::down, hit, 1.25f,
                                    GameConstants::WALLS_LAYERS, engine::QueryTriggerInteraction::Ignore);
}

}  // namespace

void FootStepsManager::Init(ComponentFinder& finder) {
    componentFinder = &finder;
    audioSource = GetComponent<engine::AudioSource>();
    animationManager = finder.animationManager;
    const SceneData* scene = Session::ActiveSceneData();
    if (!scene) {
        SetEnabled(false);
        return;
    }
    sceneSurface = scene->surfaceType;
    const engine::AudioSource* source = audioSource.TryGet();
    // Squared to suit ListenerWithin: a maximum distance of 20 is stored as 400. Without a source
    // the range is 0.
    audibleDistanceSq = source ? source->maxDistance * source->maxDistance : 0.0f;
    // Computed from the constant, not from the field, so running Init again gives 144 again and
    // does not square it twice.
    printDistance = kPrintDistance * kPrintDistance;
    selfTransform = transform();
    engine::Transform* camera = MainCameraTransform();
    // With no main camera the actor is its own listener, at distance 0, so the range checks pass.
    listener = camera ? camera : transform();
    // Set only once the scene data is known; until then IsSetUp makes the event handlers skip
    // their sounds and particles.
    setUp_ = true;
    SetSurface(sceneSurface);
    const engine::Ref<engine::Transform>* points[] = {&finder.footPoint1, &finder.footPoint2,
                                                      &finder.footPoint3, &finder.footPoint4};
    for (size_t i = 0; i < footPoints.size(); ++i) footPoints[i] = *points[i];
    dustParams_.applyShapeToPosition = true;
    printParams_.applyShapeToPosition = false;
}

// The surface's volume is looked up once per change and reused by each step. Without a sounds
// container it is 0.
void FootStepsManager::SetSurface(SurfaceType surface) {
    currentSurface = surface;
    const SoundsContainer* sounds = SoundsContainer::GetInstance();
    baseVolume = sounds ? sounds->GetSurfaceMaxVolume(surface) : 0.0f;
}

// Callers pass a squared distance, which spares the square root.
bool FootStepsManager::ListenerWithin(float distanceSq) const {
    const engine::Transform* self = selfTransform.TryGet();
    const engine::Transform* ear = listener.TryGet();
    if (!self) return false;
    if (!ear) return true;  // the listener went with its scene: the actor hears itself
    return (self->position() - ear->position()).sqrMagnitude() <= distanceSq;
}

bool FootStepsManager::PrintsAllowed() const {
    const ComponentFinder* f = componentFinder.TryGet();
    // An actor without a visibility checker counts as visible; only a checker that reports it
    // hidden stops the particles.
    if (f)
        if (const ActorVisibilityChecker* v = f->visibilityChecker.TryGet(); v && !v->visible) return false;
    return ListenerWithin(printDistance);
}

void FootStepsManager::Play(const ClipRef& clip, float volume) {
    engine::AudioSource* source = audioSource.TryGet();
    if (!source || !clip) return;
    lastClip = clip;
    source->SetVolume(volume);
    source->PlayOneShot(clip);
}

void FootStepsManager::StepEvent(const engine::AnimationEvent& event) {
    // While clips blend, each can send its own step event. With walk at 0.3 and run at 0.7 only
    // the run's step counts, which avoids doubled footsteps.
    if (!IsSetUp() || event.animatorClipInfo.weight < 0.5f) return;
    // Comes before the hearing check because prints have their own range and may be due where the
    // sound is not.
    LeavePrint(event.intParameter);
    if (!ListenerWithin(audibleDistanceSq)) return;
    const ActorAnimationManager* animation = animationManager.TryGet();
    // The floor of 0.15 keeps slow steps audible: a ratio of 0.05 plays at 0.15 of the base
    // volume, and 0.6 with a base of 0.5 plays at 0.3. A missing animation manager also gives
    // 0.15.
    const float factor = engine::Mathf::Clamp(animation ? animation->movementSpeedRatio : 0.0f, 0.15f, 1.0f);
    const SoundsContainer* sounds = SoundsContainer::GetInstance();
    if (sounds) Play(sounds->GetStepSound(currentSurface), baseVolume * factor);
}

void FootStepsManager::LandingEvent() {
    ++landings;
    if (!IsSetUp() || !ListenerWithin(audibleDistanceSq)) return;
    if (const SoundsContainer* sounds = SoundsContainer::GetInstance())
        Play(sounds->GetLandSound(currentSurface), baseVolume);
    LeavePrint(0);
    LeavePrint(1);
}

void FootStepsManager::RollEvent() {
    if (!IsSetUp()) return;
    EmitRollDust();
    if (!ListenerWithin(audibleDistanceSq)) return;
    if (const SoundsContainer* sounds = SoundsContainer::GetInstance())
        Play(sounds->GetRollSound(), baseVolume);
}

void FootStepsManager::RollMidEvent() {
    if (IsSetUp()) EmitRollDust();
}

void FootStepsManager::LeavePrint(int pointIndex) {
    // The index comes from the clip's event, so it is checked before it reaches the array.
    if (!PrintsAllowed() || pointIndex < 0 || pointIndex >= static_cast<int>(footPoints.size())) return;
    const engine::Transform* point = footPoints[static_cast<size_t>(pointIndex)].TryGet();
    if (!point) return;
    const SceneParticlesPack* pack = SceneParticleSystemsContainer::GetPack(currentSurface);
    if (!pack) return;
    const SceneTrailPsElement* print = pack->GetTrailElement(footStepData);
    const engine::GameObject* dustGo = pack->stepEffectGo.TryGet();
    // An inactive dust object turns off the footprint as well as the dust for this surface.
    if (!dustGo || !dustGo->activeSelf()) return;
    engine::RaycastHit hit;
    if (!GroundBelow(point->position(), hit)) return;
    if (engine::ParticleSystem* dust = pack->stepEffectPS.TryGet()) {
        dustParams_.position = hit.point + Vector3(0, 0.15f, 0);
        dust->Emit(dustParams_, 3);
    }
    if (!print) return;
    engine::ParticleSystem* ps = print->footStepPs.TryGet();
    const engine::GameObject* go = print->footStepPsGo.TryGet();
    if (!ps || !go || !go->activeSelf()) return;
    // Flattening the foot's forward onto the ground plane makes the print lie along a slope while
    // still pointing where the foot points. The 0.01 m lift below keeps it from coinciding with
    // the surface.
    const Vector3 along = Vector3::ProjectOnPlane(point->forward(), hit.normal);
    printParams_.position = hit.point + Vector3(0, 0.01f, 0);
    printParams_.rotation3D = engine::Quaternion::LookRotation(along, hit.normal).eulerAngles();
    ps->Emit(printParams_, 1);
}

void FootStepsManager::EmitRollDust() {
    if (!PrintsAllowed()) return;
    const ComponentFinder* f = componentFinder.TryGet();
    const engine::Transform* root = f ? f->actorTransform.TryGet() : nullptr;
    if (!root) return;
    const SceneParticlesPack* pack = SceneParticleSystemsContainer::GetPack(currentSurface);
    if (!pack) return;
    const engine::GameObject* dustGo = pack->stepEffectGo.TryGet();
    if (!dustGo || !dustGo->activeSelf()) return;
    engine::RaycastHit hit;
    // A roll has no single planted foot, so the ray starts from the actor's root instead of a foot
    // point.
    if (!GroundBelow(root->position(), hit)) return;
    if (engine::ParticleSystem* dust = pack->stepEffectPS.TryGet()) {
        dustParams_.position = hit.point + Vector3(0, 0.15f, 0);
        dust->Emit(dustParams_, 3);
    }
}

// Names not listed here are ignored. StepEvent is virtual, so a derived class's own version is
// reached through this same dispatch.
void FootStepsManager::OnAnimationEvent(const engine::AnimationEvent& event) {
    const std::string& name = event.functionName;
    if (name == "StepEvent")
        StepEvent(event);
    else if (name == "LandingEvent")
        LandingEvent();
    else if (name == "RollEvent")
        RollEvent();
    else if (name == "RollMidEvent")
        RollMidEvent();
}

VDR_COMPONENT(FootStepsManager, footStepData);
VDR_FIELD_RANGE(FootStepData, id, 0, 32767);

}  // namespace VDR
