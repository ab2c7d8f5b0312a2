/*
 * Switches off collisions between physics layers as the component awakes, from two lists set on
 * it: single pairs, and layers that keep only their contact with layer 0. It only ever adds
 * ignores, so taking an entry out of a list and calling Apply again does not bring a collision
 * back.
 */
#include "game/combat/bullets/BulletLayerMatrix.h"

#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
bool IsLayer(int l) {
    return l >= 0 && l < 32;
}
}  // namespace

void BulletLayerMatrix::Awake() {
    Apply();
}

void BulletLayerMatrix::Apply() {
    for (const auto& p : ignoredLayerPairs) {
        if (!IsLayer(p.x) || !IsLayer(p.y)) {
            engine::Debug::LogAlways(engine::LogType::Error, "BulletLayerMatrix on '" + gameObject()->name() +
                                                                 "': layer pair " + std::to_string(p.x) +
                                                                 ", " + std::to_string(p.y) +
                                                                 " is outside 0-31");
            // A bad entry costs only itself; the rest of the list is still applied.
            continue;
        }
        engine::Physics::IgnoreLayerCollision(p.x, p.y, true);
    }
    for (int layer : wallOnlyLayers) {
        if (!IsLayer(layer)) {
            engine::Debug::LogAlways(engine::LogType::Error, "BulletLayerMatrix on '" + gameObject()->name() +
                                                                 "': layer " + std::to_string(layer) +
                                                                 " is outside 0-31");
            continue;
        }
        // Starts at 1 to leave layer 0 alone. Layer 5 stops meeting 1 to 31, itself included.
        for (int other = 1; other < 32; ++other) engine::Physics::IgnoreLayerCollision(layer, other, true);
    }
}

VDR_COMPONENT(BulletLayerMatrix, ignoredLayerPairs, wallOnlyLayers);
VDR_FIELD_RANGE(BulletLayerMatrix, wallOnlyLayers, 0, 31);

}  // namespace VDR
