#pragma once
// The create-server screen: map, mode, difficulty, level cap, player count, bots, knockouts, a
// password and a room number, each choice kept between visits (the password in the protected
// store, the rest in the preferences), handed to the launcher's room creation. With offlineMode
// it makes local matches against bots with its own stored choices. Quick play also asks it for a
// room with random settings.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/data/GameModeData.h"
#include "game/data/SceneData.h"
#include "game/localization/LocalizationData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class MultiplayerUIServerCreate : public engine::Behaviour {
public:
    static constexpr std::int16_t kMaxScoreLimit = 32767;

    bool offlineMode = false;
    engine::Ref<engine::Button> buttonNewRoomId;
    engine::Ref<engine::Button> buttonCreate;
    engine::Ref<engine::Text> roomIdText;
    engine::Ref<engine::InputField> passwordInput;
    engine::Ref<engine::Slider> playersSlider;
    engine::Ref<engine::Text> playersText;
    engine::Ref<engine::Toggle> botsToggle;
    engine::Ref<engine::Toggle> knockoutsToggle;
    engine::Ref<engine::Dropdown> mapDropdown;
    engine::Ref<engine::Dropdown> modeDropdown;
    engine::Ref<engine::Dropdown> difficultyDropdown;
    engine::Ref<engine::Dropdown> levelCapDropdown;
    std::string playersLabel;  // text key of the players count's label

    std::int16_t roomId = 0;
    std::string serverPassword;
    bool bots = false;
    bool knockouts = false;
    std::int32_t serverMapSelectedId = 0;
    std::int32_t gameModeId = 0;
    std::int32_t difficultyId = 0;
    std::int32_t currentLevelCapId = 0;
    std::int32_t playersCount = 0;
    std::int16_t maxScore = 2;
    bool difficultyIndependent = false;
    const GameModeData* gameModeSelectedData = nullptr;

    const SceneData* selectedScene = nullptr;
    std::string playersLabelPrefix;
    std::vector<const SceneData*> mapScenes;
    std::vector<const SceneData*> randomScenes;
    std::vector<const GameModeData*> listedModes;
    std::vector<std::int32_t> difficultyIds;
    std::vector<std::int32_t> levelCapIds;
    std::set<std::int32_t> levelCapSeen;
    std::vector<std::string> optionTexts;
    bool initialized = false;
    std::string passwordKey = "ServerPassword";
    std::string mapKey = "ServerMap";
    std::string modeKey = "ServerMode";
    std::string difficultyKey = "ServerDifficulty";
    std::string maxPlayersKey = "ServerMaxPlayers";
    std::string levelCapKey = "ServerMaxLevelKey";
    std::string botsKey = "ServerBots";
    std::string knockoutsKey = "ServerKnockouts";

    void Initialize();
    void GenerateRoomId();
    void InitializeLevelCapDropdown();
    void CreateServer();
    void CreateRandomRoom(std::uint8_t levelCapId);

    void OnMapChanged(int index);
    void OnModeChanged(int index);
    void OnDifficultyChanged(int index);
    void OnLevelCapChanged(int index);
    void OnPlayersSliderChanged(float value);
    void OnPasswordChanged(const std::string& text);
    void OnBotsChanged(bool on);
    void OnKnockoutsChanged(bool on);

    // players × the mode's maxScore for a per-player mode, held to 1..32767.
    static std::int16_t MaxScoreFor(const GameModeData& mode, std::int32_t players);

    void OnEnable() override;
    void Start() override;

private:
    void InitializeMapDropdown();
    void InitializeModeDropdown();
    void InitializeDifficultyDropdown();
    void UpdatePlayersSlider();
    void ShowPlayers();
    int PlayerLimit(const GameModeData& mode, const SceneData* scene) const;
    void Store(const std::string& key, int value);
    static void Select(engine::Dropdown& dropdown, int index);
    engine::ListenerId sliderListener_, mapListener_, modeListener_, difficultyListener_, levelCapListener_;
};

}  // namespace VDR
