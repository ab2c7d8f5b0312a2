#pragma once
// The scene's object finder as the layers below the UI reach it: its camera and the transforms
// projectiles and markers hang under answer through these hooks (set where the session wires the
// UI). Without a finder, Present is false and the lookups answer none.
#include "game/core/Hook.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace VDR {

class SceneObjects {
public:
    VDR_HOOK(SceneObjects, Present, bool());
    // The finder's cached camera (or the engine's main camera); none without a finder.
    VDR_HOOK(SceneObjects, MainCamera, engine::Camera*());
    VDR_HOOK(SceneObjects, ProjectilesRoot, engine::Transform*());
    VDR_HOOK(SceneObjects, MarkersLayer, engine::Transform*());
    VDR_HOOK(SceneObjects, LabelsLayer, engine::Transform*());
};

}  // namespace VDR
