// Every input is one datagram thrown at a live ENet server behind our front, with one real
// client connected through a forwarding socket, so that a datagram can come from the client's
// own address. Input: [control][datagram...].
//   control bit 0: the datagram comes from the client's address, not from a stranger;
//   control bit 1: (with bit 0) it comes instead from a peer of the harness's own that holds a
//                  session (handshake done by hand), and is made one of that session's
//                  datagrams (its slot, its sent time, sealed), so it reaches ENet's command
//                  parser as only a client's own datagrams can;
//   control bit 2: (from a stranger) the stranger has its cookie, and the datagram becomes one of
//                  its datagrams before a connection (a connect-sized one its connect), sealed
//                  with its proof.
// The harness's peers seal from counters near the top of the range, so the last counter (which
// ends a session) comes round often.
// What must hold: nothing crashes; an unproven stranger gets at most one answer, never larger
// than what it sent; and the real client stays connected whatever comes, since nobody but it
// holds its session's key.
// Seeds are written into an empty corpus folder given on the command line.
#include <dirent.h>
#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/fuzz/RawPeer.h"

namespace {

using net::raw::Bytes;
using net::raw::Loopback;
using net::raw::Socket;
constexpr uint8_t kFromClient = 1, kWithSecret = 2, kProven = 4;
constexpr uint64_t kNearTop = net::link::kLastCounter - 1024;

net::EnetOptions Options() {
    net::EnetOptions o;
    o.maxPeersPerAddress = 4;  // the harness's own peers can never take the client's slot
    o.connectsPerSecondPerAddress = 10000;
    return o;
}

struct Rig {
    std::unique_ptr<net::ServerTransport> server = net::ListenEnet("127.0.0.1", 0, 16, Options());
    std::unique_ptr<net::ClientTransport> client;
    Socket front, back;
    Socket stranger{0x7F000003};  // never proves its address
    std::unique_ptr<net::raw::Peer> insider, provenStranger;
    // The harness's own peers rotate over addresses of their own: the insider's over 127.0.3.x,
    // apart from the proven strangers' on 127.0.2.x, whose half-open links fill their addresses'
    // share.
    uint32_t nextAddress[2] = {0, 0};
    sockaddr_in clientAddr{};
    bool clientUp = false, serverUp = false, lost = false;
    std::vector<net::TransportEvent> events;

    Rig() {
        if (!server) __builtin_trap();
        Connect();
    }

    void Connect() {
        client = net::CreateEnetClient();
        clientUp = serverUp = lost = false;
        clientAddr = {};
        if (!client->Connect("127.0.0.1", front.Port())) __builtin_trap();
        for (int i = 0; i < 500 && !(clientUp && serverUp); ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!clientUp || !serverUp) __builtin_trap();  // a link that cannot be set up is a fault
    }

    std::unique_ptr<net::raw::Peer> NewPeer(bool insider) {
        const uint32_t host = nextAddress[insider]++ % 250 + 1;
        return std::make_unique<net::raw::Peer>((insider ? 0x7F000300 : 0x7F000200) | host, server->Port());
    }

    // A peer of our own through the cookie exchange; `complete`: its connect too, and the
    // acknowledgement of the server's answer.
    std::unique_ptr<net::raw::Peer> Handshake(bool complete) {
        auto p = NewPeer(complete);
        p->RequestCookie();
        for (int i = 0; i < 500 && !p->keyed(); ++i) {
            Pump();
            if (!p->TakeReply()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!p->keyed()) __builtin_trap();  // a proper request always gets its answer
        p->SetCounter(kNearTop);
        if (!complete) return p;
        // Tried again as a real client does: when the proven strangers' links hold every
        // half-open place, the oldest gives way only after its grace.
        using Steady = std::chrono::steady_clock;
        const auto until = Steady::now() + std::chrono::seconds(5);
        auto nextTry = Steady::now();
        while (!p->connected() && Steady::now() < until) {
            if (Steady::now() >= nextTry) {
                p->SendConnect();
                nextTry = Steady::now() + std::chrono::milliseconds(100);
            }
            Pump();
            if (!p->Complete()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!p->connected()) __builtin_trap();  // a proven, keyed connect to a server with room gets in
        return p;
    }

    // Forwards between the client and the server, and services both ends.
    void Pump() {
        sockaddr_in from{};
        const sockaddr_in serverAddr = Loopback(server->Port());
        while (auto dg = front.Receive(&from)) {
            clientAddr = from;
            back.SendTo(serverAddr, *dg);
        }
        while (auto dg = back.Receive()) front.SendTo(clientAddr, *dg);
        events.clear();
        server->Poll(events, 0);
        for (auto& e : events) {
            // The client connects first; the insider's links come after.
            if (e.kind == net::TransportEvent::Kind::Connected) {
                if (!serverUp)
                    clientPeer = e.peer;
                else
                    insiderPeer = e.peer;
                serverUp = true;
            }
            if (e.kind == net::TransportEvent::Kind::Disconnected) {
                if (e.peer == clientPeer) lost = true;
                if (e.peer == insiderPeer) insiderGone = true;
            }
        }
        server->Flush();
        events.clear();
        client->Poll(events);
        for (auto& e : events) {
            if (e.kind == net::TransportEvent::Kind::Connected) clientUp = true;
            if (e.kind == net::TransportEvent::Kind::Disconnected) lost = true;
        }
        client->Flush();
    }
    net::PeerId clientPeer = 0, insiderPeer = 0;
    bool insiderGone = false;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

void WriteSeeds(const char* dir) {
    DIR* d = opendir(dir);
    if (!d) return;
    int entries = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++entries;
    closedir(d);
    if (entries > 0) return;
    auto write = [&](const std::string& name, const Bytes& bytes) {
        if (FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    };
    Bytes connect(1 + net::raw::kConnectBytes, 0);
    connect[0] = kProven;
    connect[1] = 0x8F, connect[2] = 0xFF, connect[9] = 0x82, connect[10] = 0xFF;
    write("proven-connect", connect);
    Bytes request = net::raw::CookieRequest();
    request.insert(request.begin(), 0);
    write("cookie-request", request);
    // A connected peer's header (peer 0, session 0, sent time) with a reliable send behind it.
    Bytes data = {kFromClient | kWithSecret,
                  0x80,
                  0x00,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0x86,
                  0x00,
                  0x00,
                  0x02,
                  0x00,
                  0x04,
                  1,
                  2,
                  3,
                  4};
    write("path-reliable", data);
    write("path-garbage", Bytes{kFromClient, 0x80, 0x00, 1, 2, 3, 4, 5, 6, 7, 8});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if ((*argv)[i][0] != '-') WriteSeeds((*argv)[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1500) return 0;
    Rig& rig = TheRig();
    if (rig.lost) __builtin_trap();
    const uint8_t control = data[0];
    Bytes dg(data + 1, data + size);
    const sockaddr_in serverAddr = Loopback(rig.server->Port());
    if (control & kFromClient) {
        if (control & kWithSecret) {
            if (rig.insiderGone) rig.insider.reset();
            if (!rig.insider) {
                rig.insiderGone = false;
                rig.insider = rig.Handshake(true);
            }
            rig.insider->Send(rig.insider->MakeSessionDatagram(dg));
        } else {
            rig.back.SendTo(serverAddr, dg);
        }
    } else if (control & kProven) {
        rig.provenStranger = rig.Handshake(false);
        rig.provenStranger->Send(rig.provenStranger->MakeUnconnected(dg));
    } else {
        rig.stranger.SendTo(serverAddr, dg);
    }
    int answers = 0;
    for (int i = 0; i < 3; ++i) {
        rig.Pump();
        while (auto reply = rig.stranger.Receive()) {
            ++answers;
            // An unproven stranger: one answer at most, never larger than what it sent.
            if (answers > 1 || reply->size() > dg.size()) __builtin_trap();
        }
        if (rig.provenStranger) rig.provenStranger->socket().ReceiveAll();
        if (rig.insider) rig.insider->socket().ReceiveAll();
    }
    // Nothing from a stranger, from the client's address or from another session ends the link.
    if (rig.lost) __builtin_trap();
    return 0;
}
