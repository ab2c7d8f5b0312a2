/*
 * Keeps two lists of clients, one for frames and one for physics steps, and walks each when the
 * engine calls the component. Registering goes through the instance and may create it, while
 * unregistering touches only a manager that is already live. Clients may register or unregister
 * from inside their own tick, so the lists are built to change during a walk.
 */
#include "game/core/UpdateManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
engine::Ref<UpdateManager>& Stored() {
    return KeptInstance<UpdateManager>();
}

template <class Client>
engine::Object* AsObject(Client* client) {
    // A cross-cast from the client interface to the engine base; it gives null when the client's
    // class doesn't derive from an engine object.
    return dynamic_cast<engine::Object*>(client);
}
}  // namespace

UpdateManager* UpdateManager::Instance() {
    if (UpdateManager* m = FindSingleton(Stored())) return m;
    Stored() = CreateSingletonFromTemplate<UpdateManager>(std::string(kTemplateName), kFullName);
    return Stored().Get();
}

UpdateManager* UpdateManager::Live() {
    // Only looks at the stored handle, so unregistering during teardown never searches for a
    // manager or creates one.
    return Stored().TryGet();
}

void UpdateManager::RegisterUpdate(IUpdatable* client) {
    Instance()->updateList_.Add(client);
}
void UpdateManager::RegisterFixedTick(IFixedUpdatable* client) {
    Instance()->fixedUpdateList_.Add(client);
}

void UpdateManager::UnregisterUpdate(IUpdatable* client) {
    if (UpdateManager* m = Live()) m->updateList_.Remove(client);
}
void UpdateManager::UnregisterFixedTick(IFixedUpdatable* client) {
    if (UpdateManager* m = Live()) m->fixedUpdateList_.Remove(client);
}

void UpdateManager::Update() {
    updateList_.Walk([](IUpdatable* c) { c->Tick(); });
}
void UpdateManager::FixedUpdate() {
    fixedUpdateList_.Walk([](IFixedUpdatable* c) { c->FixedTick(); });
}

// ---- the list --------------------------------------------------------------------------------

template <class Client>
void UpdateManager::TickList<Client>::Add(Client* client) {
    // A null client is still listed, with an unassigned guard; it counts as an entry until the
    // next walk marks it removed.
    Entry e;
    if (client) {
        engine::Object* object = AsObject(client);
        if (!object) {
            engine::Debug::LogError("UpdateManager: only engine objects can be ticked; registration ignored");
            return;
        }
        e.guard = engine::Ref<engine::Object>(object);
        e.client = client;
    }
    entries_.push_back(std::move(e));
}

template <class Client>
void UpdateManager::TickList<Client>::Remove(Client* client) {
    engine::Object* object = client ? AsObject(client) : nullptr;
    if (!object) return;
    // Identity by the object's life block, so a new object at a freed address never matches.
    const void* identity = object->lifeBlock();
    // Duplicates are not filtered on adding: a client registered twice is ticked twice a walk and
    // needs two removals, the oldest entry going first.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return !e.removed && e.guard.identity() == identity; });
    if (it == entries_.end()) return;
    // Take A, B, C walked from C down: if B's tick erased A at index 0, B would slide into that
    // place and be ticked again.
    if (walking_ > 0) {
        it->removed = true;
        ++removed_;
    } else {
        entries_.erase(it);
    }
}

template <class Client>
template <class Tick>
void UpdateManager::TickList<Client>::Walk(Tick tick) {
    ++walking_;
    // Entries added during the walk sit above the start and wait for the next walk.
    for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
        Entry& e = entries_[static_cast<size_t>(i)];
        if (e.removed) continue;
        if (e.guard.IsUnassigned()) {
            e.removed = true;
            ++removed_;
            continue;
        }
        // A client destroyed without unregistering stays listed and is skipped, as a tick that
        // fails on a missing reference is.
        if (!e.guard.IsLive()) continue;
        // Nothing may use the entry reference after the tick, since a registration there can move
        // the entries elsewhere.
        Client* client = e.client;
        // Failures are caught per client, so the others still get their tick and the walk depth is
        // lowered again at the end.
        try {
            tick(client);
        } catch (const engine::MissingReferenceError&) {
        } catch (const std::exception& ex) {
            engine::Debug::LogException(ex);
        } catch (...) {
            engine::Debug::LogException(std::string_view("UpdateManager: unknown failure in a tick"));
        }
    }
    // A walk started inside another leaves the marked entries alone; only the outermost one erases
    // them, when no index is in use.
    if (--walking_ == 0) Compact();
}

template <class Client>
void UpdateManager::TickList<Client>::Compact() {
    if (removed_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    removed_ = 0;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(UpdateManager);

}  // namespace VDR
