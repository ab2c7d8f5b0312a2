#pragma once
// ENet over UDP: channel 0 reliable-ordered, channel 1 unreliable-sequenced.
#include <memory>
#include <string>

#include "platform/net/transport/Transport.h"

namespace net {

// Binds host:port (port 0: the system picks a free one, see Port()). Null when it cannot bind.
std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers);
std::unique_ptr<ClientTransport> CreateEnetClient();
ClientTransportFactory EnetClientFactory();

}  // namespace net
