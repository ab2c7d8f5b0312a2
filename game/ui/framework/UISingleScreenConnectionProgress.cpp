/*
 * Gives the close button a second effect beside hiding: it cancels the connection, through the
 * launcher or, without one, at the network client.
 */
#include "game/ui/framework/UISingleScreenConnectionProgress.h"

#include "game/network/NetworkLauncher.h"
#include "platform/engine/Fields.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

void UISingleScreenConnectionProgress::ActionsOnAwake() {
    // Must run first: it adds the listener that hides the screen, and the one below only cancels.
    UISingleScreenBase::ActionsOnAwake();
    if (engine::Button* b = closeButton.TryGet())
        b->onClick.AddListener(GuardedCall(this, &UISingleScreenConnectionProgress::CancelConnection));
}

void UISingleScreenConnectionProgress::CancelConnection() {
    if (NetworkLauncher* launcher = NetworkLauncher::Instance()) {
        launcher->CancelConnection();
        return;
    }
    net::NetworkClient& client = multiplayer::Network::Client();
    // Offline mode and a client that is already disconnected are left alone.
    if (!client.OfflineMode() && client.State() != net::ClientState::Disconnected) client.Disconnect();
}

VDR_DERIVED_COMPONENT(UISingleScreenConnectionProgress, UISingleScreenBase);

}  // namespace VDR
