// The client API as the game uses it: connection, lobby, rooms, objects, calls, streams,
// the held message queue, callback failures and offline mode.
#include "tests/platform/net/NetTestHarness.h"

namespace net::test {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Each test makes public calls on one or more clients, lets Pump or Service carry the traffic,
// then looks at client state, at the strings the recorder gathers from callbacks, or at logs
// filled by handlers set on views. A check placed before the Pump is about what a call does
// locally and at once; one after it is about what came over the link. Actor numbers in the
// expected strings follow from the order of joining, so moving a join changes them. The timeout
// test at the end does without the fixture and brings its own network, clock and hand-driven
// server end.
class ClientApi : public NetFixture {};

// The looker first watches from the lobby and then joins, so one room is checked from outside and
// from inside. The host is actor 1 and the looker actor 2, which is where "entered:2" and "left:2"
// come from.
TEST_F(ClientApi, ConnectLobbyCreateJoinAndLeave) {
    TestClient& looker = Connected("looker");
    EXPECT_EQ(looker.rec.events, (std::vector<std::string>{"connected"}));
    EXPECT_FALSE(looker->UserId().empty());
    EXPECT_EQ(looker->Region(), "local");
    looker->JoinLobby();
    Pump();
    EXPECT_TRUE(looker->InLobby());

    RoomOptions opts;
    opts.maxPlayers = 2;
    opts.publishUserId = true;
    // Only "m" is named for the lobby. The room list must therefore show m as 3 and lack "secret",
    // while a player inside the room reads secret as 9.
    opts.customRoomProperties = {{"m", Value(uint8_t(3))}, {"secret", Value(int32_t(9))}};
    opts.customRoomPropertiesForLobby = {"m"};
    TestClient& host = Connected("host");
    host->SetLocalPlayerProperties({{"t", Value(int32_t(1))}});  // before the room: published on joining
    host->CreateRoom(std::nullopt, opts);
    Pump();
    ASSERT_TRUE(host->InRoom());
    EXPECT_TRUE(host.rec.Saw("created") && host.rec.Saw("joined"));
    const std::string name = host->CurrentRoom()->name;
    EXPECT_FALSE(name.empty());  // the server names the room
    EXPECT_TRUE(host->IsMasterClient());

    // Fatal when the room is not listed, because at() on the next line would throw.
    ASSERT_EQ(looker->RoomList().count(name), 1u);
    const RoomInfo& info = looker->RoomList().at(name);
    EXPECT_EQ(info.playerCount, 1);
    EXPECT_EQ(info.maxPlayers, 2);
    EXPECT_EQ(info.Get<uint8_t>("m"), 3);
    EXPECT_FALSE(info.customProperties.count("secret"));

    looker->JoinRoom(name);
    Pump();
    ASSERT_TRUE(looker->InRoom());
    const Room& room = *looker->CurrentRoom();
    EXPECT_EQ(room.PlayerCount(), 2);
    EXPECT_EQ(room.Get<int32_t>("secret"), 9);
    EXPECT_EQ(room.GetPlayer(host->LocalActorNr())->Get<int32_t>("t"), 1);
    EXPECT_EQ(room.GetPlayer(host->LocalActorNr())->userId, host->UserId());
    EXPECT_EQ(room.GetPlayer(host->LocalActorNr())->nickname, "host");
    EXPECT_TRUE(host.rec.Saw("entered:2"));

    TestClient& third = Connected();
    third->JoinRoom(name);
    Pump();
    // With maxPlayers at 2 and both places taken, the join is refused, but the refusal costs only
    // the join: the client keeps its connection to the master.
    EXPECT_TRUE(third.rec.Saw("join-failed:" + std::to_string(kGameFull)));
    EXPECT_EQ(third->State(), ClientState::ConnectedToMaster);

    // Properties and their callbacks; the master's room settings reach the lobby.
    looker->SetLocalPlayerProperties({{"p", Value(42.5f)}});
    host->SetRoomProperties({{"ms", Value(int16_t(30))}});
    host->SetRoomOpen(false);
    Pump();
    EXPECT_TRUE(host.rec.Saw("playerprop:2:p"));
    EXPECT_EQ(host->CurrentRoom()->GetPlayer(2)->Get<float>("p"), 42.5f);
    EXPECT_TRUE(looker.rec.Saw("roomprop:ms"));
    EXPECT_EQ(looker->CurrentRoom()->Get<int16_t>("ms"), 30);
    EXPECT_FALSE(looker->CurrentRoom()->isOpen);

    looker->LeaveRoom();
    Pump();
    EXPECT_TRUE(looker.rec.Saw("left"));
    // "left" without a number is a client's own departure; "left:2" tells those who stay which
    // actor went.
    EXPECT_TRUE(host.rec.Saw("left:2"));
    looker->Disconnect();
    Pump();
    EXPECT_EQ(looker.rec.events.back(), "disconnected:client request");
    EXPECT_GT(host->ServerTime(), 0);
}

// Here a is actor 1 and b is actor 2. Both log the calls that run on them, and b also logs
// creations and destroys, so the order of the entries matters as much as their presence.
TEST_F(ClientApi, ObjectsCallsAndStreams) {
    TestClient& a = Host("r");
    TestClient& b = Guest("r");
    std::vector<std::string> bLog;
    b->SetInstantiateHandler([&](const ViewPtr& vp) {
        View& v = *vp;
        bLog.push_back("new:" + v.Instantiation().templateName);
        v.SetRpcHandler(
            [&](const RpcCall& c) { bLog.push_back(c.method + ":" + std::to_string(c.info.senderActor)); });
        v.SetOnDestroyed([&](View& dead) { bLog.push_back("destroyed:" + std::to_string(dead.ViewId())); });
    });
    bool createdBeforeReturn = false;
    // Becomes true only if the handler runs inside Instantiate, with the view already owned by the
    // caller.
    a->SetInstantiateHandler([&](const ViewPtr& v) { createdBeforeReturn = v->IsMine(); });
    now = 200;
    ViewPtr actor = a->Instantiate("Actor", Vector3(1, 0, 0), Quaternion::identity,
                                   {Value(false), Value("nick"), Value(uint8_t(5))});
    ASSERT_TRUE(actor);
    EXPECT_TRUE(createdBeforeReturn);
    // The clock does not move between the Instantiate and this read, so the stamp and the server
    // time may differ by rounding only.
    EXPECT_NEAR(actor->Instantiation().info.sentServerTime, a->ServerTime(), 1e-9);
    std::vector<std::string> aLog;
    actor->SetRpcHandler([&](const RpcCall& c) { aLog.push_back(c.method); });
    Pump();
    ViewPtr remote = b->GetView(actor->ViewId());
    ASSERT_TRUE(remote);
    EXPECT_FALSE(remote->IsMine());
    EXPECT_EQ(remote->OwnerActorNr(), a->LocalActorNr());
    EXPECT_EQ(remote->Instantiation().data[1], Value("nick"));
    // The stamp was made from a's idea of the server time and is read against b's, so a negative
    // lag would mean that the two clients disagree about the clock.
    const double lag = b->ServerTime() - remote->Instantiation().info.sentServerTime;
    EXPECT_GE(lag, 0);
    EXPECT_LT(lag, 1);

    // Targets: All runs here at once, Others not here, AllViaServer here only via the server.
    a->Rpc(*actor, "AllRPC", RpcTarget::All);
    EXPECT_EQ(aLog, (std::vector<std::string>{"AllRPC"}));
    a->Rpc(*actor, "OthersRPC", RpcTarget::Others);
    a->Rpc(*actor, "ViaServerRPC", RpcTarget::AllViaServer);
    // Checked before any Pump: Others never runs on the caller, and AllViaServer has not come back
    // yet.
    EXPECT_EQ(aLog.size(), 1u);
    b->Rpc(*remote, "ToMasterRPC", RpcTarget::MasterClient, {Value(true)});
    b->RpcToPlayer(*remote, a->LocalActorNr(), "ToPlayerRPC");
    b->Rpc(*remote, "ViaServerRPC", RpcTarget::AllViaServer);
    Pump();
    // The first entry ran locally, the second is a's own call back from the server, and the last
    // three are b's calls in the order b sent them. OthersRPC is absent because a was its sender.
    EXPECT_EQ(aLog, (std::vector<std::string>{"AllRPC", "ViaServerRPC", "ToMasterRPC", "ToPlayerRPC",
                                              "ViaServerRPC"}));
    // Skips the "new:Actor" entry. The calls b aimed at the master and at a do not appear, while
    // its AllViaServer call returns to it with sender 2.
    EXPECT_EQ(std::vector<std::string>(bLog.begin() + 1, bLog.end()),
              (std::vector<std::string>{"AllRPC:1", "OthersRPC:1", "ViaServerRPC:1", "ViaServerRPC:2"}));

    // State stream at the serialisation rate, typed, changing mode per view.
    int writes = 0;
    std::vector<Value> received;
    // An observer is a writer and a reader. The owner's copy needs just the first and the remote
    // copy just the second, so the other is null.
    actor->AddObserver({[&](StreamWriter& w) {
                            ++writes;
                            w.SendNext(Value(uint8_t(0x21)));
                            w.SendNext(Value(int16_t(-5)));
                        },
                        nullptr});
    remote->AddObserver({nullptr, [&](StreamReader& r, const MessageInfo& info) {
                             EXPECT_EQ(info.senderActor, a->LocalActorNr());
                             while (r.HasNext()) received.push_back(r.ReceiveNext());
                         }});
    Pump(20, 0.05);  // one second
    // Twenty steps of 0.05 make one second, which is 10 writes give or take one.
    EXPECT_GE(writes, 9);
    EXPECT_LE(writes, 11);
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].type(), ValueType::Byte);
    EXPECT_EQ(received[1].type(), ValueType::Int16);
    actor->SetStreamMode(StreamMode::ReliableOrdered);
    received.clear();
    Pump(4);
    EXPECT_FALSE(received.empty());
    // The log is emptied after the switch, so even one value reaching the reader during the next
    // four steps fails the check.
    actor->SetStreamMode(StreamMode::Off);
    received.clear();
    Pump(4);
    EXPECT_TRUE(received.empty());

    // Only the owner destroys; the destroy reaches every copy.
    EXPECT_FALSE(b->Destroy(*remote));
    EXPECT_TRUE(a->Destroy(*actor));
    // The handle outlives the object: IsAlive turns false at once on the owner's side, and ViewId
    // can still be read after it.
    EXPECT_FALSE(actor->IsAlive());
    Pump();
    EXPECT_EQ(bLog.back(), "destroyed:" + std::to_string(actor->ViewId()));
    EXPECT_FALSE(remote->IsAlive());
}

TEST_F(ClientApi, HeldQueueDeliversInOrderAfterTheLevelLoads) {
    TestClient& a = Host("r");
    TestClient& b = Guest("r");
    // Both clients register the same number, so a call made on a's view finds its counterpart at
    // b.
    ViewPtr scene = a->RegisterSceneView(1);
    ViewPtr bScene = b->RegisterSceneView(1);
    std::vector<std::string> got;
    bScene->SetRpcHandler([&](const RpcCall& c) { got.push_back(c.args[0].Get<std::string>()); });
    b->LoadLevel("Arena");
    // LoadLevel stops the queue within the call itself, so what a sends next is held at b, the
    // crate's creation as well as the two calls.
    EXPECT_FALSE(b->IsMessageQueueRunning());
    a->Rpc(*scene, "ReloadSceneRPC", RpcTarget::Others, {Value("one")});
    a->Rpc(*scene, "ReloadSceneRPC", RpcTarget::Others, {Value("two")});
    ViewPtr crate = a->Instantiate("Crate", Vector3(), Quaternion());
    Pump();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(b->GetView(crate->ViewId()), nullptr);
    b->SetMessageQueueRunning(true);
    // A single step is enough, since the messages had already arrived and were waiting.
    Pump(1);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    EXPECT_NE(b->GetView(crate->ViewId()), nullptr);
    EXPECT_EQ(b->LoadedLevel(), "Arena");
}

// Good and bad writes alternate: frame 1 sends the 16-bit value, frame 2 the 8-bit one, and so on.
// Each failure is thus followed by a write that must read normally.
TEST_F(ClientApi, AFailingCallbackIsReportedAndTheNextUpdateReadsNormally) {
    TestClient& a = Host("r");
    TestClient& b = Guest("r");
    ViewPtr v = a->Instantiate("Actor", Vector3(), Quaternion());
    int frame = 0;
    v->AddObserver({[&](StreamWriter& w) {
                        // Every other write sends a 16-bit value where the reader wants an 8-bit one.
                        if (++frame % 2)
                            w.SendNext(Value(int16_t(1)));
                        else
                            w.SendNext(Value(uint8_t(2)));
                    },
                    nullptr});
    Pump();
    ViewPtr remote = b->GetView(v->ViewId());
    ASSERT_TRUE(remote);
    int good = 0;
    remote->AddObserver({nullptr, [&](StreamReader& r, const MessageInfo&) {
                             // The exception leaves the callback here, before the count below, so
                             // good counts successful reads alone.
                             EXPECT_EQ(r.Next<uint8_t>(), 2);  // throws InvalidCastError on the 16-bit ones
                             ++good;
                         }});
    remote->SetRpcHandler([](const RpcCall&) { throw std::runtime_error("handler bug"); });
    a->Rpc(*v, "Boom", RpcTarget::Others);
    Pump(20);
    EXPECT_GE(good, 4);
    // The one "Boom" call can account for a single error, so at least four must come from failed
    // reads.
    EXPECT_GE(b->Stats().callbackErrors, 5u);
    const auto reported = [&](const char* text) {
        return std::any_of(b.errors.begin(), b.errors.end(),
                           [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(reported("invalid cast"));
    EXPECT_TRUE(reported("handler bug"));
    EXPECT_TRUE(b->InRoom());
}

TEST_F(ClientApi, OfflineModeIsItsOwnRoom) {
    TestClient& c = NewClient("solo");
    c->SetOfflineMode(true);
    // Connect is refused in offline mode, yet a room can still be created.
    EXPECT_FALSE(c->Connect());
    RoomOptions opts;
    opts.customRoomProperties = {{"m", Value(uint8_t(1))}};
    ASSERT_TRUE(c->CreateRoom(std::nullopt, opts));
    // The room exists at once, before any Service call; callbacks come from the next one.
    ASSERT_TRUE(c->InRoom());
    EXPECT_TRUE(c->IsMasterClient());
    EXPECT_EQ(c->CurrentRoom()->Get<uint8_t>("m"), 1);
    EXPECT_TRUE(c->UserId().empty());
    EXPECT_TRUE(c.rec.events.empty());

    std::vector<std::string> log;
    c->SetInstantiateHandler([&](const ViewPtr& vp) {
        View& v = *vp;
        log.push_back("new:" + v.Instantiation().templateName);
        v.SetRpcHandler([&](const RpcCall& call) { log.push_back(call.method); });
    });
    ViewPtr director = c->InstantiateRoomObject("Director", Vector3(), Quaternion());
    ViewPtr actor = c->Instantiate("Actor", Vector3(), Quaternion(), {Value(true)});
    ASSERT_TRUE(director && actor);
    EXPECT_TRUE(director->IsMine() && actor->IsMine() && director->IsRoomObject());
    c->Rpc(*actor, "AllRPC", RpcTarget::All);
    c->Rpc(*actor, "OthersRPC", RpcTarget::Others);
    c->Rpc(*actor, "MasterRPC", RpcTarget::MasterClient);
    c->Rpc(*director, "GameOverRPC", RpcTarget::AllViaServer);
    // All and MasterClient run at once, as the lone client is the master. Others has nobody to run
    // on, and AllViaServer waits for the Service below even though no server takes part.
    EXPECT_EQ(log, (std::vector<std::string>{"new:Director", "new:Actor", "AllRPC", "MasterRPC"}));
    c->Service();
    EXPECT_EQ(log.back(), "GameOverRPC");
    EXPECT_TRUE(c.rec.Saw("connected") && c.rec.Saw("created") && c.rec.Saw("joined"));

    EXPECT_TRUE(c->Destroy(*actor));
    EXPECT_FALSE(actor->IsAlive());
    EXPECT_TRUE(c->DestroyAll());
    EXPECT_FALSE(director->IsAlive());
    c->LeaveRoom();
    c->Service();
    EXPECT_TRUE(c.rec.Saw("left"));
    EXPECT_EQ(c->State(), ClientState::ConnectedToMaster);
    EXPECT_EQ(server->ClientCount(), 0u);  // no server was involved
}

TEST_F(ClientApi, ServerVersionChecksAndUnreachableServer) {
    // Set before StartServer so that the server started here uses it. The first client keeps its
    // default version and is turned away.
    serverSettings.appVersion = "2";
    StartServer();
    TestClient& old = NewClient();
    old->Connect();
    Pump();
    EXPECT_EQ(old.rec.lastCause, DisconnectCause::AppVersionMismatch);

    // Rooms of another game version are invisible and cannot be joined.
    auto versioned = [&](const std::string& gameVersion) -> TestClient& {
        // The app version matches the server's, which leaves the game version as the only
        // difference between the two clients.
        TestClient& c = NewClient("player", [&](ClientSettings& s) {
            s.appVersion = "2";
            s.gameVersion = gameVersion;
        });
        c->Connect();
        Pump();
        return c;
    };
    TestClient& v1 = versioned("1");
    // Needs no Pump of its own: the one inside the next versioned call carries the request, so the
    // room exists before v2 looks for it.
    v1->CreateRoom("room", {});
    TestClient& v2 = versioned("2");
    v2->JoinLobby();
    Pump();
    EXPECT_TRUE(v2->RoomList().empty());
    v2->JoinRoom("room");
    Pump();
    // Joining by the exact name gives the same answer as for a room that was never created.
    EXPECT_EQ(v2.rec.lastFailCode, kGameDoesNotExist);

    TestClient& lost = NewClient();
    lost.client->SetServer("127.0.0.1", 1);
    lost->Connect();
    Pump();
    EXPECT_EQ(lost.rec.lastCause, DisconnectCause::ConnectFailed);
}

TEST(ClientTimeouts, SilentServerFailsTheConnectAndTheRoomOperation) {
    InProcessNetwork network;
    auto silent = network.Listen(7000);  // speaks only when this test makes it
    double now = 0;
    ClientSettings s;
    s.serverPort = 7000;
    s.clock = [&] { return now; };
    NetworkClient client(s, network.ClientFactory());
    Recorder rec;
    client.AddListener(&rec);
    auto answerHello = [&] {
        std::vector<TransportEvent> events;
        // Takes everything waiting at the server's end and answers just the Hellos, each to its
        // own peer. The client must have been serviced first, so that its Hello is there to find.
        silent->Poll(events, 0);
        for (auto& e : events)
            if (e.kind == TransportEvent::Kind::Data && Decode(e.data).type == uint8_t(MsgType::Hello))
                silent->Send(e.peer, Channel::Reliable, Encode(WelcomeMsg{"1000001", 0, "local", "t"}));
    };

    // Serviced as a game's frames do: the deadlines run while the client listens.
    const auto listen = [&](double seconds) {
        // The clock moves before each Service, in steps of 0.05, so the client sees steady short
        // frames.
        for (double until = now + seconds; now < until;) {
            now += 0.05;
            client.Service();
        }
    };
    client.Connect();
    // One frame that kept the client away longer than the deadline is not the server's silence.
    now += s.connectTimeout + 1;
    client.Service();
    EXPECT_EQ(client.State(), ClientState::Connecting);
    EXPECT_EQ(rec.lastCause, DisconnectCause::None);
    // The same span that changed nothing as one jump ends the attempt when it passes in short
    // steps.
    listen(s.connectTimeout + 1);
    EXPECT_EQ(rec.lastCause, DisconnectCause::ConnectFailed);

    client.Connect();
    client.Service();
    answerHello();
    client.Service();
    ASSERT_EQ(client.State(), ClientState::ConnectedToMaster);
    client.CreateRoom("r", {});
    now += s.operationTimeout + 1;
    client.Service();
    EXPECT_FALSE(rec.Saw("create-failed:" + std::to_string(kInvalidOperation)));
    listen(s.operationTimeout + 1);
    // The silent end never answered the request, so the client itself produces this failure once
    // its deadline passes, and it stays connected.
    EXPECT_TRUE(rec.Saw("create-failed:" + std::to_string(kInvalidOperation)));
    EXPECT_EQ(client.State(), ClientState::ConnectedToMaster);
}

}  // namespace
}  // namespace net::test
