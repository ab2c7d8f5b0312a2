/*
 * Shows the two revive panels, pulses their glows and passes button presses on to the local
 * player's character. Static entry points find the kept instance at each call and do nothing
 * without one. Start must run before the panels respond, since it registers that instance. Tick is
 * registered with the update manager only while the component is enabled, and it reads the shown
 * flags that the entry points set.
 */
#include "game/ui/framework/ReviveUiManager.h"

#include <cmath>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/SceneUi.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/framework/UiFade.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
// Runs during static initialisation and needs no manager, because the hooked functions are static
// and look it up when called.
const bool kSceneUiHooks = [] {
    SceneUi::ShowKnockedPanel.Set(&ReviveUiManager::ShowKnockedPanel);
    SceneUi::ShowRevivePanel.Set(&ReviveUiManager::ShowRevivePanel);
    SceneUi::SetKnockedTimeFill.Set(&ReviveUiManager::SetKnockedTimeFill);
    return true;
}();

// Changes only the alpha, in the caller's stored colour as well, so the image keeps its tint.
void Glow(const engine::Ref<engine::Image>& image, engine::Color& colour, float alpha) {
    colour.a = alpha;
    if (engine::Image* i = image.TryGet()) i->SetColor(colour);
}

ComponentFinder* LocalFinder() {
    ActorData* local = PlayerSpawner::LocalPlayer();
    return local ? local->components.TryGet() : nullptr;
}
}  // namespace

ReviveUiManager* ReviveUiManager::Instance() {
    return KeptInstance<ReviveUiManager>().TryGet();
}

void ReviveUiManager::ShowKnockedPanel(bool shown) {
    ReviveUiManager* m = Instance();
    if (!m) return;
    m->knockedPanelShown = shown;
    if (engine::GameObject* panel = m->knockedPanel.TryGet()) panel->SetActive(shown);
}

void ReviveUiManager::ShowRevivePanel(bool shown) {
    ReviveUiManager* m = Instance();
    // Repeated calls with the same state stop here and do not touch the panel again.
    if (!m || m->revivePanelShown == shown) return;
    m->revivePanelShown = shown;
    if (engine::GameObject* panel = m->revivePanel.TryGet()) panel->SetActive(shown);
}

void ReviveUiManager::SetKnockedTimeFill(float timeLeft, float timeTotal) {
    // Written as a negated comparison so that a NaN total is turned away too. With 15 seconds left
    // of 60 the fill is 0.25.
    if (!(timeTotal >= 0.001f)) return;
    if (ReviveUiManager* m = Instance())
        if (engine::Image* fill = m->knockedLifetimeIndicator.TryGet())
            fill->SetFillAmount(timeLeft / timeTotal);
}

float ReviveUiManager::Pulse(float clock) {
    // A triangle wave: clock 0.25 gives 1 - |0.5 - 1| = 0.5, 0.5 gives 1, and 0.75 gives 0.5
    // again. The clock must not be negative, since fmod keeps the sign and the result would drop
    // below 0.
    return 1 - std::fabs(std::fmod(2 * clock, 2.0f) - 1);
}

void ReviveUiManager::Start() {
    // Must come before the two calls below, which reach this object through the kept instance.
    KeptInstance<ReviveUiManager>() = this;
    ShowKnockedPanel(false);
    // Set to true so that the next call gets past its no-change check and really switches the
    // panel off, whatever state the scene gave it.
    revivePanelShown = true;
    ShowRevivePanel(false);
    if (engine::Button* b = giveUpButton.TryGet())
        b->onClick.AddListener(GuardedCall(this, &ReviveUiManager::OnGiveUpButton));
    if (engine::Button* b = reviveButton.TryGet())
        b->onClick.AddListener(GuardedCall(this, &ReviveUiManager::OnReviveButton));
    if (engine::Image* i = knockedGlow.TryGet()) knockedGlowColour = i->color();
    if (engine::Image* i = reviveGlow.TryGet()) reviveGlowColour = i->color();
}

void ReviveUiManager::OnEnable() {
    UpdateManager::RegisterUpdate(this);
}

void ReviveUiManager::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
}

void ReviveUiManager::OnGiveUpButton() {
    // A press that lands after a revive (or a death) in the same frame must not kill the
    // character that is standing again.
    ActorData* local = PlayerSpawner::LocalPlayer();
    if (!local || !local->IsKnocked()) return;
    ComponentFinder* finder = LocalFinder();
    if (ActorStatsManager* stats = finder ? finder->statsManager.TryGet() : nullptr) stats->Kill(false);
}

void ReviveUiManager::OnReviveButton() {
    ComponentFinder* finder = LocalFinder();
    Actor* actor = finder ? finder->actor.TryGet() : nullptr;
    if (ActorController* controller = actor ? actor->GetCurrentController() : nullptr)
        controller->OnReviveButton();
}

void ReviveUiManager::Tick() {
    // The glow clock stands still while neither panel shows.
    if (!knockedPanelShown && !revivePanelShown) return;
    glowTime += engine::Time::deltaTime();
    // A float clock loses precision as it grows; near 30000 its steps are already about 0.002
    // seconds.
    if (glowTime > kGlowClockWrap) glowTime = 0;
    const float alpha = Pulse(glowTime);
    if (knockedPanelShown) Glow(knockedGlow, knockedGlowColour, alpha);
    if (revivePanelShown) Glow(reviveGlow, reviveGlowColour, alpha);
}

VDR_COMPONENT(ReviveUiManager, knockedPanel, giveUpButton, knockedLifetimeIndicator, knockedGlow, revivePanel,
              reviveButton, reviveGlow);

}  // namespace VDR
