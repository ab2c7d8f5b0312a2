// Game clients of the kick-vote room test, each with the shipped arena's match UI and the
// vote-kick manager's scene view. The host (master) opens a vote on the others with a long name
// holding markup and sends counts; the guest shows and answers it; the forger, not the master,
// sends the same calls first, which open and change nothing.
#include <string>

#include "game/localization/LocalizationDataReferences.h"
#include "game/match/RelationsManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Utf8.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/ArenaScene.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using peersupport::Fail;
using peersupport::Say;

namespace {

constexpr float kVoteSeconds = 30;

// The master's side of the replies, which the vote-kick subsystem will own.
class ReplyProbe : public multiplayer::NetworkBehaviour {
public:
    int replies = 0;
    void KV_ReplyRPC(bool /*kick*/) { ++replies; }
};
VDR_COMPONENT(ReplyProbe);
VDR_NETWORK_METHODS(ReplyProbe, KV_ReplyRPC);

// 40 code points: markup around Cyrillic letters.
std::string LongName() {
    std::string name = "<b>";
    for (int i = 0; i < 31; ++i) name += "Ж";
    return name + "</b>!!";
}

multiplayer::NetworkView* view = nullptr;
ReplyProbe* probe = nullptr;

bool Scene() {
    return testsupport::LoadArenaWithoutMatch("ArenaColosseum") && UIManagerGame::Instance();
}

// The manager's scene view, made once this client is in the room so that it binds there.
bool MakeManager() {
    engine::GameObject* go = engine::GameObject::Create("RelationsManager");
    go->SetActive(false);
    view = go->AddComponent<multiplayer::NetworkView>();
    view->sceneViewId = 7;
    go->AddComponent<RelationsManager>();
    probe = go->AddComponent<ReplyProbe>();
    go->SetActive(true);
    return peersupport::Await([] { return view->bound(); });
}

UIManagerGame& Ui() {
    return *UIManagerGame::Instance();
}
bool PanelOpen() {
    return Ui().kickVotePanel->activeSelf();
}
std::string Count() {
    const std::string& shown = Ui().votedForText->plainText();
    return shown.empty() ? "-" : shown;
}

int Host(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    if (!client.IsMasterClient()) return Fail("not the master");
    if (!MakeManager()) return Fail("no manager");
    peersupport::Signal("host ready");
    if (!peersupport::AwaitSignal("forged")) return Fail("no forgery");
    view->RPC("KV_ClientRequestRPC", net::RpcTarget::Others, LongName(), kVoteSeconds);
    view->RPC("KV_UpdateRPC", net::RpcTarget::Others, std::int32_t(3), std::int32_t(1));
    if (!peersupport::AwaitSignal("voted")) return Fail("no vote");
    if (!peersupport::Await([] { return probe->replies >= 1; })) return Fail("no reply");
    view->RPC("KV_UpdateRPC", net::RpcTarget::Others, std::int32_t(5), std::int32_t(0));
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("late");
    if (!peersupport::AwaitSignal("done")) return Fail("guest not done");
    Say("host replies " + std::to_string(probe->replies) + " open " + std::to_string(PanelOpen()));
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession&) {
    if (!MakeManager()) return Fail("no manager");
    peersupport::Signal("guest ready");
    if (!peersupport::AwaitSignal("forged")) return Fail("no forgery");
    Say("forged open " + std::to_string(PanelOpen()) + " count " + Count());
    if (!peersupport::Await([] { return PanelOpen() && Count() == "(3)"; })) return Fail("no vote opened");
    // Shown as typed, cut to the panel's length on a code point, never read as markup.
    const std::string question = Ui().kickRequestText->plainText();
    const std::string expected =
        UIManager::Translated(&LocalizationDataReferences::voteKickQuestionLD) + " " +
        engine::TruncateUtf8(LongName(), UIManagerGame::kMaxShownNameCodePoints) + "?";
    bool plain = true;
    for (const auto& span : Ui().kickRequestText->spans()) plain &= !span.format.bold;
    Say("request literal " + std::to_string(question == expected) + " plain " + std::to_string(plain) +
        " points " + std::to_string(engine::Utf8Length(question)) + " count " + Count());
    Ui().voteButtonYes->Press();
    Say("voted open " + std::to_string(PanelOpen()));
    peersupport::Signal("voted");
    if (!peersupport::AwaitSignal("late")) return Fail("no late count");
    Say("late open " + std::to_string(PanelOpen()) + " count " + Count());
    peersupport::Signal("done");
    if (!peersupport::Sync()) return Fail("sync");  // the others have seen it before this one goes
    engine::Runtime::Reset();
    return 0;
}

int Forger(multiplayer::NetworkSession& s) {
    if (s.client().IsMasterClient()) return Fail("the forger is the master");
    if (!MakeManager()) return Fail("no manager");
    if (!peersupport::AwaitSignal("host ready") || !peersupport::AwaitSignal("guest ready"))
        return Fail("the others are not ready");
    view->RPC("KV_ClientRequestRPC", net::RpcTarget::Others, std::string("Forged"), kVoteSeconds);
    view->RPC("KV_UpdateRPC", net::RpcTarget::Others, std::int32_t(9), std::int32_t(9));
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("forged");
    if (!peersupport::AwaitSignal("done")) return Fail("guest not done");
    Say("forger done 1");
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_kickvote_peer"};
    setup.hostRoom = net::RoomOptions{};
    setup.scene = &Scene;
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}, {"forger", Forger}});
}
