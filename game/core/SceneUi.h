#pragma once
// The scene's UI as the simulation reaches it: the UI framework answers through these hooks, set
// as its code loads. Without a UI manager (or revive screen) nothing happens and queries answer
// none.
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
class TemplateRef;
}  // namespace engine

namespace VDR {

struct SceneUiHooks {
    void (*showScreen)(int screenId) = nullptr;
    void (*showDialog)(std::string text, std::string confirm, std::string decline,
                       std::function<void()> onConfirm, std::function<void()> onDecline) = nullptr;
    void (*showKnockedPanel)(bool shown) = nullptr;
    void (*showRevivePanel)(bool shown) = nullptr;
    void (*setKnockedTimeFill)(float timeLeft, float timeTotal) = nullptr;
    // The match UI's parent and templates of the local player's effect and minion icons.
    engine::Transform* (*visualizerPanel)() = nullptr;
    const engine::TemplateRef* (*effectVisualizerTemplate)() = nullptr;
    const engine::TemplateRef* (*minionVisualizerTemplate)() = nullptr;
    // The kick-vote panel of the match UI (the vote-kick manager's master-sent requests).
    void (*showKickVoteRequest)(const std::string& playerName, float seconds) = nullptr;
    void (*updateKickVoteCounts)(int votesFor, int votesAgainst) = nullptr;
    // Opens or closes the single screen on the object (the lobby's progress and password screens).
    void (*showSingleScreen)(engine::GameObject* screen, bool shown) = nullptr;
    // The game's page in the store (the newer-version answers).
    void (*openStorePage)() = nullptr;
    // The scene's UI manager is the menu's; the menu's class-progress screen for a class.
    bool (*menuUiPresent)() = nullptr;
    void (*showClassProgressScreen)(int classId, bool singleClassMode) = nullptr;
};

class SceneUi {
public:
    static void ShowScreen(int screenId) {
        if (hooks.showScreen) hooks.showScreen(screenId);
    }
    static void ShowDialog(std::string text, std::string confirm, std::string decline,
                           std::function<void()> onConfirm, std::function<void()> onDecline) {
        if (hooks.showDialog)
            hooks.showDialog(std::move(text), std::move(confirm), std::move(decline), std::move(onConfirm),
                             std::move(onDecline));
    }
    static void ShowKnockedPanel(bool shown) {
        if (hooks.showKnockedPanel) hooks.showKnockedPanel(shown);
    }
    static void ShowRevivePanel(bool shown) {
        if (hooks.showRevivePanel) hooks.showRevivePanel(shown);
    }
    static void SetKnockedTimeFill(float timeLeft, float timeTotal) {
        if (hooks.setKnockedTimeFill) hooks.setKnockedTimeFill(timeLeft, timeTotal);
    }
    static engine::Transform* VisualizerPanel() {
        return hooks.visualizerPanel ? hooks.visualizerPanel() : nullptr;
    }
    static const engine::TemplateRef* EffectVisualizerTemplate() {
        return hooks.effectVisualizerTemplate ? hooks.effectVisualizerTemplate() : nullptr;
    }
    static const engine::TemplateRef* MinionVisualizerTemplate() {
        return hooks.minionVisualizerTemplate ? hooks.minionVisualizerTemplate() : nullptr;
    }

    static void ShowKickVoteRequest(const std::string& playerName, float seconds) {
        if (hooks.showKickVoteRequest) hooks.showKickVoteRequest(playerName, seconds);
    }
    static void UpdateKickVoteCounts(int votesFor, int votesAgainst) {
        if (hooks.updateKickVoteCounts) hooks.updateKickVoteCounts(votesFor, votesAgainst);
    }

    static void ShowSingleScreen(engine::GameObject* screen, bool shown) {
        if (hooks.showSingleScreen && screen) hooks.showSingleScreen(screen, shown);
    }

    static void OpenStorePage() {
        if (hooks.openStorePage) hooks.openStorePage();
    }

    static bool MenuUiPresent() { return hooks.menuUiPresent && hooks.menuUiPresent(); }
    static void ShowClassProgressScreen(int classId, bool singleClassMode) {
        if (hooks.showClassProgressScreen) hooks.showClassProgressScreen(classId, singleClassMode);
    }

    static inline SceneUiHooks hooks;
};

}  // namespace VDR
