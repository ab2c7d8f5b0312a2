#include "game/ui/ActorCustomizerNPC.h"

#include "game/actor/ComponentFinder.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void ActorCustomizerNPC::Initialize(ComponentFinder& componentFinder) {
    ActorCustomizer::Initialize(componentFinder);
    if (componentFinder.skinnedRenderers.empty()) return;
    if (engine::SkinnedMeshRenderer* body = componentFinder.skinnedRenderers.front().TryGet())
        bodyMaterial = body->material();  // its own instance
}

void ActorCustomizerNPC::SetTeam(int teamId) {
    // The team materials are shared by every NPC of the team; the highlight copies on first use.
    if (teamId == GameConstants::TEAM_RED_TEAM_ID && materialTeam0)
        bodyMaterial = materialTeam0;
    else if (teamId == GameConstants::TEAM_BLUE_TEAM_ID && materialTeam1)
        bodyMaterial = materialTeam1;
    if (bodyMaterial) ApplyMaterial(bodyMaterial);
}

VDR_DERIVED_COMPONENT(ActorCustomizerNPC, ActorCustomizer, materialTeam0, materialTeam1);

}  // namespace VDR
