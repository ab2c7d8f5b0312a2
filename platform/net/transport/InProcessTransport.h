#pragma once
// Transport inside one process, for tests: deterministic, nothing lost, nothing reordered.
// Datagrams wait in queues until the receiving side polls.
#include <memory>

#include "platform/net/transport/Transport.h"

namespace net {

class InProcessNetwork {
public:
    InProcessNetwork();
    ~InProcessNetwork();
    InProcessNetwork(const InProcessNetwork&) = delete;
    InProcessNetwork& operator=(const InProcessNetwork&) = delete;

    // A server endpoint on a port of this network (port 0: the next free one).
    std::unique_ptr<ServerTransport> Listen(uint16_t port = 0);
    std::unique_ptr<ClientTransport> CreateClient();
    ClientTransportFactory ClientFactory();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace net
