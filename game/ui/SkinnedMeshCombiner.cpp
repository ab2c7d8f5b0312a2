/*
 * Builds one mesh, bone list and material out of the renderers in meshesToMerge. The caller sets
 * that list, then StartMerging starts the Merge coroutine, which waits a frame, calls Combine and
 * reports to the requester. Combine either reuses the mesh kept on the player's ScoreCounter or
 * builds a new one and leaves a hidden copy there.
 */
#include "game/ui/SkinnedMeshCombiner.h"

#include <algorithm>
#include <memory>

#include "game/actor/ActorData.h"
#include "game/match/ScoreCounter.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

using engine::SkinnedMeshRenderer;

void SkinnedMeshCombiner::SetMeshesToMerge(const std::vector<engine::Ref<SkinnedMeshRenderer>>& list) {
    meshesToMerge = list;
}

void SkinnedMeshCombiner::Reserve(size_t parts, size_t bones) {
    meshesToMerge.reserve(parts);
    if (SkinnedMeshRenderer* combined = CombinedRenderer()) {
        combined->bones.reserve(bones);
        combined->sharedMaterials.reserve(1);
    }
}

void SkinnedMeshCombiner::StartMerging(ActorCustomizerPlayer* requester, bool flag) {
    requester_ = requester;
    lastFlag = flag;
    // Stopping the earlier run means that of two requests in the same frame only the later one
    // merges and gets its callback.
    StopCoroutine(running_);
    running_ = StartCoroutine(Merge());
}

void SkinnedMeshCombiner::SetSourcesVisible(bool visible) {
    for (const auto& r : meshesToMerge)
        if (SkinnedMeshRenderer* renderer = r.TryGet()) renderer->gameObject()->SetActive(visible);
}

SkinnedMeshRenderer* SkinnedMeshCombiner::CombinedRenderer() const {
    return combinedRenderer.TryGet();
}

engine::Coroutine SkinnedMeshCombiner::Merge() {
    co_await engine::NextFrame{};
    // Both references are resolved after the wait, since either object may be destroyed during
    // that frame; then nothing is merged and no callback is made.
    SkinnedMeshRenderer* combined = CombinedRenderer();
    ActorCustomizerPlayer* requester = requester_.TryGet();
    if (!combined || !requester) co_return;
    Combine(*combined);
    requester->OnMergeFinished();
}

void SkinnedMeshCombiner::Combine(SkinnedMeshRenderer& combined) {
    ActorCustomizerPlayer& requester = *requester_;
    // The armory's dummies have no actor data, so they never share a kept mesh.
    ScoreCounter* counter = nullptr;
    const SkinnedMeshRenderer* cached = nullptr;
    if (const ActorData* data = requester.GetComponent<ActorData>()) {
        counter = ScoreCounter::FindByPlayerId(data->playerId);
        if (counter)
            if (engine::GameObject* look = counter->characterModel.TryGet())
                cached = look->GetComponent<SkinnedMeshRenderer>();
    }

    // A kept look already holds the merged mesh: only the bones are gathered then.
    const bool kept = cached && cached->sharedMesh;
    std::shared_ptr<engine::Mesh> mesh =
        kept ? cached->sharedMesh : std::make_shared<engine::Mesh>("Combined Mesh");
    combined.bones.clear();
    std::vector<engine::CombineInstance> parts;
    // Takes a part from its own space through world space into the combined renderer's space. With
    // no rotation or scale, a part at x = 5 and a combined renderer at x = 2 give an offset of 3.
    const engine::Matrix4x4 intoCombined = combined.transform()->worldToLocalMatrix();
    std::shared_ptr<engine::Material> partMaterial;
    for (const auto& r : meshesToMerge) {
        const SkinnedMeshRenderer* source = r.TryGet();
        if (!source || !source->sharedMesh) continue;
        if (!partMaterial) partMaterial = source->sharedMaterial();
        if (!kept)
            parts.push_back({source->sharedMesh, intoCombined * source->transform()->localToWorldMatrix()});
        const auto& poses = source->sharedMesh->bindposes;
        for (size_t i = 0; i < source->bones.size(); ++i) {
            const auto& bone = source->bones[i];
            // A bone shared by parts is listed once, at the place its first part gave it: parts
            // with bones A, B and B, C give A, B, C. Bind poses are pushed in the same step, so
            // both lists keep one order, and a kept mesh relies on the parts coming in that order
            // again.
            if (std::find(combined.bones.begin(), combined.bones.end(), bone) != combined.bones.end())
                continue;
            combined.bones.push_back(bone);
            // A source mesh with fewer bind poses than bones gets identity for the rest, so the
            // two lists stay equally long.
            if (!kept) mesh->bindposes.push_back(i < poses.size() ? poses[i] : engine::Matrix4x4::identity);
        }
    }

    if (!kept) {
        mesh->CombineMeshes(parts);
        ++combinesBuilt;
        if (counter && !counter->characterModel) {
            // A lean copy: the combined mesh and its material, kept hidden under the counter.
            engine::GameObject* look = engine::GameObject::Create("CachedLook");
            look->transform()->SetParent(counter->transform(), false);
            auto* keep = look->AddComponent<SkinnedMeshRenderer>();
            keep->sharedMesh = mesh;
            keep->SetSharedMaterial(partMaterial);
            counter->SetCharacterModel(look);
            look->SetActive(false);
        }
    }
    mesh->RecalculateBounds();
    combined.sharedMesh = mesh;
    const bool tinted = requester.IsHighlighted() && requester.highlightMaterial;
    // The highlight material comes first while highlighted, then the body material, then that of
    // the first usable part; if none is set, the renderer keeps its present material.
    if (auto material = tinted                   ? requester.highlightMaterial
                        : requester.bodyMaterial ? requester.bodyMaterial
                                                 : partMaterial)
        combined.SetSharedMaterial(material);
}

VDR_COMPONENT(SkinnedMeshCombiner, combinedRenderer);

}  // namespace VDR
