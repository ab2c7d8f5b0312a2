#include "apps/valdrune/Windowed.h"

#include <cstdio>
#include <thread>

#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/frontend/Frontend.h"

namespace VDR::runner {

frontend::ControlMap GameControls() {
    using engine::KeyCode;
    frontend::ControlMap map;
    map.joystick = "MatchControls/StickArea";
    map.lookPad = "MatchControls/LookPad";
    map.buttons = {
        {KeyCode::Space, "MatchControls/AttackButton"}, {KeyCode::Alpha1, "MatchControls/Ability0"},
        {KeyCode::Alpha2, "MatchControls/Ability1"},    {KeyCode::Alpha3, "MatchControls/Ability2"},
        {KeyCode::Alpha4, "MatchControls/Consumable0"}, {KeyCode::Alpha5, "MatchControls/Consumable1"}};
    return map;
}

frontend::BodyColour GameBodyColours() {
    return [](const engine::Renderer& r, engine::Color& out) {
        const ActorData* actor = r.gameObject()->GetComponentInParent<ActorData>();
        if (!actor) return false;
        const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
        if (mode && mode->teamBasedGameMode &&
            (actor->teamId == GameConstants::TEAM_RED_TEAM_ID ||
             actor->teamId == GameConstants::TEAM_BLUE_TEAM_ID)) {
            const bool red = actor->teamId == GameConstants::TEAM_RED_TEAM_ID;
            out = red ? engine::Color{0.9f, 0.2f, 0.2f, 1} : engine::Color{0.2f, 0.39f, 0.9f, 1};
            if (const VisualEffectsContainer* fx = VisualEffectsContainer::GetInstance()) {
                const engine::Color team = red ? fx->redTeamColor : fx->blueTeamColor;
                if (team.a > 0) out = team;
            }
            out.a = 1;
            return true;
        }
        const auto material = r.sharedMaterial();
        if (!material || !material->HasProperty("_CLOTH1COLOR")) return false;
        out = material->GetColor("_CLOTH1COLOR");
        out.a = 1;
        return true;
    };
}

std::unique_ptr<Windowed> Windowed::Open(const RunnerOptions& o, std::string& error) {
    frontend::FrontendOptions fo;
    fo.width = o.width;
    fo.height = o.height;
    fo.controls = GameControls();
    fo.bodyColour = GameBodyColours();
    fo.warn = [](const std::string& line) { std::fprintf(stderr, "valdrune: %s\n", line.c_str()); };
    std::unique_ptr<Windowed> w(new Windowed());
    w->frontend_ = frontend::Frontend::Open(fo, error);
    if (!w->frontend_) return nullptr;
    // What the window goes on without (fonts, sound, controllers), a line each.
    const std::string& said = w->frontend_->warnings();
    for (size_t at = 0, nl; at < said.size(); at = nl + 1) {
        nl = said.find('\n', at);
        if (nl == std::string::npos) nl = said.size();
        if (nl > at) fo.warn(said.substr(at, nl - at));
    }
    w->frameTime_ = o.frameTime;
    w->next_ = std::chrono::steady_clock::now();
    return w;
}

Windowed::~Windowed() = default;

bool Windowed::Pump() {
    return frontend_->PumpEvents();
}

void Windowed::Show() {
    frontend_->Draw();
    next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(frameTime_));
    const auto now = std::chrono::steady_clock::now();
    // A frame that ran late starts the pace again rather than rushing to catch up.
    if (next_ < now)
        next_ = now;
    else
        std::this_thread::sleep_until(next_);
}

}  // namespace VDR::runner
