#pragma once
// Base of components that take part in the multiplayer service: while enabled they receive the
// client's connection, lobby, room and player callbacks (override those of net::ClientListener);
// on a networked object they also get the instantiation callback (after every Awake of the object,
// before its Start) and, when observed by the view, the state stream. A subclass that overrides
// OnEnable or OnDisable calls this class's version.
#include "platform/engine/Component.h"
#include "platform/net/ClientListener.h"
#include "platform/net/View.h"

namespace multiplayer {

class NetworkView;
class NetworkStream;
class NetworkSession;

class NetworkBehaviour : public engine::Behaviour, public net::ClientListener {
public:
    ~NetworkBehaviour() override;

    // The view on this object (null when it has none).
    NetworkView* networkView() const;
    // Own view, controlled here.
    bool isMine() const;

    void OnEnable() override;
    void OnDisable() override;

    // The object was created over the network on this client (the creator included); `info` is
    // the creating player and the server time the instantiation was sent. Throwing rejects the data:
    // logged with the view and sender, and the object stays as far as it got.
    virtual void OnNetworkInstantiate(const net::MessageInfo& /*info*/) {}
    // Writing on the controlling client, reading (with the sender and its time) on the others.
    virtual void OnNetworkSerializeView(NetworkStream& /*stream*/, const net::MessageInfo& /*info*/) {}

private:
    void Unsubscribe();
    int listeningTo_ = 0;  // the session's id: a session may go before its listeners
};

}  // namespace multiplayer
