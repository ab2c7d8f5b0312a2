#include <algorithm>
#include <climits>

#include "game/core/StoredValues.h"
#include "game/network/NetworkLauncher.h"
#include "platform/engine/system/Prefs.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

int NetworkLauncher::SendRate() {
    // Stored as received from the remote settings, and held to what the link takes where used.
    return std::clamp(StoredValues::Int("ntw_p_0", 16, INT_MIN, INT_MAX), 10, 16);
}

int NetworkLauncher::SerializationRate() {
    return std::clamp(StoredValues::Int("ntw_p_1", 12, INT_MIN, INT_MAX), 8, 12);
}

void NetworkLauncher::ApplySendRates(net::NetworkClient& client) {
    client.SetSendRate(SendRate());
    client.SetSerializationRate(SerializationRate());
}

}  // namespace VDR
