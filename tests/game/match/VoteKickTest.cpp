// The vote-kick manager from the shipped template on the game's client, with members that speak
// the client API only, over the in-process room server on one manual clock: what the master takes
// and refuses, one answer per player, the kick as the room server's ban, the cool-downs, and a new
// master finishing a vote with the counts it last heard.
#include "tests/game/network/RoomRig.h"

#include <algorithm>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/Session.h"
#include "game/match/RelationsManager.h"
#include "game/network/NetworkLauncher.h"
#include "game/progress/EquipmentSetSelectionManager.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/framework/UIScreen.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/ui/hud/HudFixture.h"
#include "tests/support/ArenaScene.h"

namespace nettest {
namespace {

// A member without the game: its calls, and what it was told on the manager's view.
struct Member {
    net::NetworkClient* client = nullptr;
    net::ViewPtr view;
    std::int32_t id = 0;
    std::vector<std::string> heard;  // "KV_UpdateRPC 4 2 0": the call and its arguments

    void Send(const std::string& method, net::RpcTarget target, net::ValueArray args) {
        view->Rpc(method, target, std::move(args));
    }
    int Heard(const std::string& prefix) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                              [&](const std::string& h) { return h.rfind(prefix, 0) == 0; }));
    }
};

std::string Shown(const net::Value& v) {
    if (const auto* i = v.TryGet<std::int32_t>()) return std::to_string(*i);
    if (const auto* b = v.TryGet<std::uint8_t>()) return std::to_string(int(*b));
    if (const auto* f = v.TryGet<bool>()) return *f ? "true" : "false";
    if (const auto* a = v.TryGet<net::ValueArray>()) {
        std::string list = "[";
        for (const net::Value& e : *a) list += (list.size() > 1 ? "," : "") + Shown(e);
        return list + "]";
    }
    return "?";
}
// Player ids as the master's counts list who answered: in order, each once.
std::string Answered(std::vector<std::int32_t> ids) {
    std::sort(ids.begin(), ids.end());
    net::ValueArray list(ids.begin(), ids.end());
    return Shown(net::Value(list));
}

class VoteKick : public RoomRig {
protected:
    // Early on the server's clock: a first vote must not wait for one that never was.
    VoteKick() { now = 1; }

    RelationsManager* manager = nullptr;
    NotificationsManager* hud = nullptr;
    std::vector<std::unique_ptr<Member>> members;

    void Host() {
        NetworkSession& s = Join("Host");
        Session::SetLocalPlayerId(GameUtils::ParseIntCached(s.client().UserId()));
        hud = testsupport::AddHudNotifications();
        manager = testsupport::FromTemplate("RelationsManager")->GetComponent<RelationsManager>();
        ASSERT_TRUE(FramesUntil([&] { return manager->networkView()->bound(); }));
        Network::Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
        Frames(2);
    }
    Member& Add(const std::string& name) {
        auto m = std::make_unique<Member>();
        m->client = &BareJoin(name);
        m->id = GameUtils::ParseIntCached(m->client->UserId());
        m->view = m->client->RegisterSceneView(2);
        m->view->SetRpcHandler([raw = m.get()](const net::RpcCall& call) {
            std::string h = call.method;
            for (const net::Value& a : call.args) h += " " + Shown(a);
            raw->heard.push_back(h);
        });
        m->client->Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
        Frames(3);
        members.push_back(std::move(m));
        return *members.back();
    }
    static net::ValueArray Ids(std::int32_t target, std::int32_t requester) {
        return {net::Value(target), net::Value(requester)};
    }
    std::vector<std::string> Messages(int kind) const {
        std::vector<std::string> out;
        for (const auto& p : hud->panels)
            if (p.kind == kind) out.push_back(p.text);
        return out;
    }
    std::int32_t HostId() const { return Session::LocalPlayerId(); }
};

TEST_F(VoteKick, TheMasterTakesOnlyARealRequestAndOneAnswerPerPlayerAndKicksThroughTheServersBan) {
    Host();
    Member& r = Add("Rita");
    Member& t = Add("Tom");
    Member& v = Add("Vera");

    // Forged requests change nothing and tell nobody: no target of the room (absent, oneself) or a
    // requester other than the sender.
    const net::ValueArray forged[] = {Ids(9999, r.id), Ids(r.id, r.id), Ids(t.id, v.id)};
    for (const auto& args : forged) r.Send("KV_MasterRequestRPC", net::RpcTarget::MasterClient, args);
    Frames(5);
    EXPECT_FALSE(manager->voteActive);
    EXPECT_EQ(r.Heard("KV_"), 0);
    EXPECT_TRUE(Logged("is no other player of the room"));
    EXPECT_TRUE(Logged("naming player " + std::to_string(v.id) + " as its requester"));
    r.Send("KV_ReplyRPC", net::RpcTarget::MasterClient, {net::Value(true)});
    Frames(3);
    EXPECT_TRUE(Logged("no vote runs"));
    // A call from an actor that is no player of the room (gone before its call was read).
    manager->KV_ReplyRPC(true, net::MessageInfo{99, now});
    manager->KV_MasterRequestRPC(t.id, 99, net::MessageInfo{99, now});
    EXPECT_TRUE(Logged("an answer from actor 99, no player of the room"));
    EXPECT_TRUE(Logged("a request from actor 99, no player of the room"));
    EXPECT_FALSE(manager->voteActive);

    // A real one: 4 players, the requester's own yes counted.
    r.Send("KV_MasterRequestRPC", net::RpcTarget::MasterClient, Ids(t.id, r.id));
    ASSERT_TRUE(FramesUntil([&] { return v.Heard("KV_UpdateRPC") == 1; }));
    EXPECT_TRUE(manager->voteActive);
    EXPECT_EQ(v.heard.back(), "KV_UpdateRPC " + std::to_string(t.id) + " 4 1 0 " + Answered({r.id}));
    EXPECT_EQ(v.Heard("KV_ClientRequestRPC " + std::to_string(t.id) + " " + std::to_string(r.id)), 1);

    // The target's, the requester's and a second answer are dropped; the host answers too.
    t.Send("KV_ReplyRPC", net::RpcTarget::MasterClient, {net::Value(false)});
    r.Send("KV_ReplyRPC", net::RpcTarget::MasterClient, {net::Value(true)});
    v.Send("KV_ReplyRPC", net::RpcTarget::MasterClient, {net::Value(true)});
    v.Send("KV_ReplyRPC", net::RpcTarget::MasterClient, {net::Value(false)});
    Frames(5);
    RelationsManager::SendVoteReply(true);
    Frames(5);
    EXPECT_EQ(manager->yesVotes, 3);
    EXPECT_EQ(manager->noVotes, 0);
    EXPECT_EQ(v.heard.back(),
              "KV_UpdateRPC " + std::to_string(t.id) + " 4 3 0 " + Answered({r.id, v.id, HostId()}));
    EXPECT_TRUE(Logged("the target and the requester do not answer"));
    EXPECT_TRUE(Logged("a second answer of player " + std::to_string(v.id)));
    const auto progress = Messages(RelationsManager::kKindMessage);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "Kick out Tom? Yes: 3, No: 0");

    // The vote runs its 10 s; then 3 of 4 kick: the result, then the server's close with its ban.
    ASSERT_TRUE(FramesUntil([&] { return !manager->voteActive; }, 600));
    Frames(3);
    EXPECT_EQ(r.Heard("KV_ResultRPC " + std::to_string(t.id) + " true"), 1)
        << ::testing::PrintToString(r.heard);
    EXPECT_EQ(Messages(RelationsManager::kKindMessage).back(), "Tom was kicked out of the match.");
    ASSERT_TRUE(FramesUntil([&] { return t.client->State() == net::ClientState::Disconnected; }));
    t.client->Connect();
    ASSERT_TRUE(FramesUntil([&] { return t.client->State() == net::ClientState::ConnectedToMaster; }));
    std::int16_t refused = 0;
    struct Refusal : net::ClientListener {
        std::int16_t* code;
        void OnJoinRoomFailed(std::int16_t c, const std::string&) override { *code = c; }
    } listener;
    listener.code = &refused;
    t.client->AddListener(&listener);
    t.client->JoinRoom("arena");
    ASSERT_TRUE(FramesUntil([&] { return refused != 0; }));
    EXPECT_EQ(refused, net::kBannedFromRoom) << "its user id is banned from the room";
    t.client->RemoveListener(&listener);
    EXPECT_TRUE(Logged("asks to kick player " + std::to_string(t.id) + ", 4 players"));
}

TEST_F(VoteKick, RequestsWaitForTheRoomTheLastVoteAndTheRequestersOwnCoolDown) {
    Host();
    Member& r = Add("Rita");
    auto errors = [&](Member& m, int code) {
        return m.Heard("KV_ErrorRPC " + std::to_string(m.id) + " " + std::to_string(code));
    };
    r.Send("KV_MasterRequestRPC", net::RpcTarget::MasterClient, Ids(HostId(), r.id));
    ASSERT_TRUE(FramesUntil([&] { return errors(r, 1) == 1; })) << "2 players are too few";
    Member& t = Add("Tom");
    Member& v = Add("Vera");

    // The first vote starts at once, early as the clock is.
    ASSERT_LT(now, 20);
    r.Send("KV_MasterRequestRPC", net::RpcTarget::MasterClient, Ids(t.id, r.id));
    ASSERT_TRUE(FramesUntil([&] { return manager->voteActive; }));
    const double start = manager->voteStartTime;
    // Server time alone moves on; the master's game time barely does.
    struct Step {
        double at;  // seconds after the vote's start
        Member* asker;
        int expectCode;  // -1: accepted
    };
    const Step steps[] = {{15, &v, 0}, {20, &r, 0}, {20, &v, -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.at) + " s by " + s.asker->client->Nickname());
        now = start + s.at;
        Frames(1);
        s.asker->Send("KV_MasterRequestRPC", net::RpcTarget::MasterClient, Ids(t.id, s.asker->id));
        Frames(5);
        if (s.expectCode >= 0) {
            EXPECT_EQ(errors(*s.asker, s.expectCode), 1);
        } else {
            EXPECT_EQ(errors(*s.asker, 0), 1) << "only the earlier refusal";
            EXPECT_TRUE(manager->voteActive);
            EXPECT_EQ(manager->voteRequesterId, s.asker->id);
        }
    }
    EXPECT_TRUE(Logged("a vote started less than 20 s ago"));
    EXPECT_TRUE(Logged("its last accepted request was less than 30 s ago"));
    // The first vote ended at 10 s with nobody answering: Tom stays.
    EXPECT_EQ(r.Heard("KV_ResultRPC " + std::to_string(t.id) + " false"), 1);
}

TEST_F(VoteKick, ANewMasterFinishesTheVoteWithTheLastCountsAndForgedResultsChangeNothing) {
    Host();
    Member& boss = Add("Boss");
    Member& t = Add("Tom");
    Member& f = Add("Faker");
    ASSERT_TRUE(Network::Client().SetMasterClient(boss.client->LocalActorNr()));
    ASSERT_TRUE(FramesUntil([&] { return boss.client->IsMasterClient(); }));

    // Not the master's: a result against the host, counts, a close. Nothing moves.
    f.Send("KV_ResultRPC", net::RpcTarget::All, {net::Value(HostId()), net::Value(true)});
    f.Send("KV_UpdateRPC", net::RpcTarget::All,
           {net::Value(t.id), net::Value(std::uint8_t{4}), net::Value(std::uint8_t{9}),
            net::Value(std::uint8_t{0}), net::Value(net::ValueArray{})});
    f.client->CloseConnection(t.client->LocalActorNr(), 300);
    Frames(5);
    EXPECT_FALSE(RelationsManager::IsRoomBanned("arena"));
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, 0), 0);
    EXPECT_EQ(manager->yesVotes, 0);
    EXPECT_TRUE(Logged("\"KV_ResultRPC\" from actor " + std::to_string(f.client->LocalActorNr()) +
                       ", not the master client"));
    EXPECT_EQ(t.client->State(), net::ClientState::InRoom);

    // The master's vote against Tom, 4 players, 3 yes so far (its own, the host's, Faker's); a count
    // whose answered list is no list of player ids is dropped. Then the master goes at 5 s.
    boss.Send("KV_ClientRequestRPC", net::RpcTarget::All, Ids(t.id, boss.id));
    boss.Send(
        "KV_UpdateRPC", net::RpcTarget::All,
        {net::Value(t.id), net::Value(std::uint8_t{4}), net::Value(std::uint8_t{3}),
         net::Value(std::uint8_t{0}), net::Value(net::ValueArray{net::Value(boss.id), net::Value("x")})});
    boss.Send("KV_UpdateRPC", net::RpcTarget::All,
              {net::Value(t.id), net::Value(std::uint8_t{4}), net::Value(std::uint8_t{3}),
               net::Value(std::uint8_t{0}),
               net::Value(net::ValueArray{net::Value(boss.id), net::Value(HostId()), net::Value(f.id)})});
    ASSERT_TRUE(FramesUntil([&] { return manager->yesVotes == 3; }));
    EXPECT_TRUE(Logged("its answered players are not up to 255 player ids"));
    const double start = manager->voteStartTime;
    EXPECT_FALSE(manager->voteActive) << "not the master: it only follows";
    now = start + 5;
    boss.client->LeaveRoom();
    ASSERT_TRUE(FramesUntil([&] { return Network::Client().IsMasterClient(); }));
    EXPECT_TRUE(manager->voteActive) << "the new master times the vote";
    // Faker answered the old master: its answer to the new one, and the host's own, count nothing.
    f.Send("KV_ReplyRPC", net::RpcTarget::MasterClient, {net::Value(false)});
    RelationsManager::SendVoteReply(false);
    Frames(3);
    EXPECT_EQ(manager->noVotes, 0);
    EXPECT_TRUE(Logged("a second answer of player " + std::to_string(f.id)));
    ASSERT_TRUE(FramesUntil([&] { return !manager->voteActive; }, 600));
    const double ended = now;
    Frames(3);
    EXPECT_GE(ended, start + RelationsManager::voteDuration);
    EXPECT_LT(ended, start + RelationsManager::voteDuration + 0.1);
    EXPECT_EQ(f.Heard("KV_ResultRPC " + std::to_string(t.id) + " true"), 1);
    ASSERT_TRUE(FramesUntil([&] { return t.client->State() == net::ClientState::Disconnected; }));

    // The host as a target: the master's kick stores the room's ban and the reason.
    NetworkLauncher::SetBanClock([this] { return now; });
    ASSERT_TRUE(Network::Client().SetMasterClient(f.client->LocalActorNr()));
    ASSERT_TRUE(FramesUntil([&] { return f.client->IsMasterClient(); }));
    f.Send("KV_ResultRPC", net::RpcTarget::All, {net::Value(HostId()), net::Value(true)});
    ASSERT_TRUE(FramesUntil([] { return RelationsManager::IsRoomBanned("arena"); }));
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, 0),
              RelationsManager::kReasonKickedByVote);
}

// Both arenas carry the manager on its scene view with its seven texts, and the respawn screen
// the set selection with a button per saved character.
TEST_F(VoteKick, BothArenasCarryTheManagerAndTheSetSelection) {
    for (const char* arena : {"ArenaColosseum", "ArenaFrostpeak"}) {
        SCOPED_TRACE(arena);
        engine::Runtime::Reset();
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch(arena)) << ::testing::PrintToString(logs);
        auto* m = engine::FindObjectOfType<RelationsManager>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->networkView()->sceneViewId, 2);
        for (const LocalizationDataRef* text : {&m->notEnoughPlayersLD, &m->tooOftenLD, &m->kickOutLD,
                                                &m->yesLD, &m->noLD, &m->wasKickedLD, &m->wasNotKickedLD})
            EXPECT_FALSE(text->Text().empty()) << text->id();
        auto* respawn = engine::FindObjectOfType<UIScreenRespawn>(true);
        ASSERT_NE(respawn, nullptr);
        ASSERT_TRUE(respawn->equipmentSetSelectionManager);
        EXPECT_EQ(respawn->equipmentSetSelectionManager->equipmentSetSelectionButtons.size(),
                  static_cast<std::size_t>(EquipmentSetsContainer::kSlots));
        EXPECT_FALSE(respawn->equipmentSetSelectionManager->roomLevelLimitMessage.Text().empty());
    }
}

}  // namespace
}  // namespace nettest
