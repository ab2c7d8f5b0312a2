#pragma once
// The scene's UI as the simulation reaches it: the UI framework answers through these hooks, set
// as its code loads. Without a UI manager (or revive screen) nothing happens and queries answer
// none.
#include <functional>
#include <string>

#include "game/core/Hook.h"

namespace engine {
class GameObject;
class Transform;
class TemplateRef;
}  // namespace engine

namespace VDR {

class SceneUi {
public:
    VDR_HOOK(SceneUi, ShowScreen, void(int screenId));
    VDR_HOOK(SceneUi, ShowDialog,
             void(std::string text, std::string confirm, std::string decline, std::function<void()> onConfirm,
                  std::function<void()> onDecline));
    VDR_HOOK(SceneUi, ShowKnockedPanel, void(bool shown));
    VDR_HOOK(SceneUi, ShowRevivePanel, void(bool shown));
    VDR_HOOK(SceneUi, SetKnockedTimeFill, void(float timeLeft, float timeTotal));
    // The match UI's parent and templates of the local player's effect and minion icons.
    VDR_HOOK(SceneUi, VisualizerPanel, engine::Transform*());
    VDR_HOOK(SceneUi, EffectVisualizerTemplate, const engine::TemplateRef*());
    VDR_HOOK(SceneUi, MinionVisualizerTemplate, const engine::TemplateRef*());
    // The kick-vote panel of the match UI (the vote-kick manager's master-sent requests).
    VDR_HOOK(SceneUi, ShowKickVoteRequest, void(const std::string& playerName, float seconds));
    VDR_HOOK(SceneUi, UpdateKickVoteCounts, void(int votesFor, int votesAgainst));
    // Opens or closes the single screen on the object (the lobby's progress and password screens);
    // no object, nothing.
    VDR_HOOK(SceneUi, ShowSingleScreen, void(engine::GameObject* screen, bool shown));
    // The game's page in the store (the newer-version answers).
    VDR_HOOK(SceneUi, OpenStorePage, void());
    // The scene's UI manager is the menu's; the menu's class-progress screen for a class.
    VDR_HOOK(SceneUi, MenuUiPresent, bool());
    VDR_HOOK(SceneUi, ShowClassProgressScreen, void(int classId, bool singleClassMode));
};

}  // namespace VDR
