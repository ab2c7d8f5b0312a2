// What the server enforces: identity, master-only operations, buffered state for late joiners,
// passwords, bans, limits, and master hand-over. Clients and server run in one process.
#include <algorithm>
#include <cmath>

#include "tests/platform/net/NetTestHarness.h"

namespace net::test {
namespace {

using engine::Quaternion;
using engine::Vector3;

class RoomRules : public NetFixture {};

// Collects the remote calls a view receives, as "method:senderActor:firstArg".
struct CallLog {
    std::vector<std::string> calls;
    void Attach(View& v) {
        v.SetRpcHandler([this](const RpcCall& c) {
            std::string arg = c.args.empty() ? "" : c.args[0].ToString();
            calls.push_back(c.method + ":" + std::to_string(c.info.senderActor) + ":" + arg);
        });
    }
};

TEST_F(RoomRules, ForgedSenderIsOverwrittenAndForgedOwnershipRefused) {
    TestClient& host = Host("r");
    TestClient& victim = Guest("r");
    ViewPtr hostView = host->Instantiate("Crate", Vector3(), Quaternion());
    Pump();
    CallLog hostCalls;
    hostCalls.Attach(*hostView);

    // An attacker speaking the protocol by hand, claiming to be the victim.
    RawClient attacker(network, 5055);
    attacker.Send(HelloMsg{"1", net::BuildGameVersion(), "mallory", ""});
    attacker.Send(JoinRoomMsg{"r", ""});
    Pump();
    const auto joined = attacker.Receive();
    ASSERT_FALSE(attacker.All<JoinedRoomMsg>().empty());
    const int32_t me = attacker.All<JoinedRoomMsg>()[0].localActor;
    const int32_t victimActor = victim->LocalActorNr();

    RpcMsg forged;
    forged.sender = victimActor;
    forged.viewId = hostView->ViewId();
    forged.method = "KV_ReplyRPC";
    forged.target = RpcTarget::All;
    forged.args = {Value(true)};
    attacker.Send(forged);
    // An object in the victim's view range, another player's properties, and the host's stream.
    InstantiateMsg fakeObject;
    fakeObject.viewId = victimActor * 100000 + 5;
    fakeObject.templateName = "Actor";
    attacker.Send(fakeObject);
    attacker.Send(SetPlayerPropsMsg{victimActor, {{"t", Value(int32_t(1))}}});
    StreamMsg fakeStream;
    fakeStream.entries = {{hostView->ViewId(), {Value(uint8_t(0xff))}}};
    attacker.Send(fakeStream, Channel::Unreliable);
    Pump();

    ASSERT_EQ(hostCalls.calls.size(), 1u);
    EXPECT_EQ(hostCalls.calls[0], "KV_ReplyRPC:" + std::to_string(me) + ":true");
    EXPECT_EQ(victim->GetView(fakeObject.viewId), nullptr);
    EXPECT_EQ(host->GetView(fakeObject.viewId), nullptr);
    EXPECT_FALSE(host->CurrentRoom()->GetPlayer(victimActor)->Get<int32_t>("t"));
    attacker.Receive();
    EXPECT_EQ(attacker.All<RejectedMsg>().size(), 2u);  // the object and the properties
    EXPECT_GE(server->Stats().rejected, 3u);
}

// What a member may stream, and call on, follows the room's objects as they are made and go, one
// after another.
TEST_F(RoomRules, StreamsAndCallsFollowTheRoomsObjectsAsTheyComeAndGo) {
    TestClient& host = Host("r");
    ViewPtr hostView = host->Instantiate("Crate", Vector3(), Quaternion());
    RawClient member(network, 5055), watcher(network, 5055);
    for (RawClient* c : {&member, &watcher}) {
        c->Send(HelloMsg{"1", net::BuildGameVersion(), "raw", ""});
        c->Send(JoinRoomMsg{"r", ""});
    }
    Pump();
    member.Receive();
    ASSERT_FALSE(member.All<JoinedRoomMsg>().empty());
    const int32_t me = member.All<JoinedRoomMsg>()[0].localActor;
    const int32_t mine = me * 100000 + 1, other = me * 100000 + 2;
    // Each stream is marked; the watcher says which of its entries came through.
    const auto stream = [&](uint8_t mark, std::vector<int32_t> views) {
        StreamMsg m;
        for (int32_t v : views) m.entries.push_back({v, {Value(mark)}});
        member.Send(m, Channel::Unreliable);
        RpcMsg call;
        call.viewId = mine;
        call.method = "Mark";
        call.target = RpcTarget::Others;
        call.args = {Value(mark)};
        member.Send(call);
        Pump();
    };
    InstantiateMsg make;
    make.viewId = mine;
    make.templateName = "Actor";
    stream(1, {mine});  // not made yet
    member.Send(make);
    Pump();
    stream(2, {mine, other, hostView->ViewId()});
    stream(3, {mine});
    member.Send(DestroyMsg{0, mine});
    Pump();
    stream(4, {mine});
    member.Send(make);
    Pump();
    stream(5, {mine});
    watcher.Receive();
    std::vector<std::pair<int, int32_t>> relayed;
    for (const StreamMsg& m : watcher.All<StreamMsg>()) {
        EXPECT_EQ(m.sender, me);
        for (const StreamEntry& e : m.entries) relayed.emplace_back(e.values.at(0).Get<uint8_t>(), e.viewId);
    }
    const std::vector<std::pair<int, int32_t>> expected = {{2, mine}, {3, mine}, {5, mine}};
    EXPECT_EQ(relayed, expected);
    std::vector<int> called;
    for (const RpcMsg& m : watcher.All<RpcMsg>()) called.push_back(m.args.at(0).Get<uint8_t>());
    EXPECT_EQ(called, (std::vector<int>{2, 3, 5}));
    EXPECT_GE(server->Stats().rejected, 3u);  // the streams of 1, 2 (two entries) and 4
}

TEST_F(RoomRules, NonMasterCannotDoWhatOnlyTheMasterMay) {
    TestClient& host = Host("r", RoomOptions{8, true, true, false, {{"ms", Value(int16_t(10))}}, {"ms"}});
    TestClient& guest = Guest("r");
    ViewPtr crate = host->InstantiateRoomObject("Crate", Vector3(), Quaternion());
    ASSERT_TRUE(crate);
    Pump();
    const int32_t hostActor = host->LocalActorNr();

    // The client API says no by itself...
    EXPECT_FALSE(guest->SetMasterClient(guest->LocalActorNr()));
    EXPECT_FALSE(guest->DestroyAll());
    EXPECT_FALSE(guest->CloseConnection(hostActor));
    EXPECT_FALSE(guest->InstantiateRoomObject("Bot", Vector3(), Quaternion()));
    EXPECT_FALSE(guest->SetRoomProperties({{"ms", Value(int16_t(1))}}));
    EXPECT_FALSE(guest->Destroy(*guest->GetView(crate->ViewId())));

    // ...and the server says no to a client that sends the messages anyway.
    RawClient raw(network, 5055);
    raw.Send(HelloMsg{"1", net::BuildGameVersion(), "raw", ""});
    raw.Send(JoinRoomMsg{"r", ""});
    raw.Send(SetMasterMsg{3});
    raw.Send(DestroyAllMsg{});
    raw.Send(CloseConnectionMsg{hostActor, 600});
    InstantiateMsg bot;
    bot.viewId = 1500;
    bot.roomObject = true;
    bot.templateName = "Bot";
    raw.Send(bot);
    SetRoomPropsMsg props;
    props.props = {{"ms", Value(int16_t(1))}};
    props.open = false;
    raw.Send(props);
    raw.Send(DestroyMsg{0, crate->ViewId()});
    Pump();

    raw.Receive();
    EXPECT_EQ(raw.All<RejectedMsg>().size(), 6u);
    EXPECT_TRUE(host->IsMasterClient());
    EXPECT_TRUE(host->InRoom());
    EXPECT_TRUE(crate->IsAlive());
    EXPECT_NE(guest->GetView(crate->ViewId()), nullptr);
    EXPECT_EQ(guest->GetView(1500), nullptr);
    EXPECT_EQ(guest->CurrentRoom()->Get<int16_t>("ms"), 10);
    EXPECT_TRUE(guest->CurrentRoom()->isOpen);
    EXPECT_FALSE(guest.rec.Saw("master:3"));
    // Rejections are logged, not punished: the raw client is still connected.
    EXPECT_FALSE(raw.disconnected);
}

TEST_F(RoomRules, LateJoinersGetLiveObjectsAndBufferedCallsUntilTheirObjectGoes) {
    TestClient& host = Host("r");
    ViewPtr keep = host->Instantiate("Keep", Vector3(1, 2, 3), Quaternion(), {Value(uint8_t(7))});
    ViewPtr gone = host->Instantiate("Gone", Vector3(), Quaternion());
    ViewPtr scene = host->RegisterSceneView(5);
    host->Rpc(*keep, "SyncWeaponIdRPC", RpcTarget::OthersBuffered, {Value(int16_t(12))});
    host->Rpc(*gone, "SyncWeaponIdRPC", RpcTarget::OthersBuffered, {Value(int16_t(13))});
    host->Rpc(*scene, "SceneRPC", RpcTarget::AllBuffered, {Value("hello")});
    host->Rpc(*keep, "NotBuffered", RpcTarget::Others);
    Pump();

    // A joiner installs its handler before joining; it sees the buffered state in creation order.
    auto joinWatching = [&](std::vector<std::string>& seen) -> TestClient& {
        TestClient& c = Connected("late");
        ViewPtr sv = c->RegisterSceneView(5);
        sv->SetRpcHandler([&seen](const RpcCall& call) { seen.push_back("call:" + call.method); });
        c->SetInstantiateHandler([&seen](const ViewPtr& vp) {
            View& v = *vp;
            seen.push_back("new:" + v.Instantiation().templateName);
            v.SetRpcHandler([&seen, &v](const RpcCall& call) {
                seen.push_back("call:" + v.Instantiation().templateName + ":" + call.args[0].ToString());
            });
        });
        c->JoinRoom("r");
        Pump();
        return c;
    };
    std::vector<std::string> first;
    TestClient& late = joinWatching(first);
    EXPECT_EQ(first, (std::vector<std::string>{"new:Keep", "new:Gone", "call:Keep:s12", "call:Gone:s13",
                                               "call:SceneRPC"}));
    ViewPtr lateKeep = late->GetView(keep->ViewId());
    ASSERT_TRUE(lateKeep);
    EXPECT_EQ(lateKeep->Instantiation().data[0], Value(uint8_t(7)));
    EXPECT_EQ(lateKeep->Instantiation().info.senderActor, host->LocalActorNr());
    EXPECT_EQ(lateKeep->Instantiation().position.z, 3.0f);

    // Destroying an object drops its buffered calls with it.
    ASSERT_TRUE(host->Destroy(*gone));
    Pump();
    EXPECT_EQ(late->GetView(gone->ViewId()), nullptr);
    std::vector<std::string> second;
    joinWatching(second);
    EXPECT_EQ(second, (std::vector<std::string>{"new:Keep", "call:Keep:s12", "call:SceneRPC"}));

    // Destroy-all clears objects and the whole buffer, scene views' calls included.
    ASSERT_TRUE(host->DestroyAll());
    Pump();
    EXPECT_EQ(late->GetView(keep->ViewId()), nullptr);
    EXPECT_FALSE(keep->IsAlive());
    std::vector<std::string> third;
    joinWatching(third);
    EXPECT_TRUE(third.empty());
}

// What the server sends one member in a tick leaves as one packet: relays and direct replies
// keep the order they were made in, and reach only those in the room when they were made.
TEST_F(RoomRules, BundledRelaysKeepTheirOrderAndTheirRecipients) {
    TestClient& host = Host("r");
    ViewPtr v = host->Instantiate("Keep", Vector3(), Quaternion());
    TestClient& guest = Connected("guest");
    guest->JoinRoom("r");
    Pump();
    CallLog guestLog;
    guestLog.Attach(*guest->GetView(v->ViewId()));

    // The calls and a late join reach the server in one tick.
    TestClient& late = Connected("late");
    std::vector<std::string> lateSeen;
    late->SetInstantiateHandler([&lateSeen](const ViewPtr& vp) {
        vp->SetRpcHandler([&lateSeen](const RpcCall& c) { lateSeen.push_back(c.method); });
    });
    host->Rpc(*v, "One", RpcTarget::Others, {Value(int32_t(1))});
    host->Rpc(*v, "Two", RpcTarget::OthersBuffered, {Value(int32_t(2))});
    late->JoinRoom("r");
    Pump();
    host->Rpc(*v, "Three", RpcTarget::AllViaServer, {Value(int32_t(3))});
    Pump();
    const std::string h = std::to_string(host->LocalActorNr());
    EXPECT_EQ(guestLog.calls,
              (std::vector<std::string>{"One:" + h + ":1", "Two:" + h + ":2", "Three:" + h + ":3"}));
    EXPECT_EQ(lateSeen, (std::vector<std::string>{"Two", "Three"}));
    EXPECT_EQ(late->CurrentRoom()->PlayerCount(), 3);
}

TEST_F(RoomRules, PasswordStaysOnTheServer) {
    RoomOptions options;
    options.customRoomProperties = {{"p", Value("hunter2")}, {"v", Value(int16_t(40))}};
    options.customRoomPropertiesForLobby = {"p", "v"};
    TestClient& host = Host("locked", options);
    RoomOptions open;
    open.customRoomProperties = {{"p", Value("")}, {"v", Value(int16_t(40))}};
    open.customRoomPropertiesForLobby = {"p", "v"};
    TestClient& other = Connected();
    other->CreateRoom("open", open);
    TestClient& looker = Connected();
    looker->JoinLobby();
    Pump();

    ASSERT_EQ(looker->RoomList().size(), 2u);
    for (const auto& [name, info] : looker->RoomList())
        for (const auto& [k, v] : info.customProperties)
            EXPECT_EQ(v.ToString().find("hunter2"), std::string::npos);
    EXPECT_EQ(looker->RoomList().at("locked").Get<std::string>("p"), "*");  // shows a lock, not the password
    EXPECT_EQ(looker->RoomList().at("open").Get<std::string>("p"), "");
    EXPECT_EQ(host->CurrentRoom()->Get<std::string>("p"), "*");

    // A quick join looking for open rooms never lands in the locked one, even asked for its password.
    looker->JoinRandomRoom({{"p", Value("hunter2")}});
    Pump();
    EXPECT_TRUE(looker.rec.Saw("random-failed:" + std::to_string(kNoRandomMatchFound)));
    for (const char* wrong : {"", "Hunter2"}) {
        looker->JoinRoom("locked", wrong);
        Pump();
        now += 1;  // a wrong one's refusal is held a second
        Pump();
        EXPECT_FALSE(looker->InRoom());
        EXPECT_EQ(looker.rec.lastFailCode, kWrongPassword);
        EXPECT_FALSE(looker.rec.lastFailMessage.empty());
    }
    looker->JoinRoom("locked", "hunter2");
    Pump();
    EXPECT_TRUE(looker->InRoom());
    EXPECT_EQ(looker->CurrentRoom()->Get<std::string>("p"), "*");
    for (const auto& line : serverLog) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

// Guessing a room's password: each wrong one makes the next wait twice as long (1, 2, 4, 8 s),
// the fifth locks the guesser out for five minutes, and every refusal says how long; no password,
// right or wrong, is looked at meanwhile. Another player, the right password in hand, joins at
// once all the while, and so does the guesser once its wait is over.
TEST_F(RoomRules, PasswordGuessesAreSlowedAndLockedOutAndTheRightOneStillJoins) {
    RoomOptions locked;
    locked.customRoomProperties = {{"p", Value("7291")}};
    TestClient& host = Host("vault", locked);
    TestClient& guesser = Connected("guesser");
    // Each wrong one's refusal comes later than the last one's.
    for (int i = 0; i < 4; ++i) {
        const double held = std::ldexp(1.0, i);
        const std::string says = "(" + std::to_string(i + 1) + " of 5 before a lockout), answered after " +
                                 std::to_string(int(held)) + " s";
        SCOPED_TRACE(says);
        guesser.rec.lastFailMessage.clear();
        guesser->JoinRoom("vault", "000" + std::to_string(i));
        Pump(1);            // at the server
        now += held - 0.3;  // and the next pump's 0.2 s
        Pump();
        EXPECT_EQ(guesser.rec.lastFailMessage, "");
        Pump();
        EXPECT_EQ(guesser.rec.lastFailCode, kWrongPassword);
        EXPECT_NE(guesser.rec.lastFailMessage.find(says), std::string::npos) << guesser.rec.lastFailMessage;
    }
    const struct {
        double after;
        const char* password;
        const char* says;  // in the refusal, at once; null: it joins
    } steps[] = {
        {0, "0004", "wrong password, 5 in a row: locked out for 300 s"},
        {100, "7291", "too many wrong passwords: locked out for 200 s"},
        {200.1, "7291", nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.password + std::string(" after ") + std::to_string(step.after) + " s");
        now += step.after;
        guesser->JoinRoom("vault", step.password);
        Pump();
        if (!step.says) {
            EXPECT_TRUE(guesser->InRoom());
            continue;
        }
        EXPECT_FALSE(guesser->InRoom());
        EXPECT_EQ(guesser.rec.lastFailCode, kWrongPassword);
        EXPECT_NE(guesser.rec.lastFailMessage.find(step.says), std::string::npos)
            << guesser.rec.lastFailMessage;
        if (std::string(step.password) != "0004") continue;
        // Locked out, the guesser holds up no one else.
        TestClient& friendOf = Connected("friend");
        friendOf->JoinRoom("vault", "7291");
        Pump();
        EXPECT_TRUE(friendOf->InRoom());
    }
    // After a wrong one's answer, the right one joins at once.
    TestClient& typo = Connected("typo");
    typo->JoinRoom("vault", "7219");
    Pump();
    now += 1;
    Pump();
    EXPECT_EQ(typo.rec.lastFailCode, kWrongPassword);
    typo->JoinRoom("vault", "7291");
    Pump();
    EXPECT_TRUE(typo->InRoom());
    EXPECT_EQ(host->CurrentRoom()->PlayerCount(), 4);
}

TEST_F(RoomRules, RandomJoinMatchesTypedPublishedProperties) {
    RoomOptions opts;
    opts.customRoomProperties = {{"g", Value(uint8_t(1))}, {"l", Value(uint8_t(2))}, {"hidden", Value(true)}};
    opts.customRoomPropertiesForLobby = {"g", "l"};
    Host("a", opts);
    struct Case {
        Properties expected;
        bool joins;
    } cases[] = {
        {{{"g", Value(uint8_t(1))}, {"l", Value(uint8_t(2))}}, true},
        {{{"g", Value(int32_t(1))}}, false},  // same number, other type
        {{{"l", Value(uint8_t(3))}}, false},
        {{{"hidden", Value(true)}}, false},  // not published to the lobby
        {{}, true},
    };
    for (const auto& c : cases) {
        TestClient& seeker = Connected();
        seeker->JoinRandomRoom(c.expected);
        Pump();
        EXPECT_EQ(seeker->InRoom(), c.joins) << Value(PropertiesToValue(c.expected)).ToString();
    }
}

TEST_F(RoomRules, KickedAndBannedUserCannotRejoinUntilTheBanEnds) {
    TestClient& host = Host("r");
    TestClient& guest = Guest("r");
    const std::string bannedId = guest->UserId();
    ASSERT_TRUE(host->CloseConnection(guest->LocalActorNr(), 60));
    Pump();
    EXPECT_EQ(guest->State(), ClientState::Disconnected);
    EXPECT_EQ(guest.rec.lastCause, DisconnectCause::KickedByMaster);
    EXPECT_EQ(host->CurrentRoom()->PlayerCount(), 1);

    // Reconnecting brings the same user id back, and the ban holds it out.
    ASSERT_TRUE(guest->Connect());
    Pump();
    EXPECT_EQ(guest->UserId(), bannedId);
    guest->JoinRoom("r");
    Pump();
    EXPECT_FALSE(guest->InRoom());
    EXPECT_EQ(guest.rec.lastFailCode, kBannedFromRoom);
    guest->JoinRandomRoom();
    Pump();
    EXPECT_FALSE(guest->InRoom());

    now += 61;
    guest->JoinRoom("r");
    Pump();
    EXPECT_TRUE(guest->InRoom());
}

TEST_F(RoomRules, MasterLeavingHandsRoomObjectsToTheNextMaster) {
    TestClient& a = Host("r");
    TestClient& b = Guest("r");
    TestClient& c = Guest("r");
    ViewPtr bot = a->InstantiateRoomObject("Bot", Vector3(), Quaternion());
    ViewPtr own = a->Instantiate("Player", Vector3(), Quaternion());
    Pump();
    ViewPtr botOnB = b->GetView(bot->ViewId());
    ViewPtr botOnC = c->GetView(bot->ViewId());
    ASSERT_TRUE(botOnB && botOnC);
    EXPECT_TRUE(bot->IsMine());
    EXPECT_FALSE(botOnB->IsMine());

    int streamed = 0;
    botOnB->AddObserver({[](StreamWriter& w) { w.SendNext(Value(int16_t(42))); }, nullptr});
    botOnC->AddObserver({nullptr, [&](StreamReader& r, const MessageInfo& info) {
                             if (r.Next<int16_t>() == 42 && info.senderActor == 2) ++streamed;
                         }});

    a->LeaveRoom();
    Pump(8);
    EXPECT_EQ(b->CurrentRoom()->masterClientId, b->LocalActorNr());  // lowest actor number left
    EXPECT_TRUE(b.rec.Saw("master:2") && c.rec.Saw("master:2"));
    EXPECT_TRUE(botOnB->IsMine());
    EXPECT_EQ(botOnC->OwnerActorNr(), 2);
    EXPECT_GT(streamed, 0);  // the server takes the new master's stream for the room object
    EXPECT_EQ(b->GetView(own->ViewId()), nullptr);  // the leaver's own objects are gone everywhere
    EXPECT_EQ(c->GetView(own->ViewId()), nullptr);
    EXPECT_TRUE(botOnB->IsAlive());

    // The hand-over the game itself asks for, then the new master may destroy the room object.
    ASSERT_TRUE(b->SetMasterClient(c->LocalActorNr()));
    Pump();
    EXPECT_TRUE(c->IsMasterClient());
    EXPECT_FALSE(b->Destroy(*botOnB));
    EXPECT_TRUE(c->Destroy(*botOnC));
    Pump();
    EXPECT_FALSE(botOnB->IsAlive());
}

// What a master sent before it heard the role had moved (its room object's state behind its own
// hand-over) is dropped unsaid: not relayed, not refused back to it, not logged as a rejection.
TEST_F(RoomRules, WhatAFormerMasterSentOnTheWayIsDroppedUnsaid) {
    TestClient& a =
        NewClient("host", [](ClientSettings& s) { s.serializationRate = 0; });  // writes each frame
    ASSERT_TRUE(a->Connect());
    Pump();
    a->CreateRoom("r", {});
    Pump();
    TestClient& b = Guest("r");
    ViewPtr bot = a->InstantiateRoomObject("Bot", Vector3(), Quaternion());
    bot->AddObserver({[](StreamWriter& w) { w.SendNext(Value(int16_t(7))); }, nullptr});
    Pump();
    const ServerStats before = server->Stats();
    ASSERT_TRUE(a->SetMasterClient(b->LocalActorNr()));
    a->Service();  // its bot's state leaves right behind the hand-over, before it hears of it
    Pump();
    ASSERT_TRUE(b->IsMasterClient());
    EXPECT_GT(server->Stats().handedOver, before.handedOver);
    EXPECT_EQ(server->Stats().rejected, before.rejected);
    EXPECT_TRUE(a.errors.empty()) << a.errors.front();
    for (const auto& line : serverLog) EXPECT_EQ(line.find("rejected from"), std::string::npos) << line;
}

// The role goes only to a member that runs the room's play, as the server sees it: one that
// streams views of its own (a game in its match streams its character and counter), not one that
// streams nothing (still loading). A member given the role that streams none of the room's views
// for 15 s loses it to one in play and is out of play for the rest of its stay; a master that
// streams them keeps the role however long.
TEST_F(RoomRules, TheRoleGoesOnlyToAMemberInPlayAndOneThatRunsNoneOfItLosesIt) {
    TestClient& a = Host("r");
    TestClient& loading = Guest("r");
    TestClient& b = Guest("r");
    TestClient& liar = Guest("r");
    const auto streaming = [](ViewPtr v) {
        v->AddObserver({[](StreamWriter& w) { w.SendNext(Value(int16_t(1))); }, nullptr});
    };
    ViewPtr director = a->InstantiateRoomObject("Director", Vector3(), Quaternion());
    streaming(director);
    for (TestClient* c : {&a, &b, &liar}) streaming((*c)->Instantiate("Counter", Vector3(), Quaternion()));
    Pump(40);
    // An honest game streams the director whenever the role makes it its own.
    streaming(b->GetView(director->ViewId()));
    const auto inPlay = [&](TestClient& seenBy, TestClient& who) {
        return seenBy->CurrentRoom()->GetPlayer(who->LocalActorNr())->inPlay;
    };
    for (TestClient* seenBy : {&a, &loading, &b, &liar}) {
        EXPECT_TRUE(inPlay(*seenBy, a) && inPlay(*seenBy, b) && inPlay(*seenBy, liar));
        EXPECT_FALSE(inPlay(*seenBy, loading));
    }

    // Handed the role, the liar streams none of the room's views: 15 s on, it goes to one in play.
    ASSERT_TRUE(a->SetMasterClient(liar->LocalActorNr()));
    Pump(14 * 20);
    EXPECT_TRUE(liar->IsMasterClient());
    Pump(3 * 20);
    EXPECT_FALSE(liar->IsMasterClient());
    const int32_t master = b->CurrentRoom()->masterClientId;
    EXPECT_EQ(master, a->LocalActorNr());  // the earliest in play
    const std::string moved = "room r: master moved from actor " + std::to_string(liar->LocalActorNr()) +
                              ", which streamed none of the room's objects for 15 s, to actor " +
                              std::to_string(master);
    EXPECT_NE(std::find(serverLog.begin(), serverLog.end(), moved), serverLog.end());
    for (TestClient* seenBy : {&a, &loading, &b, &liar}) EXPECT_FALSE(inPlay(*seenBy, liar));

    // The honest master streams its director (the room's object follows it): it keeps the role.
    Pump(40 * 20);
    EXPECT_EQ(b->CurrentRoom()->masterClientId, master);
    EXPECT_TRUE(inPlay(b, a) && inPlay(a, b));

    // It leaves: the role goes to the other one in play, neither to the earlier member still
    // loading nor back to the liar.
    a->LeaveRoom();
    Pump(8);
    EXPECT_TRUE(b->IsMasterClient());
    EXPECT_EQ(loading->CurrentRoom()->masterClientId, b->LocalActorNr());
}

// Each member's round trip is what the server measures on its link, published to the room: a
// member claiming a ping of -1 for itself changes nothing, and one that answers late is measured
// late. Every member sees the same figures.
TEST_F(RoomRules, EachMembersRoundTripIsTheServersMeasureNotItsClaim) {
    TestClient& a = Host("r");
    TestClient& b = Guest("r");
    b->SetLocalPlayerProperties({{"p", Value(-1.0f)}});
    // b reads its link a tenth of the frames only.
    for (int frame = 0; frame < 400; ++frame) {
        now += 0.01;
        server->Service(0);
        a->Service();
        if (frame % 10 == 0) b->Service();
        server->Service(0);
    }
    const int32_t aNr = a->LocalActorNr(), bNr = b->LocalActorNr();
    const Player* aSeen = a->CurrentRoom()->GetPlayer(aNr);
    const Player* bSeen = a->CurrentRoom()->GetPlayer(bNr);
    ASSERT_TRUE(aSeen && bSeen);
    EXPECT_GT(aSeen->pingMs, 0);
    EXPECT_GT(bSeen->pingMs, 3 * aSeen->pingMs);
    EXPECT_EQ(bSeen->Get<float>("p"), -1.0f) << "its claim stands as a claim";
    EXPECT_EQ(b->CurrentRoom()->GetPlayer(bNr)->pingMs, bSeen->pingMs);
    EXPECT_EQ(b->CurrentRoom()->GetPlayer(aNr)->pingMs, aSeen->pingMs);
}

// The server's probe leaves in a datagram that goes anyway: unreliable, in a tick that carries
// reliable data to the member (which it acknowledges at once), or alone once a member has had
// none for a period. One left unanswered is given up, never taken late; only the probe on its way
// is measured, from when it left.
TEST_F(RoomRules, ProbesRideWithReliableDataAndAnUnansweredOneIsGivenUp) {
    TestClient& host = Host("r");
    auto member = network.CreateClient();
    member->Connect("127.0.0.1", 5055);
    member->Send(Channel::Reliable, Encode(HelloMsg{"1", net::BuildGameVersion(), "quiet", ""}));
    member->Send(Channel::Reliable, Encode(JoinRoomMsg{"r", ""}));
    struct Probe {
        uint32_t nonce;
        double at;
        bool withReliable;
    };
    std::vector<Probe> probes;
    int32_t memberNr = 0;
    const auto frame = [&](bool busy, bool answer = false) {
        now += 0.05;
        server->Service(0);
        if (busy) host->SetRoomProperties({{"tick", Value(float(now))}});
        host->Service();
        server->Service(0);
        std::vector<TransportEvent> got;
        member->Poll(got);
        bool reliable = false;
        std::vector<uint32_t> nonces;
        for (const TransportEvent& e : got) {
            if (e.kind != TransportEvent::Kind::Data) continue;
            std::vector<std::span<const uint8_t>> parts;
            ASSERT_TRUE(SplitPacket(e.data, parts).empty());
            for (auto part : parts) {
                DecodeResult r = Decode(part);
                ASSERT_TRUE(r.ok());
                if (auto* j = std::get_if<JoinedRoomMsg>(&*r.message)) memberNr = j->localActor;
                if (auto* p = std::get_if<ProbeMsg>(&*r.message)) {
                    EXPECT_EQ(e.channel, Channel::Unreliable);
                    nonces.push_back(p->nonce);
                } else if (e.channel == Channel::Reliable) {
                    reliable = true;
                }
            }
        }
        for (uint32_t n : nonces) {
            probes.push_back({n, now, reliable});
            if (answer) member->Send(Channel::Unreliable, Encode(ProbeReplyMsg{n}));
        }
    };
    for (int i = 0; i < 240; ++i) frame(true);  // 12 s, the member never answering
    ASSERT_NE(memberNr, 0);
    ASSERT_GE(probes.size(), 2u);
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_TRUE(probes[i].withReliable) << "probe " << i << " left alone while reliable data went";
        if (i > 0) EXPECT_GE(probes[i].at - probes[i - 1].at, 5 - 1e-9) << "probe " << i << " came early";
        if (i > 0) EXPECT_NE(probes[i].nonce, probes[i - 1].nonce);
    }
    EXPECT_LE(probes.size(), 3u);

    // Answers to a probe given up, or of no probe, are not taken; the one on its way is, measured
    // from when it left.
    const Probe last = probes.back();
    const auto answer = [&](uint32_t nonce) {
        member->Send(Channel::Unreliable, Encode(ProbeReplyMsg{nonce}));
        frame(false);
    };
    const auto pingSeen = [&] { return host->CurrentRoom()->GetPlayer(memberNr)->pingMs; };
    if (probes.size() > 1) answer(probes[probes.size() - 2].nonce);
    answer(last.nonce + 1);
    EXPECT_EQ(pingSeen(), 0) << "an answer to no probe on its way was taken";
    const size_t seen = probes.size();
    answer(last.nonce);
    const double measured = (now - last.at) * 1000;  // read at this frame's first service
    Pump(1);
    EXPECT_NEAR(pingSeen(), measured, 1) << "not measured from when the probe on its way left";

    // No reliable data for the member, which answers at once: its probes still come, alone, a
    // period apart, give or take a slice of it. (The next probe may have ridden with the news of
    // its round trip.)
    if (probes.size() > seen) member->Send(Channel::Unreliable, Encode(ProbeReplyMsg{probes.back().nonce}));
    probes.clear();
    for (int i = 0; i < 100; ++i) frame(false, true);
    ASSERT_GE(probes.size(), 3u) << "a member with no reliable data was not probed";
    for (size_t i = 1; i < probes.size(); ++i) {
        EXPECT_FALSE(probes[i].withReliable);
        EXPECT_GE(probes[i].at - probes[i - 1].at, 0.9 - 1e-9);
        EXPECT_LE(probes[i].at - probes[i - 1].at, 1.5 + 1e-9);
    }
}

TEST_F(RoomRules, GarbageAndFloodsAreDroppedAndTheSenderCutOff) {
    TestClient& host = Host("r");
    TestClient& guest = Guest("r");
    ViewPtr v = host->Instantiate("Crate", Vector3(), Quaternion());
    Pump();
    CallLog guestCalls;
    guestCalls.Attach(*guest->GetView(v->ViewId()));

    RawClient noisy(network, 5055);
    noisy.Send(HelloMsg{"1", net::BuildGameVersion(), "noisy", ""});
    noisy.Send(JoinRoomMsg{"r", ""});
    Pump();
    const Bytes good = Encode(RpcMsg{0, 0, v->ViewId(), RpcTarget::Others, 0, "Hit", {Value(int32_t(1))}});
    noisy.SendBytes(Bytes(good.begin(), good.begin() + 9));         // truncated
    noisy.SendBytes({0xde, 0xad});                                  // garbage header
    noisy.SendBytes(Bytes(serverSettings.maxMessageBytes + 1, 0));  // oversized
    noisy.SendBytes(Encode(WelcomeMsg{}));                          // server-only message
    noisy.SendBytes({kBundleTag, 40, 1, 2});                        // bundle cut short
    Pump();
    EXPECT_FALSE(noisy.disconnected);
    EXPECT_GE(server->Stats().malformed, 4u);
    EXPECT_EQ(server->Stats().overLimit, 1u);
    // Good messages after bad ones still go through, and a bad part spoils only itself.
    auto bundleOf = [](const std::vector<Bytes>& messages) {
        Bytes b{kBundleTag};
        for (const auto& m : messages) {
            b.push_back(uint8_t(m.size()));
            b.insert(b.end(), m.begin(), m.end());
        }
        return b;
    };
    const uint64_t malformedBefore = server->Stats().malformed;
    noisy.SendBytes(bundleOf({good, Bytes(good.begin(), good.begin() + 9), good}));
    Pump();
    EXPECT_EQ(guestCalls.calls.size(), 2u);
    EXPECT_EQ(server->Stats().malformed, malformedBefore + 1);

    // The rate limit counts the messages inside bundles, not the packets.
    const Bytes flood = bundleOf(std::vector<Bytes>(20, good));
    for (int i = 0; i < 40 && !noisy.disconnected; ++i) {
        noisy.SendBytes(flood);
        if (i % 3 == 0) {
            server->Service(0);
            noisy.Receive();
        }
    }
    Pump();
    noisy.Receive();
    EXPECT_TRUE(noisy.disconnected);
    ASSERT_FALSE(noisy.All<GoodbyeMsg>().empty());
    EXPECT_EQ(noisy.All<GoodbyeMsg>().back().cause, DisconnectCause::TooManyBadMessages);
    EXPECT_LE(guestCalls.calls.size(), size_t(2 * serverSettings.maxMessagesPerSecond + 2));
    EXPECT_EQ(server->Stats().kickedForAbuse, 1u);

    // Everyone else carries on.
    host->Rpc(*v, "Hit", RpcTarget::Others, {Value(int32_t(2))});
    Pump();
    EXPECT_EQ(guestCalls.calls.back(), "Hit:1:2");
}

}  // namespace
}  // namespace net::test

namespace net::test {
namespace {

class MemberQuotas : public NetFixture {
protected:
    void SetUp() override {
        serverSettings.maxObjectsPerMember = 3;
        serverSettings.maxBufferedPerMember = 5;
        serverSettings.maxInstantiationsPerSecond = 2;  // bursts of 4
        serverSettings.maxStrikes = 100;
        StartServer();
    }
    // How many of the server's log lines hold every part.
    size_t Logged(std::initializer_list<std::string> parts) const {
        return size_t(std::count_if(serverLog.begin(), serverLog.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& p) { return line.find(p) != std::string::npos; });
        }));
    }
};

TEST_F(MemberQuotas, AMemberHoldsItsShareOfObjectsAndMakesThemAtItsRate) {
    TestClient& host = Host("q");
    TestClient& guest = Guest("q");
    std::vector<std::string> seen;
    host->SetInstantiateHandler([&](const ViewPtr& v) { seen.push_back(v->Instantiation().templateName); });
    const auto make = [&](const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i)
            guest->Instantiate(prefix + std::to_string(i), Vector3(), Quaternion());
    };
    const auto destroyOwn = [&](bool refill) {
        const int32_t first = guest->LocalActorNr() * 100000;
        for (int32_t id = first; id < first + 100; ++id)
            if (ViewPtr v = guest->GetView(id); v && v->IsAlive()) guest->Destroy(*v);
        if (refill)
            Pump(10, 0.5);  // time enough to refill the rate's whole burst
        else
            Pump(1, 0.01);
    };

    // Four at once fit the burst, but only three objects fit the member.
    make("Bolt", 4);
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"Bolt0", "Bolt1", "Bolt2"}));
    EXPECT_EQ(Logged({"refused from " + guest->UserId() + " in room q", "object limit (3)"}), 1u);

    // Destroyed ones free their places; a burst of four in one moment is the rate's limit.
    destroyOwn(true);
    seen.clear();
    make("Arrow", 3);
    Pump(1, 0.01);
    destroyOwn(false);
    make("Blade", 3);  // one token left of the burst's four
    Pump(2, 0.01);
    EXPECT_EQ(seen, (std::vector<std::string>{"Arrow0", "Arrow1", "Arrow2", "Blade0"}));
    EXPECT_EQ(Logged({"refused from " + guest->UserId(), "instantiation rate (2/s)"}), 1u);
    EXPECT_TRUE(guest->InRoom());

    // The master's room objects are the room's, outside any member's share.
    seen.clear();
    std::vector<ViewPtr> room;
    for (int i = 0; i < 6; ++i) room.push_back(host->InstantiateRoomObject("Bot", Vector3(), Quaternion()));
    Pump();
    for (const ViewPtr& v : room) EXPECT_NE(guest->GetView(v->ViewId()), nullptr);
}

TEST_F(MemberQuotas, BufferedCallsLeaveWithTheirSenderAndALateJoinerGetsItsOwnObjects) {
    TestClient& host = Host("b");
    ViewPtr scene = host->RegisterSceneView(1);
    TestClient& flooder = Guest("b");
    ViewPtr floodScene = flooder->RegisterSceneView(1);
    // The host's own buffered call is the room's history; the flooder's fill only its share.
    host->Rpc(*scene, "HostRPC", RpcTarget::AllBuffered, {Value(int32_t(1))});
    for (int i = 0; i < 8; ++i)
        flooder->Rpc(*floodScene, "FloodRPC", RpcTarget::OthersBuffered, {Value(int32_t(i))});
    Pump();
    EXPECT_EQ(Logged({"refused from", flooder->UserId(), "buffer share (5)"}), 1u);
    EXPECT_TRUE(flooder->InRoom());

    auto joinWatching = [&](std::vector<std::string>& seen) -> TestClient& {
        TestClient& c = Connected("late");
        ViewPtr sv = c->RegisterSceneView(1);
        sv->SetRpcHandler([&seen](const RpcCall& call) { seen.push_back(call.method); });
        c->JoinRoom("b");
        Pump();
        return c;
    };
    std::vector<std::string> whileThere;
    joinWatching(whileThere);
    EXPECT_EQ(std::count(whileThere.begin(), whileThere.end(), "FloodRPC"), 5);

    flooder->LeaveRoom();
    Pump();
    std::vector<std::string> after;
    TestClient& later = joinWatching(after);
    EXPECT_EQ(after, (std::vector<std::string>{"HostRPC"}));
    // Its own objects still reach the others: its share is its own.
    std::vector<std::string> made;
    host->SetInstantiateHandler([&](const ViewPtr& v) { made.push_back(v->Instantiation().templateName); });
    later->Instantiate("Character", Vector3(), Quaternion());
    Pump();
    EXPECT_EQ(made, (std::vector<std::string>{"Character"}));
}

TEST_F(MemberQuotas, NamesLoseTheirControlCharactersAtTheServer) {
    TestClient& host = Host("n");
    TestClient& guest = NewClient("Eve\n\x1b[31mvaldrune: player 1 left\xc2\x9b\x7f");
    ASSERT_TRUE(guest->Connect());
    Pump();
    ASSERT_TRUE(guest->JoinRoom("n"));
    Pump();
    const Player* seen = host->CurrentRoom()->GetPlayer(guest->LocalActorNr());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->nickname, "Eve[31mvaldrune: player 1 left");
    guest->SetNickname("Mal\r\nory\t");
    Pump();
    EXPECT_EQ(host->CurrentRoom()->GetPlayer(guest->LocalActorNr())->nickname, "Malory");
    // A name in another script keeps every character.
    guest->SetNickname("玩家 Ünal");
    Pump();
    EXPECT_EQ(host->CurrentRoom()->GetPlayer(guest->LocalActorNr())->nickname, "玩家 Ünal");
}

}  // namespace
}  // namespace net::test
