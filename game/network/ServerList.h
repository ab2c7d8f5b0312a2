#pragma once
// The lobby's room list: a cache of the open rooms the service reports, rows rebuilt on request a
// few per frame, this build's rooms first (others greyed), level caps none of the player's
// characters fits marked, a sort column kept in the preferences, the selection kept across
// rebuilds, and the refresh button blocked for 3 s after each rebuild.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/RoomTypes.h"

namespace VDR {

class NetworkLauncher;
class ServerList;

// One room as the sort sees it: plain values.
struct ServerListElementSortable {
    bool actualVersion = false;
    std::string roomName;
    std::int16_t roomVersion = 0;
    std::string roomPassword;  // the lobby's "p": "" or the server's mark
    std::uint8_t roomPasswordByte = 0;
    std::int16_t roomId = 0;
    std::uint8_t playerCount = 0;
    std::uint8_t maxPlayers = 0;
    std::uint8_t roomSceneId = 0;
    std::uint8_t roomModeId = 0;
    std::uint8_t roomDifficulty = 0;
    std::uint8_t roomLevelCapId = 0;
    bool roomBots = false;
    bool roomKnockouts = false;

    void CopyFrom(const ServerListElementSortable& other) { *this = other; }
};

// One row of the list.
class ServerListElement : public engine::Behaviour {
public:
    static constexpr const char* kCheckMark = "\u2714";
    static constexpr const char* kUnknown = "?";

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> lockedText, roomIdText, playersText, mapText, modeText, difficultyText,
        levelLimitText, botsText, knockoutsText;
    engine::Ref<engine::RectTransform> skulls;
    engine::Ref<engine::Image> backgroundImage;
    engine::Color inactiveColor = engine::Color::white;
    engine::Color warningColor = engine::Color::white;

    std::string roomName;
    std::int16_t version = 0;
    std::string password;
    bool hasPassword = false;
    bool levelCapFits = false;
    std::string levelLimitLabel;
    engine::Ref<ServerList> owner;
    bool colorsCached = false;
    engine::Color primaryColor, highlightColor, normalColor;

    // Ids this build's tables lack show "?".
    // What the room column shows: a room made by name its name (cut to kShownNameLength code
    // points), one the service named its number.
    static constexpr std::size_t kShownNameLength = 16;
    static bool IsServiceMadeName(std::string_view name);
    static std::string ShownName(std::string_view name, std::int16_t roomId);
    void SetRow(bool versionMatches, const std::string& name, std::int16_t roomVersion,
                const std::string& roomPassword, std::int16_t roomId, const std::string& players,
                std::uint8_t sceneId, std::uint8_t modeId, std::uint8_t difficulty, std::uint8_t levelCapId,
                bool levelFits, bool bots, bool knockouts);
    void SetHighlighted(bool on);
    void Start() override;
};

class ServerList : public engine::Behaviour {
public:
    static constexpr float kRefreshCooldown = 3.0f;
    static constexpr int kRowsPerFrame = 3;
    static constexpr int kSortColumns = 9;
    static constexpr std::size_t kSelectionKeyLength = 10;

    engine::Ref<engine::GameObject> serverListElementPrefab;
    engine::Ref<engine::GameObject> cooldownPanel;
    engine::Ref<engine::Transform> panel;
    engine::Ref<engine::Transform> trashBin;
    engine::Ref<engine::Button> buttonRefresh;
    engine::Ref<engine::Button> buttonJoin;
    std::vector<engine::Ref<engine::Button>> sortModeButtons;
    std::vector<engine::Ref<engine::Image>> sortModeImages;
    engine::Color inactiveSortFieldColor = engine::Color::white;
    engine::Color activeSortFieldColor = engine::Color::white;

    std::map<std::string, net::RoomInfo, std::less<>> roomCache;
    std::vector<engine::Ref<ServerListElement>> rows;
    // Into the snapshot store, in display order once merged.
    std::vector<ServerListElementSortable*> matchingRooms;
    std::vector<ServerListElementSortable*> otherVersionRooms;
    std::vector<std::uint8_t> accessibleLevelCaps;
    std::int32_t sortColumn = 0;
    bool sortDescending = false;
    std::string selectedRoomKey;
    bool busy = false;
    bool coolingDown = false;
    float coolDownTime = 0;
    engine::Ref<NetworkLauncher> launcher;
    std::int32_t hostDataCount = 0;
    std::int32_t rowsInFrame = 0;
    bool previouslySelectedRoomFind = false;

    void UpdateRoomCache(const std::vector<net::RoomInfo>& rooms);
    void RequestRefresh(bool force);
    void SetSortColumn(std::int32_t column);
    void SelectRow(ServerListElement* row);
    void ColorSortHeaders();
    bool Rebuilding() const { return step_ != Step::Idle; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Step { Idle, SortMatching, SortOther, Merge, Rows };
    // The rebuild's first frame: bans, caps and snapshots (a running rebuild is dropped).
    void StartRebuild();
    void StepRebuild();
    bool FillNextRow();
    void FinishRebuild();
    void StartCooldown();
    void SortList(std::vector<ServerListElementSortable*>& list) const;
    void RecycleAllRows();

    Step step_ = Step::Idle;
    long long stepFrame_ = -1;  // a frame step never runs twice in one frame
    long long coolFrame_ = -1;
    std::size_t rowIndex_ = 0;
    std::vector<ServerListElementSortable> snapshots_;  // grows, never shrinks: no churn per rebuild
    ServerListElementSortable current_;
    std::string playersText_;
};

}  // namespace VDR
