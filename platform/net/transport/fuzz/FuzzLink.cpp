// Every input is one datagram thrown at a live UDP link: the server (or, in the other mode, a
// client) must survive it and keep its side of the protocol, whatever the datagram holds.
// Input: [control][datagram...]. Control bit 0 picks the client instead of the server; bit 1
// also hands the datagram, untouched, to the server from an address it has never seen; bit 2
// starts a fresh link first, so that sequence numbers mean the same whatever ran before.
// A data or close datagram gets the live slot and token, so that it reaches the frame parser.
// Loopback delivers a datagram before sendto returns, so a zero-timeout poll sees it at once.
// Seeds are written into an empty corpus folder given on the command line.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/net/transport/UdpTransport.h"

namespace {

// What the harness must know of the datagram layout to play the other end.
constexpr uint8_t kMagic = 0xD7, kLinkVersion = 1;
constexpr uint8_t kConnect = 1, kAccept = 2, kData = 3, kClose = 4;
constexpr uint8_t kReliable = 1, kUnreliable = 2, kReliableMore = 3, kUnreliableFlag = 0x80;
constexpr size_t kDatagramBytes = 1200, kChunkBytes = 1181;
constexpr uint8_t kClientMode = 1, kFromStranger = 2, kFreshLink = 4;
constexpr int kHandshakeTries = 200;  // of 10 ms each: a link that cannot be set up is a fault

using Bytes = std::vector<uint8_t>;

template <typename T>
void Put(Bytes& b, T v) {
    const size_t at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}
template <typename T>
T Get(std::span<const uint8_t> b, size_t at) {
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

net::UdpOptions Options() {
    net::UdpOptions o;
    // Small, so that the limits are within reach: two chunks of one datagram make a message too
    // long, and two echoed ones leave too much unacknowledged.
    o.maxMessageBytes = 1500;
    o.maxUnackedBytes = 2048;
    return o;
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int RawSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in any = Loopback(0);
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

// Takes one waiting datagram; false when none is there.
bool Receive(int fd, Bytes& dg, sockaddr_in* from = nullptr) {
    dg.resize(kDatagramBytes * 2);
    socklen_t len = sizeof(sockaddr_in);
    const ssize_t n =
        recvfrom(fd, dg.data(), dg.size(), 0, reinterpret_cast<sockaddr*>(from), from ? &len : nullptr);
    if (n < 0) return false;
    dg.resize(size_t(n));
    return true;
}

void Wait(int fd) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 10);
}

// The fuzz datagram, with the live slot and token where a data or close datagram keeps them.
Bytes Patched(std::span<const uint8_t> in, uint16_t slot, uint32_t token) {
    Bytes dg(in.begin(), in.end());
    if (dg.size() >= 8 && (dg[1] == kData || dg[1] == kClose)) {
        std::memcpy(&dg[2], &slot, 2);
        std::memcpy(&dg[4], &token, 4);
    }
    return dg;
}

// A datagram the link sent: whole and of this protocol. Returns its kind.
uint8_t CheckSent(std::span<const uint8_t> dg) {
    if (dg.size() < 2 || dg.size() > kDatagramBytes || dg[0] != kMagic) __builtin_trap();
    return dg[1];
}
// ... and, after the handshake, of this link.
uint8_t CheckSent(std::span<const uint8_t> dg, uint16_t slot, uint32_t token) {
    const uint8_t kind = CheckSent(dg);
    if (kind == kData || kind == kClose) {
        if (dg.size() < 8 || Get<uint16_t>(dg, 2) != slot || Get<uint32_t>(dg, 4) != token) __builtin_trap();
    }
    return kind;
}

// The server, and a client played by hand on a plain socket.
struct ServerRig {
    net::UdpOptions options = Options();
    std::unique_ptr<net::ServerTransport> server = net::ListenUdp("127.0.0.1", 0, 8, options);
    sockaddr_in to = Loopback(server ? server->Port() : 0);
    int peer = RawSocket(), stranger = RawSocket();
    uint64_t nonce = 0;
    uint16_t slot = 0;
    uint32_t token = 0;
    net::PeerId id = 0;
    bool live = false;
    std::set<net::PeerId> connected;
    std::vector<net::TransportEvent> events;
    Bytes dg;

    ServerRig() {
        if (!server) __builtin_trap();
        Handshake();
    }

    void Handshake() {
        live = false;
        ++nonce;
        Drain();  // what is left of the last link
        Bytes hello{kMagic, kConnect, kLinkVersion};
        Put(hello, nonce);
        SendTo(peer, to, hello);
        for (int i = 0; !live; ++i) {
            if (i == kHandshakeTries) __builtin_trap();
            if (i > 0) Wait(peer);
            Service();
            Drain();
        }
    }

    void Service() {
        events.clear();
        server->Poll(events, 0);
        for (auto& e : events) {
            switch (e.kind) {
                case net::TransportEvent::Kind::Connected:
                    if (!connected.insert(e.peer).second) __builtin_trap();  // reported twice
                    break;
                case net::TransportEvent::Kind::Disconnected:
                    if (!connected.erase(e.peer)) __builtin_trap();  // never connected, or gone already
                    if (e.peer == id) live = false;
                    break;
                case net::TransportEvent::Kind::Data:
                    if (!connected.count(e.peer) || e.data.size() > options.maxMessageBytes) __builtin_trap();
                    server->Send(e.peer, e.channel, e.data);  // echoed, so that acknowledgements matter
                    break;
            }
        }
        server->Flush();
    }

    void Drain() {
        while (Receive(stranger, dg)) CheckSent(dg);
        while (Receive(peer, dg)) {
            if (!live) {
                // Before the accept, only an accept of this connect may come (or leftovers of the last link).
                if (dg.size() == 16 && dg[0] == kMagic && dg[1] == kAccept && Get<uint64_t>(dg, 2) == nonce) {
                    slot = Get<uint16_t>(dg, 10);
                    token = Get<uint32_t>(dg, 12);
                    id = 0;
                    for (net::PeerId p : connected) {
                        if ((p & 0xffff) != slot) continue;
                        if (id) __builtin_trap();  // two live peers in one slot
                        id = p;
                    }
                    if (!id || !token) __builtin_trap();
                    live = true;
                }
                continue;
            }
            if (CheckSent(dg, slot, token) == kClose) live = false;
        }
    }

    void Run(std::span<const uint8_t> in, bool fromStranger, bool fresh) {
        if (fresh) Handshake();  // the server ends the old link: same address, new nonce
        SendTo(peer, to, Patched(in, slot, token));
        if (fromStranger) SendTo(stranger, to, in);
        Service();
        Drain();
        if (!live) Handshake();
    }
};

// A client, and a server played by hand on a plain socket.
struct ClientRig {
    net::UdpOptions options = Options();
    int server = RawSocket();
    std::unique_ptr<net::ClientTransport> client = net::CreateUdpClient(options);
    sockaddr_in to{};
    uint16_t slot = 0;
    uint32_t token = 0;
    bool live = false;
    std::vector<net::TransportEvent> events;
    Bytes dg;

    ClientRig() { Handshake(); }

    void Handshake() {
        live = false;
        while (Receive(server, dg)) {
        }
        if (!client->Connect("127.0.0.1", PortOf(server))) __builtin_trap();
        uint64_t nonce = 0;
        for (int i = 0;; ++i) {
            if (i == kHandshakeTries) __builtin_trap();
            if (Receive(server, dg, &to) && dg.size() == 11 && dg[0] == kMagic && dg[1] == kConnect) {
                nonce = Get<uint64_t>(dg, 3);
                break;
            }
            Wait(server);
        }
        ++slot;
        token = token + 1 ? token + 1 : 1;
        Bytes accept{kMagic, kAccept};
        Put(accept, nonce);
        Put(accept, slot);
        Put(accept, token);
        SendTo(server, to, accept);
        for (int i = 0; !live; ++i) {
            if (i == kHandshakeTries) __builtin_trap();
            if (i > 0) Wait(server);
            Service();
        }
    }

    void Service() {
        events.clear();
        client->Poll(events);
        for (auto& e : events) {
            switch (e.kind) {
                case net::TransportEvent::Kind::Connected:
                    if (live) __builtin_trap();  // a second accept must not start the link over
                    live = true;
                    break;
                case net::TransportEvent::Kind::Disconnected:
                    if (!live) __builtin_trap();
                    live = false;
                    break;
                case net::TransportEvent::Kind::Data:
                    if (!live || e.data.size() > options.maxMessageBytes) __builtin_trap();
                    client->Send(e.channel, e.data);
                    break;
            }
        }
        client->Flush();
        while (Receive(server, dg))
            if (live) CheckSent(dg, slot, token);
    }

    void Run(std::span<const uint8_t> in, bool fresh) {
        if (fresh) Handshake();
        SendTo(server, to, Patched(in, slot, token));
        Service();
        if (!live) Handshake();
    }
};

// Seeds: each kind of datagram, and messages at the limits, on fresh links.
std::vector<Bytes> Seeds() {
    auto data = [](uint8_t control) {
        Bytes b{control, kMagic, kData};
        Put(b, uint16_t(0));  // slot and token: the harness fills them in
        Put(b, uint32_t(0));
        Put(b, uint32_t(1));  // acknowledgement: nothing received yet
        Put(b, uint32_t(0));
        return b;
    };
    auto reliable = [](Bytes b, uint8_t type, uint32_t seq, size_t n) {
        b.push_back(type);
        Put(b, seq);
        Put(b, uint16_t(n));
        b.insert(b.end(), n, uint8_t('r'));
        return b;
    };
    auto unreliable = [](Bytes b, uint16_t seq, size_t n) {
        b.push_back(kUnreliable);
        Put(b, seq);
        Put(b, uint16_t(n));
        b.insert(b.end(), n, uint8_t('u'));
        return b;
    };
    std::vector<Bytes> seeds;
    for (const uint8_t mode : {uint8_t(0), kClientMode}) {
        const Bytes fresh = data(mode | kFreshLink);
        seeds.push_back(unreliable(fresh, 1, 20));
        seeds.push_back(reliable(reliable(fresh, kReliable, 1, 20), kReliable, 3, 20));  // one early
        seeds.push_back(
            reliable(reliable(fresh, kReliableMore, 1, kChunkBytes), kReliable, 2, 400));  // too long
        seeds.push_back(reliable(reliable(fresh, kReliableMore | kUnreliableFlag, 1, 600),
                                 kReliable | kUnreliableFlag, 2, 600));  // sent unreliable, in chunks
        seeds.push_back(reliable(reliable(fresh, kReliable, 1, kChunkBytes), kReliable, 2, kChunkBytes));
        Bytes close{mode, kMagic, kClose};
        close.resize(close.size() + 6);
        seeds.push_back(close);
    }
    Bytes hello{kFromStranger, kMagic, kConnect, kLinkVersion};
    Put(hello, uint64_t(7));
    seeds.push_back(hello);
    return seeds;
}

bool IsEmptyFolder(const char* path) {
    DIR* d = opendir(path);
    if (!d) return false;
    int entries = 0;
    while (readdir(d)) ++entries;
    closedir(d);
    return entries == 2;  // . and ..
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (arg[0] == '-' || !IsEmptyFolder(arg)) continue;
        int n = 0;
        for (const Bytes& seed : Seeds()) {
            const std::string path = std::string(arg) + "/seed-" + std::to_string(n++);
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t control = data[0];
    const std::span<const uint8_t> dg(data + 1, size - 1);
    if (control & kClientMode) {
        static ClientRig rig;
        rig.Run(dg, control & kFreshLink);
    } else {
        static ServerRig rig;
        rig.Run(dg, control & kFromStranger, control & kFreshLink);
    }
    return 0;
}
