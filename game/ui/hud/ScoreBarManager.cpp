/*
 * Spawns a score bar from a template and forwards values to it. SpawnScoreBar stores the bar in
 * currentBar and the update calls reach it through Bar(), so a value pushed before a spawn is
 * dropped, not kept for later. The forwards are virtual calls on ScoreBar, so the spawned kind
 * decides which of them have an effect.
 */
#include "game/ui/hud/ScoreBarManager.h"

#include "game/ui/hud/ScoreBar.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

ScoreBar* ScoreBarManager::Bar() {
    ScoreBarManager* m = Instance();
    return m ? m->currentBar.TryGet() : nullptr;
}

void ScoreBarManager::SpawnScoreBar(const std::string& templateName) {
    ScoreBarManager* m = Instance();
    // An empty name keeps the current bar and logs nothing, unlike a failed load.
    if (!m || templateName.empty()) return;
    auto t = engine::Resources::Load(templateName);
    engine::Transform* parent = m->scoreBarParent.TryGet() ? m->scoreBarParent.TryGet() : m->transform();
    engine::GameObject* go = t ? engine::Instantiate(*t, parent) : nullptr;
    ScoreBar* bar = go ? go->GetComponent<ScoreBar>() : nullptr;
    if (!bar) {
        m->currentBar.Reset();
        engine::Debug::LogError("score bar template '" + templateName + "' did not give a score bar");
        if (go) engine::Destroy(go);
        return;
    }
    // Stored before Initialize, so a value pushed from inside it would already reach this bar.
    m->currentBar = bar;
    bar->Initialize();
}

void ScoreBarManager::UpdatePrimaryTeamId(int teamId) {
    if (ScoreBar* bar = Bar()) bar->UpdatePrimaryTeamId(teamId);
}

void ScoreBarManager::UpdateScores(int primary, int secondary, int max) {
    if (ScoreBar* bar = Bar()) bar->UpdateScores(primary, secondary, max);
}

void ScoreBarManager::UpdateScores(int teamId, float fraction) {
    if (ScoreBar* bar = Bar()) bar->UpdateScores(teamId, fraction);
}

VDR_COMPONENT(ScoreBarManager, scoreBarParent);

}  // namespace VDR
