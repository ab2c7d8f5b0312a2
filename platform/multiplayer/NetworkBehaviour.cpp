/*
 * Ties a component's enabled time to its registration as a listener on one session's client,
 * keeping that session's id so removal goes back to the same one.
 */
#include "platform/multiplayer/NetworkBehaviour.h"

#include "platform/engine/GameObject.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"

namespace multiplayer {

NetworkBehaviour::~NetworkBehaviour() {
    Unsubscribe();
}

NetworkView* NetworkBehaviour::networkView() const {
    return gameObject() ? gameObject()->GetComponent<NetworkView>() : nullptr;
}

bool NetworkBehaviour::isMine() const {
    NetworkView* v = networkView();
    return v && v->isMine();
}

void NetworkBehaviour::OnEnable() {
    Unsubscribe();
    NetworkView* v = networkView();
    // A bound view decides the session; without one the current session is used, which may differ
    // when several run.
    NetworkSession& session = v && v->session() ? *v->session() : Network::Session();
    session.client().AddListener(this);
    listeningTo_ = session.id();
}

void NetworkBehaviour::OnDisable() {
    Unsubscribe();
}

void NetworkBehaviour::Unsubscribe() {
    if (listeningTo_ == 0) return;
    if (NetworkSession* s = Network::FindSession(listeningTo_)) s->client().RemoveListener(this);
    listeningTo_ = 0;
}

}  // namespace multiplayer
