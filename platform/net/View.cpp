/*
 * Answers who controls a view and passes its remote calls to the client, which does the sending;
 * without a client, calls return false.
 */
#include "platform/net/View.h"

#include "platform/net/NetworkClient.h"

namespace net {

const Value& StreamReader::ReceiveNext() {
    // Static, so the reference returned past the end stays valid.
    static const Value kNone;
    return pos_ < values_.size() ? values_[pos_++] : kNone;
}

int32_t View::OwnerActorNr() const {
    // A player's object stays with its creator, while a room object follows the master role.
    if (!roomObject_) return creator_;
    const Room* room = client_ ? client_->CurrentRoom() : nullptr;
    return room ? room->masterClientId : 0;
}

bool View::IsMine() const {
    if (!alive_ || !client_) return false;
    if (roomObject_) return client_->IsMasterClient();
    return creator_ == client_->LocalActorNr();
}

bool View::Rpc(const std::string& method, RpcTarget target, ValueArray args) {
    return client_ && client_->Rpc(*this, method, target, std::move(args));
}

bool View::RpcToPlayer(int32_t actorNr, const std::string& method, ValueArray args) {
    return client_ && client_->RpcToPlayer(*this, actorNr, method, std::move(args));
}

}  // namespace net
