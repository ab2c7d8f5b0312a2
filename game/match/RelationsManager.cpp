#include "game/match/RelationsManager.h"

#include <algorithm>
#include <cmath>

#include "game/core/SceneUi.h"
#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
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

namespace {
bool FromMaster(const net::MessageInfo& info) {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    return room && info.senderActor == room->masterClientId;
}
}  // namespace

void RelationsManager::SendVoteReply(bool kick) {
    RelationsManager* m = Instance();
    multiplayer::NetworkView* view = m ? m->networkView() : nullptr;
    if (view && view->bound()) view->RPC("KV_ReplyRPC", net::RpcTarget::MasterClient, kick);
}

void RelationsManager::KV_ClientRequestRPC(const std::string& targetName, float secondsLeft,
                                           const net::MessageInfo& info) {
    if (!FromMaster(info) || !std::isfinite(secondsLeft)) return;
    SceneUi::ShowKickVoteRequest(targetName, std::clamp(secondsLeft, 0.0f, 600.0f));
    SceneUi::UpdateKickVoteCounts(1, 0);
}

void RelationsManager::KV_UpdateRPC(std::int32_t votesFor, std::int32_t votesAgainst,
                                    const net::MessageInfo& info) {
    if (FromMaster(info)) SceneUi::UpdateKickVoteCounts(votesFor, votesAgainst);
}

VDR_COMPONENT(RelationsManager);
VDR_NETWORK_METHODS(RelationsManager, KV_ClientRequestRPC, KV_UpdateRPC);

}  // namespace VDR
