/*
 * Turns trigger contacts into SetSurface calls on the character's FootStepsManager. Init has to
 * come first, because it fetches that manager and the scene surface that exits restore. When
 * either is missing it disables the component, and both callbacks then return at once.
 */
#include "game/actor/audio/AudioZoneDetector.h"
#include "game/core/Session.h"

#include "game/actor/ComponentFinder.h"
#include "game/actor/audio/FootStepsManager.h"
#include "game/audio/FootStepSurfaceZone.h"
#include "game/data/SceneData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

void AudioZoneDetector::Init(ComponentFinder& finder) {
    footStepsManager = finder.footStepsManager;
    const SceneData* scene = Session::ActiveSceneData();
    if (!footStepsManager || !scene) {
        SetEnabled(false);
        return;
    }
    sceneSurface = scene->surfaceType;
}

void AudioZoneDetector::OnTriggerEnter(engine::Collider* other) {
    if (!enabled() || !other) return;
    FootStepSurfaceZone* zone = other->gameObject()->GetComponent<FootStepSurfaceZone>();
    // Colliders that carry no surface zone leave the current surface as it is on entry.
    if (!zone) return;
    lastZone = zone;
    if (FootStepsManager* steps = footStepsManager.TryGet()) steps->SetSurface(zone->surface);
}

void AudioZoneDetector::OnTriggerExit(engine::Collider* /*other*/) {
    if (!enabled()) return;
    if (FootStepsManager* steps = footStepsManager.TryGet()) steps->SetSurface(sceneSurface);
}

VDR_COMPONENT(AudioZoneDetector);

}  // namespace VDR
