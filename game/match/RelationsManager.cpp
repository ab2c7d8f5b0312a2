#include "game/match/RelationsManager.h"

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

RelationsManager* RelationsManager::Instance() {
    return KeptInstance<RelationsManager>().TryGet();
}

void RelationsManager::Awake() {
    KeptInstance<RelationsManager>() = this;
}

void RelationsManager::OnDestroy() {
    if (KeptInstance<RelationsManager>() == this) KeptInstance<RelationsManager>().Reset();
}

void RelationsManager::RequestVoteKick(std::int32_t targetId, std::int32_t requesterId) {
    if (RelationsManager* m = Instance()) m->SendVoteKickRequest(targetId, requesterId);
}

void RelationsManager::SendVoteKickRequest(std::int32_t targetId, std::int32_t requesterId) {
    const float now = engine::Time::time();
    if (requestSent && now - lastRequestTime < kRequestInterval) return;
    multiplayer::NetworkView* view = networkView();
    if (!view || !view->bound()) return;
    lastRequestTime = now;
    requestSent = true;
    view->RPC("KV_MasterRequestRPC", net::RpcTarget::MasterClient, targetId, requesterId);
}

VDR_COMPONENT(RelationsManager);

}  // namespace VDR
