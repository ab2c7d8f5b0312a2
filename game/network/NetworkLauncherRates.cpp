#include <algorithm>

#include "game/network/NetworkLauncher.h"
#include "platform/engine/system/Prefs.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

int NetworkLauncher::SendRate() {
    return std::clamp(engine::Prefs::GetInt("ntw_p_0", 16), 10, 16);
}

int NetworkLauncher::SerializationRate() {
    return std::clamp(engine::Prefs::GetInt("ntw_p_1", 12), 8, 12);
}

void NetworkLauncher::ApplySendRates(net::NetworkClient& client) {
    client.SetSendRate(SendRate());
    client.SetSerializationRate(SerializationRate());
}

}  // namespace VDR
