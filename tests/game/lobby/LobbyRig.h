#pragma once
// The menu's launcher and room list built in code as the menu scene lays them out, over the
// in-process room server of the network tests.
#include "tests/game/network/RoomRig.h"

#include <string>

#include "game/network/MultiplayerUIServerCreate.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/ServerList.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/UiObject.h"

namespace lobbytest {

using namespace nettest;
using engine::GameObject;

inline const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
// The content's theme colours (ui/theme.json), which the rows take.
inline const engine::Color kPrimary{0.11f, 0.23f, 0.37f, 1};
inline const engine::Color kSecondary{0.33f, 0.42f, 0.18f, 1};

using testsupport::UiObject;
template <class T>
T* Add(const std::string& name, GameObject* parent) {
    return testsupport::AddUi<T>(name, parent);
}

class LobbyRig : public RoomRig {
protected:
    NetworkLauncher* launcher = nullptr;
    ServerList* list = nullptr;

    // The launcher with its room list, a row template of texts and a background.
    void MakeLobby() {
        GameObject* root = UiObject("MenuUI", nullptr);
        GameObject* go = UiObject("NetworkLauncher", root);
        go->SetActive(false);
        launcher = go->AddComponent<NetworkLauncher>();
        list = go->AddComponent<ServerList>();
        list->panel = UiObject("Rows", root)->transform();
        list->trashBin = UiObject("TrashBin", root)->transform();
        GameObject* row = UiObject("RowTemplate", root);
        row->SetActive(false);
        auto* e = row->AddComponent<ServerListElement>();
        e->button = row->AddComponent<engine::Button>();
        e->backgroundImage = row->AddComponent<engine::Image>();
        e->inactiveColor = kGrey;
        e->lockedText = Add<engine::Text>("Locked", row);
        e->roomIdText = Add<engine::Text>("RoomId", row);
        e->playersText = Add<engine::Text>("Players", row);
        e->mapText = Add<engine::Text>("Map", row);
        e->modeText = Add<engine::Text>("Mode", row);
        e->difficultyText = Add<engine::Text>("Difficulty", row);
        e->levelLimitText = Add<engine::Text>("Level", row);
        list->serverListElementPrefab = row;
        go->SetActive(true);
        Frames(1);
    }

    // A room as the lobby lists it.
    static net::RoomInfo Room(const std::string& name, std::int16_t roomId, int players = 1,
                              std::int16_t version = NetworkLauncher::NETWORK_VERSION,
                              std::uint8_t levelCap = 0, std::uint8_t sceneId = 1, std::uint8_t modeId = 1,
                              std::uint8_t difficulty = 1, const std::string& password = "") {
        NetworkLauncher::RoomSettings s;
        s.password = password;
        s.roomId = roomId;
        s.sceneId = sceneId;
        s.modeId = modeId;
        s.difficulty = difficulty;
        s.levelCapId = levelCap;
        net::RoomInfo r;
        r.name = name;
        r.playerCount = players;
        r.maxPlayers = 8;
        r.customProperties = NetworkLauncher::BuildRoomProperties(s);
        r.customProperties["v"] = net::Value(version);
        return r;
    }

    // The shown rows' room names, in order (those still being made included).
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& ref : list->rows)
            if (const ServerListElement* row = ref.TryGet()) names.push_back(row->roomName);
        return names;
    }
    ServerListElement* RowOf(const std::string& name) const {
        for (const auto& ref : list->rows)
            if (ServerListElement* row = ref.TryGet(); row && row->roomName == name) return row;
        return nullptr;
    }
    // Steps until the running rebuild is done.
    bool Rebuilt() {
        return FramesUntil([&] { return !list->Rebuilding(); });
    }
};

}  // namespace lobbytest
