#pragma once
// The match scene's UI manager: wires the respawn, team-switch and leave buttons, shows the respawn
// screen when the match starts and whenever the local player dies, opens the pause panel on the
// back action, runs the kick-vote panel, and holds the parent and templates of the local player's
// effect and minion icons.
#include <string>

#include "game/core/GameEnums.h"
#include "game/ui/framework/UIManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ActorData;

class UIManagerGame : public UIManager {
public:
    static constexpr int kMaxShownNameCodePoints = 24;

    engine::Ref<engine::Button> exitButton;
    engine::Ref<engine::Button> repawnButton;
    engine::Ref<engine::Button> teamSwitchButton;
    engine::Ref<UISingleScreenBase> pauseScreen;
    engine::Ref<engine::GameObject> kickVotePanel;
    engine::Ref<engine::Button> voteButtonYes;
    engine::Ref<engine::Button> voteButtonNo;
    engine::Ref<engine::Text> kickRequestText;
    engine::Ref<engine::Text> votedForText;
    engine::Ref<engine::Image> voteTimeIndicatorImage;
    engine::Ref<engine::Transform> actorEffectVizualizerPanel;
    engine::TemplateRef actorEffectVizualizerTemplate;
    engine::TemplateRef minionVizualizerTemplate;
    float voteElapsed = 0;
    float voteDuration = 0;
    bool voteTimerRunning = false;

    // The match scene's manager: set at creation, none once it is disabled.
    static UIManagerGame* Instance();
    static void ShowKickVoteRequest(const std::string& playerName, float seconds);
    static void UpdateKickVoteCounts(int votesFor, int votesAgainst);

    void GoBack() override;
    void FindComponents() override;
    virtual void OnActorKilled(ActorData& victim, int killerPlayerId);

    // After every change of the local team: the button stays off until the respawn screen offers it.
    void DisableTeamSwitch(int team);
    void OpenAbilitySelection(ItemType type, int slot);
    void SetKickVotePanel(bool shown, float duration, const std::string& playerName);
    void SetKickVoteCounts(int votesFor, int votesAgainst);
    void HideKickVotePanel() { SetKickVotePanel(false, 0, ""); }
    void ConfirmLeaveMatch();
    void LeaveMatch();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
};

}  // namespace VDR
