/*
 * Gives network tests a room server, real clients and a hand-driven raw connection that all run in
 * one process on a clock moved only by the test. The fixture starts the server, and its helpers
 * add clients and bring them to a connected, hosting or joined state. Nothing is exchanged until
 * Pump or a direct Service call runs, so a test queues its operations, pumps, then checks client
 * state or recorded events. The raw connection stands outside the pumped clients, so its owner
 * must call Receive to read what came.
 */
#pragma once
// In-process server and clients sharing one manual clock: every test runs the same way each time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetworkClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/InProcessTransport.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"

namespace net::test {

// Records what a client reports, for assertions.
struct Recorder : ClientListener {
    std::vector<std::string> events;
    std::vector<RoomInfo> lastRoomList;
    // Kept until the next failure of any operation; a later success does not clear it or the
    // message.
    int16_t lastFailCode = 0;
    std::string lastFailMessage;
    DisconnectCause lastCause = DisconnectCause::None;

    void OnConnectedToMaster() override { events.push_back("connected"); }
    void OnDisconnected(DisconnectCause c) override {
        lastCause = c;
        events.push_back(std::string("disconnected:") + DisconnectCauseName(c));
    }
    void OnJoinedLobby() override { events.push_back("lobby"); }
    // Replaces the whole list and adds no event, so Saw cannot tell that an update came.
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override { lastRoomList = rooms; }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnCreateRoomFailed(int16_t c, const std::string& m) override { Fail("create", c, m); }
    void OnJoinRoomFailed(int16_t c, const std::string& m) override { Fail("join", c, m); }
    void OnJoinRandomFailed(int16_t c, const std::string& m) override { Fail("random", c, m); }
    void OnPlayerEnteredRoom(const Player& p) override {
        events.push_back("entered:" + std::to_string(p.actorNr));
    }
    void OnPlayerLeftRoom(const Player& p) override { events.push_back("left:" + std::to_string(p.actorNr)); }
    void OnMasterClientSwitched(const Player& p) override {
        events.push_back("master:" + std::to_string(p.actorNr));
    }
    void OnRoomPropertiesUpdate(const Properties& c) override {
        // Adds one event per changed key, without its value; an empty change adds none.
        for (const auto& [k, v] : c) events.push_back("roomprop:" + k);
    }
    void OnPlayerPropertiesUpdate(const Player& p, const Properties& c) override {
        for (const auto& [k, v] : c) events.push_back("playerprop:" + std::to_string(p.actorNr) + ":" + k);
    }
    // Matches a whole entry, so "master:2" does not match "master:21". Events are never cleared
    // here, so an old one still counts.
    bool Saw(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }

private:
    // Turns operation and code into one searchable entry: "join" with code 7 becomes
    // "join-failed:7".
    void Fail(const char* op, int16_t code, const std::string& msg) {
        lastFailCode = code;
        lastFailMessage = msg;
        events.push_back(std::string(op) + "-failed:" + std::to_string(code));
    }
};

// The arrow reaches the network client, while the dot reaches the recorder and errors. The client
// holds this recorder's address, so the object must stay where it was allocated.
struct TestClient {
    std::unique_ptr<NetworkClient> client;
    Recorder rec;
    std::vector<std::string> errors;
    NetworkClient* operator->() { return client.get(); }
};

class NetFixture : public ::testing::Test {
protected:
    // The server and, unless tweaked, the clients read this through their clock callbacks, so
    // adding to it moves time for them without running any frames.
    double now = 100.0;
    InProcessNetwork network;
    ServerSettings serverSettings;
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<std::string> serverLog;

    void StartServer() {
        serverSettings.roomListInterval = 0.1;
        server = std::make_unique<RoomServer>(
            serverSettings, network.Listen(5055), [this] { return now; },
            [this](std::string_view line) { serverLog.emplace_back(line); });
    }
    void SetUp() override { StartServer(); }

    TestClient& NewClient(const std::string& nickname = "player",
                          const std::function<void(ClientSettings&)>& tweak = {}) {
        ClientSettings s;
        s.serverPort = 5055;
        s.nickname = nickname;
        s.sendRate = 0;
        s.serializationRate = 10;
        s.clock = [this] { return now; };
        // Runs after the defaults, so it can override any of them, and before the client is
        // constructed from these settings.
        if (tweak) tweak(s);
        auto tc = std::make_unique<TestClient>();
        tc->client = std::make_unique<NetworkClient>(s, network.ClientFactory());
        tc->client->AddListener(&tc->rec);
        // The handler captures the heap address, which stays the same when the owning pointer
        // moves into the vector.
        TestClient* raw = tc.get();
        tc->client->SetErrorHandler([raw](const std::string& e) { raw->errors.push_back(e); });
        clients.push_back(std::move(tc));
        return *clients.back();
    }

    // One frame of everyone, the clock moving on by dt.
    void Pump(int frames = 4, double dt = 0.05) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            // The first pass handles what was queued before the frame, so clients can see its
            // results; the second takes what they send during it. Default arguments advance 4 ×
            // 0.05 = 0.2 s. Don't add clients from inside this loop: growing the vector would
            // invalidate the iteration.
            server->Service(0);
            for (auto& c : clients) c->client->Service();
            server->Service(0);
        }
    }

    TestClient& Connected(const std::string& nickname = "player") {
        TestClient& c = NewClient(nickname);
        // EXPECT is used because ASSERT needs a void function; after a failure the client is still
        // returned and the test goes on.
        EXPECT_TRUE(c->Connect());
        Pump();
        EXPECT_EQ(c->State(), ClientState::ConnectedToMaster);
        return c;
    }

    TestClient& Host(const std::string& room, RoomOptions options = {}) {
        TestClient& c = Connected("host");
        EXPECT_TRUE(c->CreateRoom(room, options));
        Pump();
        EXPECT_TRUE(c->InRoom());
        return c;
    }

    TestClient& Guest(const std::string& room, const std::string& password = "") {
        TestClient& c = Connected("guest");
        EXPECT_TRUE(c->JoinRoom(room, password));
        Pump();
        EXPECT_TRUE(c->InRoom()) << c.rec.lastFailMessage;
        return c;
    }
};

// A hand-driven connection that speaks the wire protocol directly, to send what a real
// client never would.
class RawClient {
public:
    RawClient(InProcessNetwork& network, uint16_t port) : transport_(network.CreateClient()) {
        transport_->Connect("127.0.0.1", port);
    }
    void Send(const Message& m, Channel ch = Channel::Reliable) { transport_->Send(ch, Encode(m)); }
    void SendBytes(const Bytes& b, Channel ch = Channel::Reliable) { transport_->Send(ch, b); }
    // Everything received so far, decoded; bad datagrams become nullopt entries.
    std::vector<Message> Receive() {
        std::vector<TransportEvent> events;
        transport_->Poll(events);
        std::vector<Message> out;
        for (auto& e : events) {
            // Doesn't end the loop, so data from the same poll, such as a goodbye, is still
            // decoded.
            if (e.kind == TransportEvent::Kind::Disconnected) disconnected = true;
            if (e.kind != TransportEvent::Kind::Data) continue;
            std::vector<std::span<const uint8_t>> parts;
            // One packet may carry several messages. The spans own no bytes, so they are decoded
            // while the event still holds the packet.
            SplitPacket(e.data, parts);
            for (auto part : parts)
                if (auto r = Decode(part); r.ok()) {
                    // A part that fails to decode adds to neither list, which keeps each channel
                    // at the same index as its message in `seen`.
                    out.push_back(std::move(*r.message));
                    channels.push_back(e.channel);
                }
        }
        for (auto& m : out) seen.push_back(m);
        return out;
    }
    // Searches everything Receive has gathered since construction, not just the last call: one
    // match, then two more, gives three.
    template <typename T>
    std::vector<T> All() const {
        std::vector<T> out;
        for (const auto& m : seen)
            if (auto* p = std::get_if<T>(&m)) out.push_back(*p);
        return out;
    }
    // Set only when Receive polls the event, so call Receive before checking it.
    bool disconnected = false;
    std::vector<Message> seen;
    std::vector<Channel> channels;  // what each of `seen` came on

private:
    std::unique_ptr<ClientTransport> transport_;
};

}  // namespace net::test
