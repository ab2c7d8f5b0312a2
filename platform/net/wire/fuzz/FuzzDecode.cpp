// Every input is a packet: it must split and decode to messages or an error, and a server that is
// handed it (from a client already in a room) must survive, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/InProcessTransport.h"
#include "platform/net/wire/BuildVersion.h"
#include "platform/net/wire/Protocol.h"

namespace {

struct Rig {
    net::InProcessNetwork network;
    double now = 0;
    std::unique_ptr<net::RoomServer> server;
    std::unique_ptr<net::ClientTransport> host, fuzzer;
    std::vector<std::span<const uint8_t>> parts;

    Rig() {
        net::ServerSettings s;
        s.maxMessagesPerSecond = 1e9;
        server = std::make_unique<net::RoomServer>(s, network.Listen(1), [this] { return now; });
        host = Join("host", true);
        Rejoin();
    }
    std::unique_ptr<net::ClientTransport> Join(const char* name, bool create) {
        auto t = network.CreateClient();
        t->Connect("127.0.0.1", 1);
        t->Send(net::Channel::Reliable, net::Encode(net::HelloMsg{"1", net::BuildGameVersion(), name, ""}));
        if (create) {
            net::CreateRoomMsg m;
            m.name = "fuzz";
            t->Send(net::Channel::Reliable, net::Encode(m));
        } else {
            t->Send(net::Channel::Reliable, net::Encode(net::JoinRoomMsg{"fuzz", ""}));
        }
        server->Service(0);
        return t;
    }
    // A client the server cut off for bad input is replaced, so every input meets a live session.
    void Rejoin() { fuzzer = Join("fuzzer", false); }
    void Drain(net::ClientTransport& t, bool& lost) {
        std::vector<net::TransportEvent> events;
        t.Poll(events);
        for (auto& e : events) {
            if (e.kind == net::TransportEvent::Kind::Disconnected) lost = true;
            if (e.kind != net::TransportEvent::Kind::Data) continue;
            if (!net::SplitPacket(e.data, parts).empty()) __builtin_trap();  // the server's own packets
            for (auto part : parts) (void)net::Decode(part);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    auto result = net::Decode(std::span(data, size));
    if (!result.ok() && result.error.empty()) __builtin_trap();  // an error must say what is wrong
    // A packet splits into whole parts inside it, or into nothing with a reason.
    const std::string err = net::SplitPacket(std::span(data, size), rig.parts);
    if (err.empty() == rig.parts.empty()) __builtin_trap();
    for (auto part : rig.parts)
        if (part.data() < data || part.data() + part.size() > data + size) __builtin_trap();
    rig.now += 0.01;
    rig.fuzzer->Send(size % 2 ? net::Channel::Reliable : net::Channel::Unreliable, std::span(data, size));
    rig.server->Service(0);
    bool lost = false, hostLost = false;
    rig.Drain(*rig.fuzzer, lost);
    rig.Drain(*rig.host, hostLost);
    if (hostLost) __builtin_trap();  // nobody else may suffer for the fuzzer's input
    if (lost) rig.Rejoin();
    return 0;
}
