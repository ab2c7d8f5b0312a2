/*
 * Maps a type name and id to an untyped record pointer plus the C++ type it was registered with.
 * FindRaw does the lookups: on a miss it may run the type's loader, which can register records
 * here, then it searches again and checks the C++ type. A world reset empties the store but keeps
 * the loaders, only marking them as not yet run.
 */
#include "platform/engine/Records.h"

#include <exception>
#include <map>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

namespace engine {
namespace {

struct Entry {
    const void* record;
    std::type_index type;
};

using Store = std::map<std::pair<std::string, std::string>, Entry>;

Store& GetStore() {
    static Store store;
    // The static makes the hook register once, on first use of the store.
    static bool reset = Runtime::OnReset([] { store.clear(); });
    (void)reset;
    return store;
}

struct Loader {
    void (*load)();
    bool ran = false;
};
std::map<std::string, Loader, std::less<>>& Loaders() {
    static std::map<std::string, Loader, std::less<>> loaders;
    static bool reset = Runtime::OnReset([] {
        for (auto& [type, l] : loaders) l.ran = false;
    });
    (void)reset;
    return loaders;
}

std::string Describe(std::string_view type, const RecordId& id) {
    return "record " + std::string(type) + " '" + id.str() + "'";
}

}  // namespace

void Records::RegisterRaw(std::string_view type, const RecordId& id, const void* record,
                          std::type_index cppType) {
    GetStore().insert_or_assign({std::string(type), id.str()}, Entry{record, cppType});
}

void Records::Unregister(std::string_view type, const RecordId& id) {
    GetStore().erase({std::string(type), id.str()});
}

bool Records::Contains(std::string_view type, const RecordId& id) {
    return GetStore().count({std::string(type), id.str()}) > 0;
}

bool Records::SetLoader(std::string_view type, void (*load)()) {
    // Setting a loader again replaces the old one and lets the new one run on the next miss.
    Loaders().insert_or_assign(std::string(type), Loader{load, false});
    return true;
}

const void* Records::FindRaw(std::string_view type, const RecordId& id, std::type_index cppType,
                             std::string* error) {
    auto& store = GetStore();
    auto it = store.find({std::string(type), id.str()});
    if (it == store.end())
        if (auto l = Loaders().find(type); l != Loaders().end() && !l->second.ran) {
            // Set before the call, so a loader that looks up a missing record of its own type does
            // not start itself again. A loader that throws is also not retried until a reset or a
            // new SetLoader.
            l->second.ran = true;
            // A loader that fails has said why where it loads; the miss is reported below.
            try {
                l->second.load();
            } catch (const std::exception&) {
            }
            it = store.find({std::string(type), id.str()});
        }
    if (it == store.end()) {
        if (error) *error = "no " + Describe(type, id);
        return nullptr;
    }
    // Find and Get cast the returned void pointer straight to T, so a mismatch has to stop here.
    if (it->second.type != cppType) {
        if (error)
            *error = Describe(type, id) + " is a " + ComponentRegistry::NameOf(it->second.type) + ", not a " +
                     ComponentRegistry::NameOf(cppType);
        return nullptr;
    }
    return it->second.record;
}

}  // namespace engine
