// Every input is one datagram thrown at a live ENet server behind our front, with one real
// client connected through a forwarding socket, so that a datagram can come from the client's
// own address. Input: [control][datagram...].
//   control bit 0: the datagram comes from the client's address, not from a stranger;
//   control bit 1: (from the client's address) its checksum is made right for the client's
//                  connection, as only someone who saw the handshake could, so it reaches ENet's
//                  command parser;
//   control bit 2: (from a stranger) the stranger has proven its address first, and a connect
//                  in the datagram gets its valid cookie.
// What must hold: nothing crashes; a stranger gets at most one answer, never larger than what it
// sent; and unless the datagram had the connection's secret, the real client stays connected.
// Seeds are written into an empty corpus folder given on the command line.
#include <arpa/inet.h>
#include <dirent.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/transport/EnetTransport.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kFromClient = 1, kWithSecret = 2, kProven = 4;
constexpr size_t kConnectBytes = 2 + 2 + 4 + sizeof(ENetProtocolConnect);

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// On 127.0.0.1 unless told: strangers sit on addresses of their own, so that the per-address
// limits they meet are theirs, not the client's.
int RawSocket(uint32_t hostOrderAddress = INADDR_LOOPBACK) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in any = Loopback(0);
    any.sin_addr.s_addr = htonl(hostOrderAddress);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) __builtin_trap();
    return fd;
}

uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void SendTo(int fd, const sockaddr_in& to, std::span<const uint8_t> dg) {
    sendto(fd, dg.data(), dg.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool Receive(int fd, Bytes& dg, sockaddr_in* from = nullptr) {
    dg.resize(4096);
    socklen_t len = sizeof(sockaddr_in);
    const ssize_t n =
        recvfrom(fd, dg.data(), dg.size(), 0, reinterpret_cast<sockaddr*>(from), from ? &len : nullptr);
    if (n < 0) return false;
    dg.resize(size_t(n));
    return true;
}

// Writes a checksum that ENet accepts for a connection with this connect id (0: unconnected).
void FixChecksum(Bytes& dg, uint32_t connectId) {
    if (dg.size() < 2) return;
    const size_t at = (dg[0] & 0x80) ? 4 : 2;  // after the peer id and the optional sent time
    if (dg.size() < at + 4) return;
    std::memcpy(dg.data() + at, &connectId, 4);
    ENetBuffer buf{dg.data(), dg.size()};
    const uint32_t sum = enet_crc32(&buf, 1);
    std::memcpy(dg.data() + at, &sum, 4);
}

net::EnetOptions Options() {
    net::EnetOptions o;
    o.maxPeersPerAddress = 4;  // the proven stranger can never take the client's slot
    return o;
}

struct Rig {
    std::unique_ptr<net::ServerTransport> server = net::ListenEnet("127.0.0.1", 0, 16, Options());
    std::unique_ptr<net::ClientTransport> client;
    int front = RawSocket(), back = RawSocket();
    int stranger = RawSocket(0x7F000003);        // never proves its address
    int provenStranger = RawSocket(0x7F000002);  // asks for its cookie and connects with it
    sockaddr_in clientAddr{};
    uint32_t connectId = 0;  // the client's secret, seen on the path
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
        if (!client->Connect("127.0.0.1", PortOf(front))) __builtin_trap();
        for (int i = 0; i < 500 && !(clientUp && serverUp); ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!clientUp || !serverUp) __builtin_trap();  // a link that cannot be set up is a fault
    }

    // Forwards between the client and the server, and services both ends.
    void Pump() {
        Bytes dg;
        sockaddr_in from{};
        const sockaddr_in serverAddr = Loopback(server->Port());
        while (Receive(front, dg, &from)) {
            clientAddr = from;
            if (dg.size() == kConnectBytes)
                std::memcpy(&connectId, dg.data() + 8 + offsetof(ENetProtocolConnect, connectID), 4);
            SendTo(back, serverAddr, dg);
        }
        while (Receive(back, dg)) SendTo(front, clientAddr, dg);
        events.clear();
        server->Poll(events, 0);
        for (auto& e : events) {
            if (e.kind == net::TransportEvent::Kind::Connected) serverUp = true;
            if (e.kind == net::TransportEvent::Kind::Disconnected) lost = true;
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

    uint32_t StrangerCookie() {
        Bytes req(net::kCookieRequestBytes, 0);
        const uint8_t head[] = {0xFF, 0xFF, 'V', 'D', 'R', 'C', 1, 1};
        std::memcpy(req.data(), head, sizeof head);
        SendTo(provenStranger, Loopback(server->Port()), req);
        Bytes reply;
        for (int i = 0; i < 50; ++i) {
            Pump();
            if (Receive(provenStranger, reply) && reply.size() <= net::kCookieReplyBytes) {
                if (reply.size() != net::kCookieReplyBytes) __builtin_trap();
                uint32_t c = 0;
                std::memcpy(&c, reply.data() + 8, 4);
                return ntohl(c);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        __builtin_trap();  // a proper request always gets its answer
    }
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
    Bytes connect(1 + kConnectBytes, 0);
    connect[0] = kProven;
    connect[1] = 0x8F, connect[2] = 0xFF, connect[9] = 0x82, connect[10] = 0xFF;
    write("proven-connect", connect);
    Bytes request(1 + net::kCookieRequestBytes, 0);
    const uint8_t head[] = {0xFF, 0xFF, 'V', 'D', 'R', 'C', 1, 1};
    std::memcpy(request.data() + 1, head, sizeof head);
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
    if (rig.lost) rig.Connect();
    const uint8_t control = data[0];
    Bytes dg(data + 1, data + size);
    const sockaddr_in serverAddr = Loopback(rig.server->Port());
    const bool fromClient = control & kFromClient;
    const bool secret = fromClient && (control & kWithSecret);
    if (fromClient) {
        if (secret) FixChecksum(dg, rig.connectId);
        SendTo(rig.back, serverAddr, dg);
    } else {
        if (control & kProven) {
            if (dg.size() == kConnectBytes) {
                const uint32_t cookie = htonl(rig.StrangerCookie());
                std::memcpy(dg.data() + 8 + offsetof(ENetProtocolConnect, data), &cookie, 4);
                FixChecksum(dg, 0);
            }
            SendTo(rig.provenStranger, serverAddr, dg);
        } else {
            SendTo(rig.stranger, serverAddr, dg);
        }
    }
    int answers = 0;
    for (int i = 0; i < 3; ++i) {
        rig.Pump();
        Bytes reply;
        while (Receive(rig.stranger, reply)) {
            ++answers;
            // An unproven stranger: one answer at most, never larger than what it sent.
            if (answers > 1 || reply.size() > dg.size()) __builtin_trap();
        }
        while (Receive(rig.provenStranger, reply)) {
        }
    }
    // Without the connection's secret nothing from the path or a stranger ends the real link.
    if (rig.lost && !secret) __builtin_trap();
    return 0;
}
