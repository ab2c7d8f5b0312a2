/*
 * Shows the listed objects one at a time and asks the recorder for a picture of each, after
 * spacing them out if autoMoveObjects is set. Start reads the common scale, lays the items out
 * with it and then launches the capture routine, which goes on over later frames and raises
 * finished_ when it is through the list.
 */
#include "game/scene/ItemsScreensMaker.h"

#include "game/scene/TransparentBackgroundScreenshotRecorder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

namespace {
// The box a collider added to the renderer's object takes: its mesh's, in the object's space.
engine::Bounds MeshBox(const engine::Renderer& r) {
    if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(&r)) {
        // A zero size counts as no box of its own, so the shared mesh's box is used; without a
        // mesh the result is an empty box.
        if (skinned->localBounds.size() != engine::Vector3::zero) return skinned->localBounds;
        return skinned->sharedMesh ? skinned->sharedMesh->bounds : engine::Bounds{};
    }
    const auto* filter = r.gameObject()->GetComponent<engine::MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->bounds : engine::Bounds{};
}
}  // namespace

void ItemsScreensMaker::CreateScreenshot() {
    TransparentBackgroundScreenshotRecorder::MakeScreenshot("scr");
}

void ItemsScreensMaker::Start() {
    // Only the first entry is looked at. If it is gone or has no parent, scaleFactor keeps its
    // value, 0 by default. This must come before LayOut, which passes the factor on.
    if (!prefabs.empty())
        if (const engine::GameObject* first = prefabs.front().TryGet(); first && first->transform()->parent())
            scaleFactor = first->transform()->parent()->localScale().x;
    if (autoMoveObjects)
        for (const engine::Ref<engine::GameObject>& item : prefabs)
            if (engine::GameObject* go = item.TryGet()) LayOut(*go);
    StartCoroutine(CaptureAll());
}

void ItemsScreensMaker::LayOut(engine::GameObject& item) {
    engine::Renderer* r = item.GetComponentInChildren<engine::MeshRenderer>();
    if (!r) r = item.GetComponentInChildren<engine::SkinnedMeshRenderer>();
    // An object with nothing drawn has no bounds to place by.
    if (!r) return;
    const engine::Bounds box = MeshBox(*r);
    auto* collider = r->gameObject()->AddComponent<engine::BoxCollider>();
    // It is there for its size: as a trigger it stops nothing and is no part of the scenery.
    collider->SetIsTrigger(true);
    collider->SetCenter(box.center);
    collider->SetSize(box.size());
    ItemIconLayout layout;
    layout.offsetWidthMultiplyer = offsetWidthMultiplyer;
    layout.offset = offset;
    layout.position = position;
    layout.scaleFactor = scaleFactor;
    item.transform()->SetPosition(
        layout.Place(item.transform()->position(), transform()->position(), r->bounds(), collider->size().x));
}

engine::Coroutine ItemsScreensMaker::CaptureAll() {
    // Everything is hidden first so that no listed item stands in another's picture. The list must
    // not change until the routine ends, because the loop below keeps its iterators across the
    // waits.
    for (const engine::Ref<engine::GameObject>& item : prefabs)
        if (engine::GameObject* go = item.TryGet()) go->SetActive(false);
    for (const engine::Ref<engine::GameObject>& item : prefabs) {
        co_await engine::NextFrame{};
        // Looked up after the wait, as the object may have been destroyed meanwhile; an empty
        // entry costs one frame and gives no picture.
        engine::GameObject* go = item.TryGet();
        if (!go) continue;
        go->SetActive(true);
        TransparentBackgroundScreenshotRecorder::MakeScreenshot(TransparentCapture::SpriteName(go->name()));
        co_await engine::NextFrame{};
        // Resolved again for the same reason: a frame has passed since the request.
        if (engine::GameObject* still = item.TryGet()) still->SetActive(false);
    }
    finished_ = true;
}

VDR_COMPONENT(ItemsScreensMaker, autoMoveObjects, offsetWidthMultiplyer, offset, position, prefabs);
VDR_FIELD_RANGE(ItemsScreensMaker, offsetWidthMultiplyer, -1000, 1000);
VDR_FIELD_RANGE(ItemsScreensMaker, offset, -1000, 1000);
VDR_FIELD_RANGE(ItemsScreensMaker, position, 0, 2);

}  // namespace VDR
