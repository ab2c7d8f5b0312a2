/*
 * Runs one network client inside the engine's frame loop and turns the views it announces into
 * scene objects. BeginFrame settles a finished level load and services the client, whose handlers
 * build objects or advance a join; EndFrame sends what the frame queued, or writes streams locally
 * when offline. The client's message queue is held for two reasons, a level load and a spent
 * instantiation budget, and loading_ and budgetHeld_ record which one applies. The map hosts_
 * links view ids to their components, and every lookup by id goes through it.
 */
#include "platform/multiplayer/NetworkSession.h"

#include <cmath>

#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/multiplayer/NetworkLog.h"
#include "platform/multiplayer/NetworkView.h"

namespace multiplayer {

namespace {

std::string Who(int32_t viewId, int32_t sender) {
    return "view " + std::to_string(viewId) + " from actor " + std::to_string(sender);
}

using engine::Finite;
using engine::Usable;

}  // namespace

// The instantiate handler and the listener registration both keep a raw pointer to this session,
// so the client must not outlive it; the destructor resets the client explicitly.
NetworkSession::NetworkSession(int id, net::ClientSettings settings, net::ClientTransportFactory transport)
    : id_(id), client_(std::make_unique<net::NetworkClient>(std::move(settings), std::move(transport))) {
    client_->SetInstantiateHandler([this](const net::ViewPtr& view) { OnInstantiated(view); });
    client_->SetErrorHandler([](const std::string& what) { LogProblem("multiplayer: " + what); });
    client_->AddListener(this);
}

NetworkSession::~NetworkSession() {
    // The map is moved out before the loop so that a RemoveHost call made during Unbind finds
    // hosts_ empty instead of erasing from the map being walked. The client is still alive while
    // the views unbind.
    auto hosts = std::move(hosts_);
    hosts_.clear();
    for (auto& [id, host] : hosts) host->Unbind();
    client_->RemoveListener(this);
    client_.reset();
}

// ---- frame ------------------------------------------------------------------------------

void NetworkSession::BeginFrame() {
    // Finishing the load before Service lets the held messages run in this same frame.
    if (loading_ && loading_->isDone()) FinishLevelLoad();
    instantiatedThisFrame_ = 0;
    if (budgetHeld_) {
        budgetHeld_ = false;
        // During a level load the queue stays closed even though the budget is renewed;
        // FinishLevelLoad opens it later.
        if (!loading_) client_->SetMessageQueueRunning(true);
    }
    client_->Service();
}

void NetworkSession::EndFrame() {
    // The client's clock: it keeps running while the game is paused.
    const double now = client_->ServerTime();
    if (client_->OfflineMode()) {
        WriteOfflineStreams();
        return;
    }
    // What the frame queued (calls, instantiations) leaves now, at the client's send rate.
    const int rate = client_->SendRate();
    // The next time is counted from now, not from the missed deadline, so a long frame causes no
    // burst of catch-up sends. Sends fall on frame ends: at rate 20 with frames 33 ms apart, the
    // deadline of 50 ms is met at 67 ms, giving about 15 sends a second. A rate of zero or less
    // sends every frame.
    if (rate <= 0 || now >= nextFlush_) {
        nextFlush_ = rate > 0 ? now + 1.0 / rate : now;
        client_->SendOutgoingCommands();
    }
}

// Offline there is nobody to stream to, but the owner's writes still run at the serialisation
// rate, so a component behaves the same in both modes.
void NetworkSession::WriteOfflineStreams() {
    if (!client_->InRoom()) return;
    const double now = engine::Time::timeAsDouble();  // game time: nobody else keeps the pace offline
    const int rate = client_->SerializationRate();
    // The small tolerance stops rounding in the summed time from delaying a write by a whole
    // frame. Unlike the flush in EndFrame, a rate of zero or less writes nothing.
    if (rate <= 0 || now + 1e-9 < nextOfflineWrite_) return;
    nextOfflineWrite_ = now + 1.0 / rate;
    for (auto& [id, host] : hosts_) {
        if (!host->isMine() || host->synchronization == net::StreamMode::Off) continue;
        // One buffer serves all hosts, so it is emptied before each write to hold a single host's
        // values.
        scratch_.values().clear();
        host->WriteState(scratch_);
    }
}

// ---- objects ----------------------------------------------------------------------------

void NetworkSession::OnInstantiated(const net::ViewPtr& view) {
    const net::InstantiationInfo& info = view->Instantiation();
    // Another's creation is built now; once the frame's budget is spent, what follows it waits in
    // the queue. This client's own (and offline play) are not held.
    if (!client_->OfflineMode() && info.info.senderActor != client_->LocalActorNr() &&
        ++instantiatedThisFrame_ >= instantiationsPerFrame_ && client_->IsMessageQueueRunning()) {
        // With a budget of 3, the third remote object brings the count to 3 and stops the queue,
        // yet is itself still built below. If the queue was already stopped, this branch is
        // skipped and budgetHeld_ stays false, so BeginFrame does not reopen a queue that
        // something else closed.
        client_->SetMessageQueueRunning(false);
        budgetHeld_ = true;
    }
    const std::string who = Who(view->ViewId(), info.info.senderActor);
    if (!Finite(info.position) || !Usable(info.rotation)) {
        LogProblem("multiplayer: dropped instantiation of '" + info.templateName + "' (" + who +
                   "): its position or rotation is not a finite pose");
        return;
    }
    auto tmpl = engine::Resources::Load(info.templateName);
    if (!tmpl) {
        LogProblem("multiplayer: dropped instantiation of unknown template '" + info.templateName + "' (" +
                   who + ")");
        return;
    }
    NetworkView* host = nullptr;
    bool notTheirs = false;
    // Components that ask Network::Session() while the object is being built must get this
    // session, including when the build starts from a direct Instantiate call outside the frame
    // loop.
    Network::Scope scope(*this);
    engine::GameObject* root =
        engine::Instantiate(*tmpl, info.position, info.rotation.normalized(), [&](engine::GameObject* built) {
            host = built->GetComponent<NetworkView>();
            if (!host) throw engine::TemplateError("template '" + info.templateName + "' has no NetworkView");
            // The server lets only the master make room objects; the template says what it must be.
            if (host->instantiatedBy == Instantiator::MasterRoomObject && !view->IsRoomObject()) {
                // Records why the callback threw, so that this refusal can be told apart from a
                // template that failed to build.
                notTheirs = true;
                throw engine::TemplateError("not the sender's to make");
            }
            host->Bind(this, view);
        });
    if (notTheirs) {
        // insert reports true just for the first refusal of an actor, which limits the log to one
        // line per sender until the next room is joined.
        if (refusedSenders_.insert(info.info.senderActor).second)
            LogProblem("multiplayer: dropped instantiation of '" + info.templateName + "' (" + who +
                       "): only the master client makes it, as a room object; further ones from actor " +
                       std::to_string(info.info.senderActor) + " are dropped unsaid");
        return;
    }
    if (!root) {
        LogProblem("multiplayer: dropped instantiation of '" + info.templateName + "' (" + who +
                   "): the template did not build");
        return;
    }
    // After every Awake of the object, before its Start.
    for (NetworkBehaviour* b : root->GetComponents<NetworkBehaviour>()) {
        // The catch sits inside the loop, so one component's rejection does not keep the others
        // from being told.
        try {
            b->OnNetworkInstantiate(info.info);
        } catch (const std::exception& e) {
            LogProblem("multiplayer: " + b->typeName() + " rejected the instantiation data of '" +
                       info.templateName + "' (" + who + "): " + e.what());
        }
        if (!view->IsAlive()) break;  // a callback destroyed it
    }
}

// The creator's copy of a new view; when it did not build here (logged), the others' copies are
// taken back, so no client keeps an object its creator lacks.
engine::GameObject* NetworkSession::Built(const net::ViewPtr& view) {
    if (!view) return nullptr;
    // This relies on OnInstantiated having run, and the host having been registered, by the time
    // the client's instantiate call returned.
    if (NetworkView* host = FindView(view->ViewId())) return host->gameObject();
    if (view->IsAlive()) client_->Destroy(*view);
    return nullptr;
}

engine::GameObject* NetworkSession::Instantiate(const std::string& templateName,
                                                const engine::Vector3& position,
                                                const engine::Quaternion& rotation, net::ValueArray data,
                                                uint8_t group) {
    if (!client_->InRoom()) {
        LogProblem("multiplayer: cannot instantiate '" + templateName + "' outside a room");
        return nullptr;
    }
    if (!engine::Resources::Load(templateName)) return nullptr;  // logged; nothing is sent
    net::ViewPtr view = client_->Instantiate(templateName, position, rotation, std::move(data), group);
    return Built(view);
}

engine::GameObject* NetworkSession::InstantiateRoomObject(const std::string& templateName,
                                                          const engine::Vector3& position,
                                                          const engine::Quaternion& rotation,
                                                          net::ValueArray data, uint8_t group) {
    if (!client_->InRoom() || !client_->IsMasterClient()) {
        LogProblem("multiplayer: only the master client in a room instantiates room objects ('" +
                   templateName + "')");
        return nullptr;
    }
    if (!engine::Resources::Load(templateName)) return nullptr;
    net::ViewPtr view =
        client_->InstantiateRoomObject(templateName, position, rotation, std::move(data), group);
    return Built(view);
}

bool NetworkSession::Destroy(engine::GameObject* object) {
    NetworkView* host = object ? object->GetComponent<NetworkView>() : nullptr;
    // Sessions in one process have separate clients, so an object bound to another session is
    // refused here. The GameObject itself is not touched by this method; only the client is asked
    // to destroy the view.
    if (!host || !host->bound() || host->session() != this) {
        LogProblem("multiplayer: Destroy: the object has no view of this client");
        return false;
    }
    if (!client_->Destroy(*host->view())) {
        LogProblem("multiplayer: Destroy: view " + std::to_string(host->viewId()) +
                   " is not this client's to destroy");
        return false;
    }
    return true;
}

bool NetworkSession::DestroyAll() {
    if (!client_->DestroyAll()) {
        LogProblem("multiplayer: DestroyAll is the master client's, in a room");
        return false;
    }
    return true;
}

NetworkView* NetworkSession::FindView(int32_t viewId) const {
    auto it = hosts_.find(viewId);
    return it == hosts_.end() ? nullptr : it->second;
}

void NetworkSession::AddHost(NetworkView* host) {
    hosts_[host->viewId()] = host;
}

void NetworkSession::RemoveHost(NetworkView* host) {
    auto it = hosts_.find(host->viewId());
    // The entry is erased only if it still points to this host. If AddHost has since stored host B
    // under the id of host A, removing A leaves B's entry in place.
    if (it != hosts_.end() && it->second == host) hosts_.erase(it);
}

// ---- level loads ------------------------------------------------------------------------

bool NetworkSession::LoadLevel(const std::string& sceneName) {
    // The scene load is started first, so a load that cannot start returns before the client is
    // told and the queue is left as it was.
    auto op = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!op) return false;
    client_->LoadLevel(sceneName);  // holds what arrives from now on
    loading_ = std::move(op);
    loadingScene_ = sceneName;
    return true;
}

void NetworkSession::FinishLevelLoad() {
    if (!loading_->error().empty())
        LogProblem("multiplayer: level '" + loadingScene_ + "' did not load: " + loading_->error());
    // A failed load gets here too: the queue must reopen either way, or the client's messages
    // would stay held. Clearing loading_ also lets later budget holds be released by BeginFrame.
    loading_.reset();
    // Held messages run from the service that follows, in the order they came, into the woken scene.
    client_->SetMessageQueueRunning(true);
}

// ---- joining ----------------------------------------------------------------------------

bool NetworkSession::ConnectAndJoin(const std::string& host, uint16_t port, const std::string& nickname,
                                    const std::string& room) {
    if (client_->OfflineMode()) client_->SetOfflineMode(false);
    client_->SetServer(host, port);
    if (!nickname.empty()) client_->SetNickname(nickname);
    // Stored before Connect because OnConnectedToMaster reads it to carry on with the join. An
    // empty name connects without joining. The returned value covers only the connect call, not
    // the join.
    joinRoom_ = room;
    joinAttempts_ = 0;
    return client_->Connect();
}

void NetworkSession::OnJoinedRoom() {
    // Ends the pending request, so a later return to the master server does not join this room
    // again.
    joinRoom_.clear();
    refusedSenders_.clear();
    joinedAt_ = client_->ServerTime();
}

void NetworkSession::OnConnectedToMaster() {
    if (joinRoom_.empty() || client_->OfflineMode()) return;
    client_->JoinRoom(joinRoom_);
}

// Join or create: two processes asking for the same room at once meet in it whichever is first.
void NetworkSession::OnJoinRoomFailed(int16_t code, const std::string& message) {
    if (joinRoom_.empty()) return;
    // The counter is shared with OnCreateRoomFailed and bounds the switching between the two. Join
    // fails (1), create; create fails because the room exists (2), join; join fails (3), create; a
    // fourth such failure is logged and ends the request. Other error codes end it at once.
    if (code == net::kGameDoesNotExist && ++joinAttempts_ < 4) {
        client_->CreateRoom(joinRoom_, {});
        return;
    }
    LogProblem("multiplayer: could not join room '" + joinRoom_ + "': " + message);
    joinRoom_.clear();
}

void NetworkSession::OnCreateRoomFailed(int16_t code, const std::string& message) {
    if (joinRoom_.empty()) return;
    // Another process made the room between the failed join and this create, so joining it should
    // now work.
    if (code == net::kGameIdAlreadyExists && ++joinAttempts_ < 4) {
        client_->JoinRoom(joinRoom_);
        return;
    }
    LogProblem("multiplayer: could not create room '" + joinRoom_ + "': " + message);
    joinRoom_.clear();
}

}  // namespace multiplayer
