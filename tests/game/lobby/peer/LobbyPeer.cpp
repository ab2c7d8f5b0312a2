// Game processes of the lobby room test, each with the menu's launcher built in code as the menu
// scene lays it out. The creator goes online, types a room password on the create-server panel
// and makes the room; the joiner finds it in its room list, is asked for the password, types a
// wrong one (refused by the server: the field flashes, the screen stays) and then the right one,
// and loads the room's map; the bare client joins by name without a password. Each says what it
// saw in one line; the creator and the joiner stay until the test writes DIR/done.
//
// Usage: vdr_lobby_peer creator|joiner PORT DATA_DIR, or vdr_lobby_peer bare PORT ROOM
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/GameModeDataContainer.h"
#include "game/network/MultiplayerUIServerCreate.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/ServerList.h"
#include "game/ui/framework/UISingleScreenMultiplayerUIPasswordCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/ProtectedStore.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/Files.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/UiObject.h"

using namespace VDR;
using engine::GameObject;
using peersupport::Await;
using peersupport::Fail;
using peersupport::Say;

namespace {

// Runs one of three roles per process and reports through printed lines and the exit code. main
// checks the arguments, then either gives the bare role a client of its own or sets up the data
// folder, the runtime and the shared network client for the other two. Creator and Joiner build
// their part of the menu inactive, fill in its references, activate it and go online, then work it
// through its own buttons and fields. Each step waits for a visible result, and a wait that fails
// ends the role at once.
constexpr const char* kPassword = "Kx9 q";
// Differs from the right password only in the case of its first letter, so a comparison that
// ignored case would let the joiner in too early.
constexpr const char* kWrongCase = "kx9 q";

// Set once in main, before Creator or Joiner runs. The bare role never sets it, as its last
// argument is a room name.
std::filesystem::path dataDir;

using testsupport::UiObject;

template <class T>
T* Add(const std::string& name, GameObject* parent) {
    return testsupport::AddUi<T>(name, parent);
}

// The client shared by the whole process. main configures it before either menu role asks for it.
net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}

// The menu's launcher object, online at once (as the connect button asks).
NetworkLauncher* Launcher(GameObject* root) {
    GameObject* go = UiObject("NetworkLauncher", root);
    // Kept inactive so that callers can assign the launcher's fields first; each caller must
    // activate the object itself before going online.
    go->SetActive(false);
    auto* launcher = go->AddComponent<NetworkLauncher>();
    // Sits on the launcher's own object, where Joiner picks it up with GetComponent.
    go->AddComponent<ServerList>();
    return launcher;
}

// Connect only starts the connection, so the wait is for the lobby itself, where rooms are listed.
// Returns false if that state isn't reached.
bool GoOnline(NetworkLauncher& launcher) {
    launcher.Connect();
    return Await([] { return Client().State() == net::ClientState::InLobby; });
}

// Stays (in its room) until the test says it is done.
bool AwaitDone() {
    return Await([] { return std::filesystem::exists(dataDir / "done"); });
}

int Creator() {
    GameObject* root = UiObject("MenuUI", nullptr);
    NetworkLauncher* launcher = Launcher(root);
    GameObject* panel = UiObject("CreateRoomPanel", root);
    // Inactive until its controls are assigned and the launcher knows it; the launcher is
    // activated first, then the panel.
    panel->SetActive(false);
    auto* create = panel->AddComponent<MultiplayerUIServerCreate>();
    create->buttonCreate = Add<engine::Button>("Create", panel);
    create->passwordInput = Add<engine::InputField>("Password", panel);
    create->mapDropdown = Add<engine::Dropdown>("Map", panel);
    create->modeDropdown = Add<engine::Dropdown>("Mode", panel);
    create->difficultyDropdown = Add<engine::Dropdown>("Difficulty", panel);
    create->playersSlider = Add<engine::Slider>("Players", panel);
    create->roomIdText = Add<engine::Text>("RoomId", panel);
    launcher->multiplayerUIServerCreate = create;
    launcher->gameObject()->SetActive(true);
    panel->SetActive(true);
    if (!GoOnline(*launcher)) return Fail("not in the lobby");
    create->GenerateRoomId();

    // Typed and confirmed, as the field's end of editing hands it over.
    engine::InputField* field = create->passwordInput.TryGet();
    field->SetText(kPassword);
    field->onEndEdit.Invoke(kPassword);
    create->buttonCreate->Press();
    // Both conditions are needed: CurrentRoom is dereferenced next, and the report names the
    // loaded level.
    if (!Await([] { return Client().InRoom() && !Client().LoadedLevel().empty(); })) return Fail("no room");
    const net::Room& room = *Client().CurrentRoom();
    const auto props = NetworkLauncher::ReadRoomProperties(room.customProperties);
    // A room property that is absent prints as 255, so the line keeps its shape.
    Say("created room " + room.name + " scene " + std::to_string(props.sceneId.value_or(255)) + " mode " +
        std::to_string(props.modeId.value_or(255)) + " level " + Client().LoadedLevel());

    const std::filesystem::path secret = dataDir / engine::ProtectedStore::kFileName;
    struct stat st {};
    // The mask drops the file type bits and keeps the permissions: a regular file's 0100600
    // becomes 0600, readable and writable by its owner only. A missing file makes stat fail and
    // prints 0.
    const bool stat0600 = ::stat(secret.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600;
    // Searches the raw file text. The password has only letters, a digit and a space, so JSON
    // escaping wouldn't change it and hide a match.
    const bool inSecret = testsupport::ReadAll(secret).find(kPassword) != std::string::npos;
    const bool inPrefs = testsupport::ReadAll(dataDir / "prefs.json").find(kPassword) != std::string::npos;
    Say(std::string("stored protected0600 ") + (stat0600 ? "1" : "0") + " inprotected " +
        (inSecret ? "1" : "0") + " inprefs " + (inPrefs ? "1" : "0") + " readback " +
        (engine::ProtectedStore::Get("ServerPassword").value_or("") == kPassword ? "1" : "0"));
    // The room has to last while the other processes try to join it.
    if (!AwaitDone()) return Fail("never done");
    peersupport::Leave(Client());
    engine::Runtime::Reset();
    return 0;
}

int Joiner() {
    GameObject* root = UiObject("MenuUI", nullptr);
    NetworkLauncher* launcher = Launcher(root);
    auto* list = launcher->GetComponent<ServerList>();
    list->panel = UiObject("Rows", root)->transform();
    list->trashBin = UiObject("TrashBin", root)->transform();
    GameObject* row = UiObject("RowTemplate", root);
    // The template stays hidden; the list makes its visible rows from it.
    row->SetActive(false);
    auto* element = row->AddComponent<ServerListElement>();
    element->button = row->AddComponent<engine::Button>();
    element->lockedText = Add<engine::Text>("Locked", row);
    element->roomIdText = Add<engine::Text>("RoomId", row);
    element->mapText = Add<engine::Text>("Map", row);
    element->modeText = Add<engine::Text>("Mode", row);
    list->serverListElementPrefab = row;

    auto* screen = Add<engine::CanvasGroup>("PasswordScreen", root)->gameObject();
    screen->SetActive(false);
    auto* check = screen->AddComponent<UISingleScreenMultiplayerUIPasswordCheck>();
    check->checkPasswordButton = Add<engine::Button>("Check", screen);
    engine::GameObject* fieldObject = UiObject("Field", screen);
    // The refusal flash colours the image on the input field's own object, so the two must share
    // one object. The same image is watched below.
    fieldObject->AddComponent<engine::Image>();
    check->passwordInputField = fieldObject->AddComponent<engine::InputField>();
    launcher->passwordCheckScreen = screen;
    // Activated only now that the list's panel, bin and template and the password screen are all
    // assigned.
    launcher->gameObject()->SetActive(true);
    // The screen wakes once, hidden, as the menu's screens do.
    screen->SetActive(true);
    screen->SetActive(false);
    if (!GoOnline(*launcher)) return Fail("not in the lobby");

    // The cache fills when the lobby's rooms arrive, while rows appear only through a rebuild
    // spread over frames, so the two are awaited separately.
    if (!Await([&] { return !list->roomCache.empty(); })) return Fail("no room listed");
    // Forced, because an unforced request can be dropped during the cooldown after an earlier
    // rebuild.
    list->RequestRefresh(true);
    if (!Await([&] { return !list->Rebuilding() && !list->rows.empty(); })) return Fail("no row");
    ServerListElement* shown = list->rows.front().TryGet();
    // Everything of the room the lobby holds: none of it may be the password.
    bool leaked = false;
    // Looks through each text property of each cached room; values of other types are skipped
    // because TryGet returns null for them.
    for (const auto& [name, info] : list->roomCache)
        for (const auto& [key, value] : info.customProperties)
            if (const std::string* text = value.TryGet<std::string>())
                leaked |= text->find(kPassword) != std::string::npos;
    Say("listed rows " + std::to_string(list->rows.size()) + " locked " +
        (shown->lockedText->text() == ServerListElement::kCheckMark ? "1" : "0") + " leaked " +
        (leaked ? "1" : "0") + " room " + shown->roomName);

    // Selecting comes first, since the join acts on the launcher's selected room.
    list->SelectRow(shown);
    launcher->TryJoinSelectedRoom();
    if (!Await([&] { return check->IsShown(); })) return Fail("no password screen");
    engine::Image* image = fieldObject->GetComponent<engine::Image>();
    // Taken before the first refusal, as it is the colour the flash must return to.
    const engine::Color normal = image->color();

    // Goes the way a player's input goes: the text, the end of editing, then the press. Both the
    // wrong and the right password use it.
    auto type = [&](const std::string& text) {
        check->passwordInputField->SetText(text);
        check->passwordInputField->onEndEdit.Invoke(text);
        check->checkPasswordButton->Press();
    };
    type(kWrongCase);
    // Gathered over all polls, because the button is blocked only while the join is under way and
    // is no longer so once the answer has come.
    bool blocked = false;
    // The check button waits while the join is on its way.
    if (!Await([&] {
            // Recorded before the flash is tested, so the last poll counts too.
            blocked |= launcher->JoinInFlight() && !check->checkPasswordButton->interactable();
            // The flash drops green to 0, so a green below normal shows it has begun even if the
            // first poll lands partway through the fade.
            return image->color().g < normal.g;
        }))
        return Fail("no flash");
    // Red starts at 255 and falls during the fade, so the check asks for at least 1 rather than an
    // exact value.
    const bool red = image->color().r >= 1;
    if (!Await([&] { return image->color() == normal; })) return Fail("the flash never ended");
    // The flash prints as a fixed 1, since a missing flash has already ended the role. The other
    // values show that the refusal left the screen open and the client outside the room.
    Say(std::string("wrong flash 1 red ") + (red ? "1" : "0") + " shown " + (check->IsShown() ? "1" : "0") +
        " inroom " + (Client().InRoom() ? "1" : "0") + " blocked " + (blocked ? "1" : "0"));

    // Typed into the screen that is still open, without selecting the room again.
    type(kPassword);
    if (!Await([] { return Client().InRoom() && !Client().LoadedLevel().empty(); }))
        return Fail("not joined");
    const auto props = NetworkLauncher::ReadRoomProperties(Client().CurrentRoom()->customProperties);
    // Printed beside the room's own mode so the two can be compared. No active mode gives -1,
    // which can't be mistaken for the 255 of an absent property.
    const GameModeData* active = GameModeDataContainer::GetActiveGameMode();
    Say("joined room " + Client().CurrentRoom()->name + " scene " +
        std::to_string(props.sceneId.value_or(255)) + " mode " + std::to_string(props.modeId.value_or(255)) +
        " activemode " + std::to_string(active ? active->id : -1) + " level " + Client().LoadedLevel());
    if (!AwaitDone()) return Fail("never done");
    peersupport::Leave(Client());
    engine::Runtime::Reset();
    return 0;
}

// Speaks the client API only: a join by name with no password.
int Bare(net::NetworkClient& c, const std::string& room) {
    // A code of 0 means no refusal has come yet, which is what the wait below relies on.
    struct Refusal : net::ClientListener {
        int code = 0;
        void OnJoinRoomFailed(int16_t failed, const std::string&) override { code = failed; }
    } refusal;
    c.AddListener(&refusal);
    c.Connect();
    // Being connected to the master is enough here, as a join by name needs no room list. No
    // engine runtime runs in this role, so the client is serviced directly.
    if (!peersupport::ServiceUntil(c, [&] { return c.State() == net::ClientState::ConnectedToMaster; }))
        return Fail("connect");
    c.JoinRoom(room, "");
    // Either outcome ends the wait, so a room that let this client in would be reported as inroom
    // 1 rather than as a timeout.
    if (!peersupport::ServiceUntil(c, [&] { return refusal.code != 0 || c.InRoom(); }))
        return Fail("no answer");
    Say("bare inroom " + std::string(c.InRoom() ? "1" : "0") + " wrongpassword " +
        (refusal.code == net::kWrongPassword ? "1" : "0"));
    c.RemoveListener(&refusal);
    c.Disconnect();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // argv is read only when the count is right. Otherwise the role is empty and the port 0, and
    // the check below prints the usage.
    const std::string role = argc == 4 ? argv[1] : "";
    const int port = argc == 4 ? std::atoi(argv[2]) : 0;
    // atoi gives 0 for text that isn't a number, which is refused here. The upper bound keeps the
    // cast below from wrapping: 70000 would turn into 4464.
    if ((role != "creator" && role != "joiner" && role != "bare") || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: vdr_lobby_peer creator|joiner PORT DATA_DIR | bare PORT ROOM\n");
        return 2;
    }
    net::ClientSettings settings;
    settings.serverPort = static_cast<uint16_t>(port);
    settings.nickname = role;
    // Leaves before any engine set-up, so this role touches neither a data folder nor the shared
    // client.
    if (role == "bare") {
        net::NetworkClient c(settings);
        return Bare(c, argv[3]);
    }
    dataDir = argv[3];
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    // Set before the runtime and the network start, so that this process keeps its prefs and
    // protected store in the folder it was given.
    engine::Paths::SetDataDir(dataDir);
    engine::Runtime::Reset();
    multiplayer::Network::Configure(settings);
    return role == "creator" ? Creator() : Joiner();
}
