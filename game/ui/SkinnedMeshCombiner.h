#pragma once
// Merges a character's part renderers into one combined renderer on a later frame and calls the
// requesting customizer back. A player's merged mesh is kept on that player's score counter and
// reused while the look is unchanged, so a respawn with the same look combines nothing.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace engine {
class SkinnedMeshRenderer;
}  // namespace engine

namespace VDR {

class ActorCustomizerPlayer;

class SkinnedMeshCombiner : public engine::Behaviour {
public:
    engine::Ref<engine::SkinnedMeshRenderer> combinedRenderer;  // editor: the renderer the merge fills
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> meshesToMerge;
    bool lastFlag = false;  // kept for the requester; never read here
    int combinesBuilt = 0;  // merges that combined their sources rather than reusing a kept mesh

    // Room for a merge of up to `parts` renderers and `bones` bones, made as the character comes in:
    // the merge itself then runs in play without allocating.
    void Reserve(size_t parts, size_t bones);
    void SetMeshesToMerge(const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& list);
    void StartMerging(ActorCustomizerPlayer* requester, bool flag);
    void SetSourcesVisible(bool visible);
    engine::SkinnedMeshRenderer* CombinedRenderer() const;

private:
    engine::Coroutine Merge();
    void Combine(engine::SkinnedMeshRenderer& combined);
    engine::Ref<ActorCustomizerPlayer> requester_;
    engine::CoroutineHandle running_;
};

}  // namespace VDR
