// One client process of the two-process test.
//   vdr_net_e2e_client host <port> <room>   creates the room, streams, answers, waits for the guest
//   vdr_net_e2e_client guest <port> <room>  joins, checks what it sees, calls, leaves
// Prints progress on stdout; exits 0 when everything it expected happened, else non-zero.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/NetworkClient.h"
#include "tests/support/Poll.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns 1, so main can report and exit in one statement. The flush lets a process reading the
// pipe see the line at once.
int Fail(const char* what) {
    std::printf("FAIL %s\n", what);
    std::fflush(stdout);
    return 1;
}

// Turns callbacks into flags that main polls between calls to Service. They are set and not
// cleared, so an event that came before its wait began still counts. A failCode of 0 means that no
// join has failed.
struct Watch : net::ClientListener {
    bool entered = false, left = false, joined = false;
    int16_t failCode = 0;
    void OnPlayerEnteredRoom(const net::Player&) override { entered = true; }
    void OnPlayerLeftRoom(const net::Player&) override { left = true; }
    void OnJoinedRoom() override { joined = true; }
    void OnJoinRoomFailed(int16_t code, const std::string&) override { failCode = code; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: host|guest <port> <room>");
    const std::string role = argv[1], room = argv[3];
    net::ClientSettings settings;
    settings.serverPort = uint16_t(std::atoi(argv[2]));
    settings.nickname = role;
    settings.serializationRate = 20;
    net::NetworkClient client(settings);
    Watch watch;
    client.AddListener(&watch);
    // Each wait is for a state; its bound only ends a hung run.
    auto until = [&](auto cond) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        // The condition is tested before the first Service, so a state already reached returns at
        // once. Service has to run on each pass, since the states waited for change through it.
        while (!cond()) {
            client.Service();
            if (Clock::now() > deadline) return false;
            testsupport::PollPause();
        }
        return true;
    };

    if (!client.Connect()) return Fail("connect");
    if (!until([&] { return client.State() == net::ClientState::ConnectedToMaster; })) return Fail("welcome");

    if (role == "host") {
        net::RoomOptions opts;
        opts.customRoomProperties = {{"m", net::Value(uint8_t(2))}};
        client.CreateRoom(room, opts);
        if (!until([&] { return client.InRoom(); })) return Fail("create room");
        net::ViewPtr actor =
            client.Instantiate("Actor", {1, 2, 3}, engine::Quaternion::identity,
                               {net::Value(true), net::Value("host"), net::Value(uint8_t(9))});
        int16_t tick = 0;
        // ++tick keeps the type int16_t, where tick + 1 would be an int. The guest counts only
        // int16_t values, so the type matters. The null second half means that the host reads
        // nothing.
        actor->AddObserver({[&](net::StreamWriter& w) { w.SendNext(net::Value(++tick)); }, nullptr});
        bool greeted = false;
        actor->SetRpcHandler([&](const net::RpcCall& c) {
            // Actor 2 is the guest, the second to enter the room. The size is tested before
            // args[0] is touched.
            greeted = c.method == "HelloRPC" && c.info.senderActor == 2 && c.args.size() == 1 &&
                      c.args[0] == net::Value(int32_t(7));
        });
        // Printed only when the room, the actor and its RPC handler exist, so a guest started on
        // seeing this line finds all of them.
        std::printf("ready\n");
        std::fflush(stdout);
        if (!until([&] { return watch.entered; })) return Fail("guest never came");
        if (!until([&] { return greeted; })) return Fail("no HelloRPC from the guest");
        // The guest creates its object before it sends HelloRPC, so once the greeting is here both
        // objects must be too.
        if (client.Views().size() != 2) return Fail("the guest's object is not here");
        // The guest waits for this call before it leaves, so the checks above run while it is
        // still in the room.
        actor->Rpc("ByeRPC", net::RpcTarget::Others);
        if (!until([&] { return watch.left; })) return Fail("guest never left");
        if (client.Views().size() != 1) return Fail("the guest's object outlived the guest");
    } else {
        int received = 0;
        bool dataOk = false, byeSeen = false;
        // Set before JoinRoom, so the host's actor can't arrive while there is no handler for it.
        client.SetInstantiateHandler([&](const net::ViewPtr& vp) {
            net::View& v = *vp;
            if (v.Instantiation().templateName != "Actor") return;
            const auto& d = v.Instantiation().data;
            // The size is compared before d[1] and d[2] are read, so an object with less data
            // gives false instead of a read past the end.
            dataOk = !v.IsMine() && d.size() == 3 && d[1] == net::Value("host") &&
                     d[2] == net::Value(uint8_t(9)) && v.Instantiation().position.z == 3.0f;
            v.AddObserver({nullptr, [&](net::StreamReader& r, const net::MessageInfo&) {
                               if (r.HasNext() && r.ReceiveNext().Is<int16_t>()) ++received;
                           }});
            v.SetRpcHandler([&](const net::RpcCall& c) { byeSeen = byeSeen || c.method == "ByeRPC"; });
        });
        client.JoinRoom(room);
        // Either outcome ends the wait, so a refusal is reported at once and not after the full
        // minute.
        if (!until([&] { return client.InRoom() || watch.failCode; })) return Fail("join timed out");
        if (!client.InRoom()) return Fail("join refused");
        if (client.CurrentRoom()->Get<uint8_t>("m") != 2) return Fail("room property lost its type");
        if (!until([&] { return dataOk && received >= 3; })) return Fail("no actor or no stream");
        // Has to come before HelloRPC: the host counts two views as soon as it has been greeted.
        client.Instantiate("Guest", {}, engine::Quaternion::identity);
        net::ViewPtr hostActor;
        for (auto& v : client.Views())
            if (v->Instantiation().templateName == "Actor") hostActor = v;
        // hostActor can't be null here: dataOk became true only for a view made from "Actor", and
        // the loop looks for that same name.
        hostActor->Rpc("HelloRPC", net::RpcTarget::MasterClient, {net::Value(int32_t(7))});
        if (!until([&] { return byeSeen; })) return Fail("no ByeRPC");
        client.LeaveRoom();
    }
    // What was queued (the leave) goes out and is acknowledged first.
    client.Disconnect();
    client.Service();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
